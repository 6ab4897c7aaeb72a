// The fixed screen texts of the screen kit: banner, status bar, key hints and
// the message box table. CP437 bytes; all in one place so a wording is
// changed here and nowhere else.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui::texts {

// Banner.
inline constexpr std::string_view kInstitution = "KENU";
inline constexpr std::string_view kInstitutionFull = "VALDORIA";
inline constexpr std::string_view kSystem = "ORVI";
inline constexpr std::string_view kSystemFull = "MIRABETO";

// Status bar: day names indexed by weekday (0 = Sunday).
inline constexpr std::string_view kTodayIs = "Hoy es ";
inline constexpr std::string_view kDayNames[7] = {"domingo", "lunes",   "martes", "miercoles",
                                                  "jueves",  "viernes", "sabado"};
inline constexpr std::string_view kDateSeparator = " / ";

// Key hints. The single characters are CP437 glyphs: 17 left triangle and
// 217 box corner make the Enter symbol; 27/26 and 24/25 are the arrows.
inline constexpr std::string_view kHintOpen = "[";
inline constexpr std::string_view kHintEsc = "ESC";
inline constexpr std::string_view kHintSalir = "] Salir";
inline constexpr std::string_view kHintEnterTriangle = "\x11";
inline constexpr std::string_view kHintEnterCorner = "\xD9";
inline constexpr std::string_view kHintAceptar = "] Aceptar";
inline constexpr std::string_view kHintArrowLeft = "\x1B";
inline constexpr std::string_view kHintArrowRight = "\x1A";
inline constexpr std::string_view kHintArrowUp = "\x18";
inline constexpr std::string_view kHintArrowDown = "\x19";
inline constexpr std::string_view kHintMover = "Mover";

// Message box: one or two lines per code, each at its own top left corner.
struct MessageLine {
  int16_t x = 0, y = 0;
  std::string_view text;
};
struct MessageText {
  MessageLine lines[2];
};
inline constexpr int kMessageCount = 16;
// Indexed by code - 1.
inline constexpr MessageText kMessages[kMessageCount] = {
    {{{255, 200, "Password No valido"}}},
    {{{225, 190, "Este Profesor ya esta dado"}, {255, 210, "de alta en tutores"}}},
    {{{225, 190, "Este Profesor ya esta dado"}, {255, 210, "de alta en asesores"}}},
    {{{265, 200, "R.F.C. duplicado"}}},
    {{{265, 200, "R.F.C. no valido"}}},
    {{{225, 190, "Se ha ingresado un nuevo"}, {255, 210, "registro al archivo"}}},
    {{{265, 200, "R.F.C. no existe"}}},
    {{{225, 190, "Se ha borrado un registro"}, {275, 210, "del archivo"}}},
    {{{265, 200, "Archivo Vacio"}}},
    {{{260, 200, "Inicio del archivo"}}},
    {{{261, 200, "final del archivo"}}},
    {{{250, 200, "Archivo en impresion"}}},
    {{{255, 200, "Matricula duplicada"}}},
    {{{255, 200, "Matricula no valida"}}},
    {{{255, 200, "Matricula no existe"}}},
    {{{257, 190, "Los dos passwords"}, {278, 210, "no coinciden"}}},
};

}  // namespace ui::texts
