// The Spanish texts of the screens and messages added for office use (help
// boxes, messages in the window, search, statistics and backups screens).
// CP437 bytes, as every screen text. One file, so that a later translation
// changes this file and nothing else. The texts the original screens show
// stay in texts.h and beside their screens.
#pragma once

#include <string_view>

namespace ui::office {

// ---------------------------------------------------------------------------
// Help boxes (F1): the keys that act on each screen.
// ---------------------------------------------------------------------------

// Notes in the help panel when a field does not take a typed letter: which
// letters it takes (an empty second line is left out).
inline constexpr std::string_view kLettersNoteEs[2] = {
    "Este campo toma las letras A-Z, a-z y \xA0 \x82 \xA1 \xA2 \xA3 \x81 \xA4 \xA5 \x90 \x9A",
    "(A I O U con acento no caben en los archivos)"};
inline constexpr std::string_view kLettersNoteAscii[2] = {
    "Este campo toma solo las letras A-Z y a-z, sin acentos",
    "(letters = es en orvi.conf toma las del espa\xA4ol)"};
inline constexpr std::string_view kRfcLettersNoteEs[2] = {"El R.F.C. toma las letras A-Z, \xA5 y &",
                                                          ""};
inline constexpr std::string_view kRfcLettersNoteAscii[2] = {"El R.F.C. toma solo las letras A-Z",
                                                             ""};

// (end of help boxes)

// ---------------------------------------------------------------------------
// Messages in the window: start-up, settings, printer, run-time errors.
// ---------------------------------------------------------------------------

// (end of window messages)

// ---------------------------------------------------------------------------
// Search (BUSCAR).
// ---------------------------------------------------------------------------

// (end of search)

// ---------------------------------------------------------------------------
// Statistics (ESTADISTICAS) and the programme report.
// ---------------------------------------------------------------------------

// (end of statistics)

// ---------------------------------------------------------------------------
// Backups (RESPALDOS) and the history of changes.
// ---------------------------------------------------------------------------

// (end of backups)

}  // namespace ui::office
