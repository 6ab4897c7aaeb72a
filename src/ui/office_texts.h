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

// The RESPALDOS screen (F9 from the menus): the backup folders with the
// records of each register, newest first.
inline constexpr std::string_view kRespaldosTitle = "RESPALDOS";
inline constexpr std::string_view kRespaldosDayColumn = "Respaldo";
inline constexpr std::string_view kRespaldosColumns[] = {"Alumnos", "Mentores", "Tutores",
                                                         "Asesores"};
inline constexpr std::string_view kRespaldosNone = "No hay respaldos";
inline constexpr std::string_view kRespaldosNoFile = "-";
inline constexpr std::string_view kRespaldosKeys =
    "Enter: restaurar los cuatro registros   Esc: salir";
inline constexpr std::string_view kRespaldosPartialNote = "* no es un numero entero de registros";
// The confirmation box: Enter restores, Esc leaves everything as it is.
inline constexpr std::string_view kRespaldosConfirm1 = "\xA8Restaurar los cuatro";
inline constexpr std::string_view kRespaldosConfirm2 = "registros del respaldo";
inline constexpr std::string_view kRespaldosConfirmKeys = "Enter: si     Esc: no";
// After a restore (the screen says it too).
inline constexpr std::string_view kRespaldosDone1 = "Registros restaurados";
inline constexpr std::string_view kRespaldosDone2 = "del respaldo";
inline constexpr std::string_view kRespaldosKeptIn = "Los archivos anteriores estan en";
// A restore that was refused: nothing was changed.
inline constexpr std::string_view kRespaldosRefused1 = "Respaldo incompleto";
inline constexpr std::string_view kRespaldosRefused2 =
    "o da\xA4"
    "ado: no se";
inline constexpr std::string_view kRespaldosRefused3 = "restauro nada";

// (end of backups)

}  // namespace ui::office
