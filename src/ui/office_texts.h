// The Spanish texts of the screens and messages added for office use (help
// boxes, messages in the window, search, statistics and backups screens).
// CP437 bytes, as every screen text. One file, so that a later translation
// changes this file and nothing else. The texts the original screens show
// stay in texts.h and beside their screens.
#pragma once

#include <array>
#include <string_view>

namespace ui::office {

// ---------------------------------------------------------------------------
// Help boxes (F1): the keys that act on each screen.
// ---------------------------------------------------------------------------

// A help box: its title and the keys that act on the screen, a line each
// (the unused lines empty), then kHelpClose.
struct HelpText {
  std::string_view title;
  std::array<std::string_view, 9> lines;
};
inline constexpr std::string_view kHelpClose = "Cualquier tecla cierra esta ayuda";

inline constexpr HelpText kHelpPassword = {
    "Ayuda: password",
    {"Escriba el password del administrador:", "hasta 6 letras, d\xA1gitos, blancos o /,",
     "todo en min\xA3sculas o todo en may\xA3sculas.",
     "Retroceso: borra el \xA3ltimo car\xA0"
     "cter",
     "Enter: entra a los men\xA3s", "Esc: con un password equivocado, sale", "F1: esta ayuda"}};
inline constexpr HelpText kHelpNewPassword = {
    "Ayuda: nuevo password",
    {"Elija el password del administrador:", "hasta 6 letras, d\xA1gitos, blancos o /;",
     "escr\xA1"
     "balo dos veces, con Enter.",
     "Retroceso: borra el \xA3ltimo car\xA0"
     "cter",
     "Esc: sale sin guardar ning\xA3n password", "F1: esta ayuda"}};
inline constexpr HelpText kHelpMenuBar = {
    "Ayuda: barra de men\xA3s",
    {"Izquierda / Derecha: cambia de opci\xA2n", "Enter: abre la opci\xA2n",
     "Enter en Salir o Esc: sale del programa", "(los registros se guardan)",
     "F3 o Ctrl+F: busca a una persona", "F5: estad\xA1sticas del programa", "F9: respaldos",
     "F1: esta ayuda"}};
inline constexpr HelpText kHelpDropDown = {
    "Ayuda: men\xA3",
    {"Arriba / Abajo: cambia de opci\xA2n", "Enter: abre la opci\xA2n",
     "Esc: vuelve a la barra de men\xA3s", "F3 o Ctrl+F: busca a una persona",
     "F5: estad\xA1sticas del programa", "F9: respaldos", "F1: esta ayuda"}};
inline constexpr HelpText kHelpForm = {
    "Ayuda: altas y modificaciones",
    {"Primero la matr\xA1"
     "cula o el R.F.C. y Enter",
     "Enter, Abajo o Tab: campo siguiente", "Arriba o May\xA3s+Tab: campo anterior",
     "Retroceso: borra el \xA3ltimo car\xA0"
     "cter",
     "Opciones: Arriba / Abajo eligen una,", "Izquierda / Derecha cambian de campo",
     "Botones: Izquierda / Derecha, Enter pulsa", "Esc: sale de la pantalla", "F1: esta ayuda"}};
inline constexpr HelpText kHelpLookUp = {
    "Ayuda: bajas y consultas",
    {"Escriba la matr\xA1"
     "cula o el R.F.C. y Enter",
     "Retroceso: borra el \xA3ltimo car\xA0"
     "cter",
     "Botones: Izquierda / Derecha eligen uno,", "Enter lo pulsa", "Esc: sale de la pantalla",
     "F1: esta ayuda"}};
inline constexpr HelpText kHelpListing = {
    "Ayuda: listado",
    {"Av P\xA0g: p\xA0gina siguiente", "Re P\xA0g: p\xA0gina anterior",
     "Izquierda / Derecha: Salir o Imprimir", "Enter: pulsa el bot\xA2n elegido",
     "Esc: sale del listado", "F1: esta ayuda"}};
inline constexpr HelpText kHelpMessage = {"Ayuda: mensaje",
                                          {"Enter o Esc: cierra el mensaje", "F1: esta ayuda"}};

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

// The last line of every message in the window: the key that closes it.
inline constexpr std::string_view kCloseGoOn = "Pulse Enter para continuar";
inline constexpr std::string_view kCloseEnd = "Pulse Enter para terminar";

// Choosing a password (terminal and title screen alike).
inline constexpr std::string_view kSingleCasePasswordLines[2] = {"Escriba el password todo en",
                                                                 "minusculas o todo en mayusculas"};

// Start-up: the data directory (%1 its path).
inline constexpr std::string_view kLockHeld[2] = {"Los datos de %1", "estan en uso por otro ORVI"};
inline constexpr std::string_view kLockFailed = "No se puede bloquear %1: %2";
inline constexpr std::string_view kDirMissing = "No existe la carpeta de datos %1";
inline constexpr std::string_view kDirNotADir = "%1 no es una carpeta";
inline constexpr std::string_view kDirUnreadable = "No se puede leer la carpeta de datos %1";
inline constexpr std::string_view kDirReadOnly = "La carpeta de datos %1 es de solo lectura";

// Start-up: orvi.conf (%1 its path, %2 a line number).
inline constexpr std::string_view kConfUnreadable = "No se puede leer %1: %2";
inline constexpr std::string_view kConfUnwritable = "No se puede escribir %1: %2";
inline constexpr std::string_view kConfNotRegular = "%1 no es un archivo normal";
inline constexpr std::string_view kConfOwner = "%1 es de otro usuario";
inline constexpr std::string_view kConfOwnerFix = "Debe ser suyo o de root";
inline constexpr std::string_view kConfOthersWrite = "Otros usuarios pueden escribir %1";
inline constexpr std::string_view kConfOthersWriteFix = "Quiteles el permiso: chmod go-w orvi.conf";
inline constexpr std::string_view kConfBadPassword = "La linea del password de %1 esta danada";
inline constexpr std::string_view kConfTwoPasswords = "%1 tiene mas de una linea de password";
inline constexpr std::string_view kConfSetPasswordAgain =
    "Vuelva a fijarlo con: orvi --set-password";
inline constexpr std::string_view kConfBadValue = "%1, linea %2: valor no valido para %3: \"%4\"";
inline constexpr std::string_view kConfUnknownKey = "orvi.conf, linea %1: clave desconocida \"%2\"";
inline constexpr std::string_view kConfNoEquals = "orvi.conf, linea %1: falta el signo =";
inline constexpr std::string_view kConfLinesIgnored = "Esas lineas no se tomaron en cuenta";
inline constexpr std::string_view kPasswordTakenOver[2] = {
    "El password escrito en claro en orvi.conf", "se guardo cifrado y se quito del archivo"};

// Start-up: the journal of the last session.
inline constexpr std::string_view kRecoveredOne = "Se recupero 1 cambio de la ultima sesion";
inline constexpr std::string_view kRecoveredMany = "Se recuperaron %1 cambios de la ultima sesion";
inline constexpr std::string_view kRecoveredPart = "Lo que no se pudo recuperar esta en %1";

// A data file that is not a whole number of records (%1 its name).
inline constexpr std::string_view kFileDamaged[2] = {"El archivo %1 esta danado:",
                                                     "no es un numero entero de registros"};
inline constexpr std::string_view kBackupOfToday = "Respaldo de hoy: %1";
inline constexpr std::string_view kLatestBackup = "Ultimo respaldo: %1";
inline constexpr std::string_view kNoBackup = "No hay respaldo de ese archivo";

// The printer (%1 the file or the command).
inline constexpr std::string_view kPrinterCannotOpen = "No se puede abrir la impresora %1";
inline constexpr std::string_view kPrinterFailed = "Fallo la impresora %1";
inline constexpr std::string_view kPdfWritten[2] = {"Impresion guardada en", "%1"};

// Run-time errors: what failed, why, and that confirmed work is kept.
inline constexpr std::string_view kRuntimeError = "Error de ejecucion %1";
inline constexpr std::string_view kAtSave = "al guardar %1";
inline constexpr std::string_view kAtRead = "al leer %1";
inline constexpr std::string_view kAtOpen = "al abrir %1";
inline constexpr std::string_view kAtJournal = "al escribir el diario de cambios (%1)";
inline constexpr std::string_view kAtMemory = "por falta de memoria";
inline constexpr std::string_view kDiskFull = "Disco lleno";
inline constexpr std::string_view kPermissionDenied = "Permiso denegado";
inline constexpr std::string_view kReadOnlyDisk = "Disco de solo lectura";
inline constexpr std::string_view kFileTooLarge = "Archivo demasiado grande";
inline constexpr std::string_view kIoError = "Error de entrada/salida del disco";
inline constexpr std::string_view kNoSuchFile = "No existe el archivo o la carpeta";
inline constexpr std::string_view kIsADirectory = "Es una carpeta, no un archivo";
inline constexpr std::string_view kNotAFile = "No es un archivo normal";
inline constexpr std::string_view kIsALink = "Es un enlace simbolico, que no se sigue";
inline constexpr std::string_view kOutOfMemory = "Memoria agotada";
inline constexpr std::string_view kShortRead = "El archivo termina antes de tiempo";
inline constexpr std::string_view kCommandFailed = "La orden termino con error";
inline constexpr std::string_view kOtherError = "Error del sistema %1";
inline constexpr std::string_view kConfirmedKept = "Los cambios confirmados quedan en disco";

// (end of window messages)

// ---------------------------------------------------------------------------
// Search (BUSCAR).
// ---------------------------------------------------------------------------

// The screen's title, the text box's label, the count of hits.
inline constexpr std::string_view kSearchTitle = "BUSCAR";
inline constexpr std::string_view kSearchLabel = "Buscar:";
inline constexpr std::string_view kSearchOneFound = "1 encontrado";
inline constexpr std::string_view kSearchFound = " encontrados";  // after the number
// The results' column headers.
inline constexpr std::string_view kSearchColRegistro = "Registro";
inline constexpr std::string_view kSearchColClave = "Clave";
inline constexpr std::string_view kSearchColNombre = "Nombre";
inline constexpr std::string_view kSearchColOtro = "Carrera y semestre / Formacion";
// The registers as the results name them.
inline constexpr std::string_view kSearchAlumno = "Alumno";
inline constexpr std::string_view kSearchMentor = "Mentor";
inline constexpr std::string_view kSearchTutor = "Tutor";
inline constexpr std::string_view kSearchAsesor = "Asesor";
inline constexpr std::string_view kSearchSemestre = "sem. ";  // before a semester
// The help panel while typing, and while a record is shown.
inline constexpr std::string_view kSearchHelp1 =
    "Escriba parte de la matricula o del R.F.C., o el principio";
inline constexpr std::string_view kSearchHelp2 =
    "de un nombre o apellido. Re Pag / Av Pag cambian de pagina";
inline constexpr std::string_view kSearchShownHelp1 = "Registro de solo consulta:";
inline constexpr std::string_view kSearchShownHelp2 = "cualquier tecla vuelve a los resultados";
// F1 on the screen.
inline constexpr HelpText kHelpSearch = {
    "Ayuda: buscar",
    {"Escriba parte de una matr\xA1"
     "cula o R.F.C.,",
     "o el principio de un nombre o apellido;", "varias palabras: todas deben estar",
     "Retroceso: borra el \xA3ltimo car\xA0"
     "cter",
     "Arriba / Abajo: mueve, Re P\xA0g / Av P\xA0g: p\xA0gina",
     "Enter: muestra el registro (solo consulta)", "Esc: vuelve a la barra de men\xA3s",
     "F1: esta ayuda"}};
// (end of search)

// ---------------------------------------------------------------------------
// Statistics (ESTADISTICAS) and the programme report.
// ---------------------------------------------------------------------------

inline constexpr std::string_view kStatsTitle = "ESTADISTICAS";
inline constexpr std::string_view kStatsNoData = "Sin dato";
inline constexpr std::string_view kStatsPage = "Pagina ";  // then "N de M"
inline constexpr std::string_view kStatsOf = " de ";
inline constexpr std::string_view kStatsTotal = "Total: ";
inline constexpr std::string_view kStatsNone = "Ninguno";
inline constexpr std::string_view kStatsSemestre = ", sem. ";
inline constexpr std::string_view kStatsUnknownTutor = " (sin registro)";
inline constexpr std::string_view kStatsNoTutor = "Sin tutor";
// The tables, one or more pages each.
inline constexpr std::string_view kStatsByCareer = "Alumnos por carrera y semestre";
inline constexpr std::string_view kStatsBySexo = "Alumnos por sexo";
inline constexpr std::string_view kStatsByNivel = "Alumnos por nivel socioeconomico";
inline constexpr std::string_view kStatsByEstadoCivil = "Alumnos por estado civil";
inline constexpr std::string_view kStatsByTrabaja = "Alumnos que trabajan";
inline constexpr std::string_view kStatsByEscolaridad = "Alumnos por escolaridad";
inline constexpr std::string_view kStatsCaseload =
    "Alumnos de cada tutor (nombres sin registro de tutor al final)";
inline constexpr std::string_view kStatsMentorsByCareer = "Mentores por carrera y semestre";
inline constexpr std::string_view kStatsMentorsNotStudents =
    "Mentores cuya matricula no esta en el registro de alumnos";
inline constexpr std::string_view kStatsTutorsByYear = "Tutores por a\xA4o de ingreso";
inline constexpr std::string_view kStatsAsesoresByYear = "Asesores por a\xA4o de ingreso";
inline constexpr std::string_view kStatsRepeatedNames =
    "El mismo nombre con dos claves en un registro";
// The help panel, the button, and what it did.
inline constexpr std::string_view kStatsHelp1 = "Re Pag / Av Pag cambian de pagina, Enter";
inline constexpr std::string_view kStatsHelp2 = "imprime el informe (PDF), Esc vuelve al menu";
inline constexpr std::string_view kStatsPrint = "Imprimir";
inline constexpr std::string_view kStatsPrinted = "Informe escrito en ";  // then the path
inline constexpr std::string_view kStatsNotPrinted = "No se pudo escribir el informe";
// The programme report (PDF and workbook).
inline constexpr std::string_view kReportTitle = "Informe del programa de asesoria";
inline constexpr std::string_view kReportAlumnos = "Alumnos";
inline constexpr std::string_view kReportMentores = "Mentores";
inline constexpr std::string_view kReportTutores = "Tutores";
inline constexpr std::string_view kReportAsesores = "Asesores";
inline constexpr std::string_view kReportLabel = "Concepto";  // workbook headers
inline constexpr std::string_view kReportCount = "Cantidad";
inline constexpr std::string_view kReportPercent = "Porcentaje";
inline constexpr std::string_view kReportSummary = "Resumen";
inline constexpr std::string_view kReportFileBase = "informe";  // informe-YYYY-MM-DD-HHMMSS
// F1 on the screen.
inline constexpr HelpText kHelpStatistics = {
    "Ayuda: estad\xA1sticas",
    {"Re P\xA0g / Av P\xA0g: p\xA0gina anterior o siguiente",
     "Enter: pulsa Imprimir, el informe en PDF", "en impresiones/ del directorio de datos",
     "Esc: vuelve a la barra de men\xA3s", "F1: esta ayuda"}};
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

// F1 on RESPALDOS.
inline constexpr HelpText kHelpRespaldos = {
    "Ayuda: respaldos",
    {"Arriba / Abajo: elige un respaldo", "Re P\xA0g / Av P\xA0g, Inicio, Fin: salta en la lista",
     "Enter: pregunta y restaura los cuatro", "registros del respaldo elegido; los archivos",
     "de ahora quedan en un respaldo propio", "Esc: vuelve a los men\xA3s sin cambiar nada",
     "F1: esta ayuda"}};

// (end of backups)

}  // namespace ui::office
