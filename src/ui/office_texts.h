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
