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
     "Enter en Salir o Esc: sale del programa", "(los registros se guardan)", "F1: esta ayuda"}};
inline constexpr HelpText kHelpDropDown = {
    "Ayuda: men\xA3",
    {"Arriba / Abajo: cambia de opci\xA2n", "Enter: abre la opci\xA2n",
     "Esc: vuelve a la barra de men\xA3s", "F1: esta ayuda"}};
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
