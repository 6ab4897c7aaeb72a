// The student form: its geometry in one place (labels, input boxes, where
// values are shown and typed, the choice groups and the button row) and the
// accessors that tie the form's places to AlumnoRec's fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "alumnos/alumno_fields.h"
#include "alumnos/alumno_rec.h"
#include "ui/button_row.h"
#include "ui/choice_group.h"
#include "ui/editors.h"

namespace alumnos {

// One text field of the form: its label, its input box (n characters wide)
// and the place where its value is shown and its editor types.
struct FormField {
  std::string_view label;
  int labelX, labelY;
  int boxX, boxY, boxN;
  int valueX, valueY;
};

// The fourteen text fields in the form's order, from matricula (0) to
// apellidosTutor (13). The field loop's text fields 1 to 13 are these
// indices.
inline constexpr int kTextFieldCount = 14;
inline constexpr FormField kFormFields[kTextFieldCount] = {
    {"Matricula: ", 110, 130, 166, 128, 8, 170, 130},
    {"Nombre: ", 110, 160, 156, 158, 20, 160, 160},
    {"Apellido Paterno: ", 110, 180, 208, 178, 20, 213, 180},
    {"Apellido Materno: ", 110, 200, 208, 198, 20, 213, 200},
    {"semestre: ", 110, 220, 165, 218, 3, 170, 220},
    {"Grupo: ", 250, 220, 285, 218, 3, 290, 220},
    {"Otros Estudios: ", 110, 240, 200, 238, 20, 205, 240},
    {"Domicilio Actual: ", 110, 260, 205, 258, 20, 210, 260},
    {"P. con que Vive: ", 110, 280, 205, 278, 3, 210, 280},
    {"Actitud familiar: ", 110, 300, 205, 298, 30, 210, 300},
    {"Metas en la vida: ", 110, 320, 210, 318, 30, 215, 320},
    {"Planes Inmediatos: ", 110, 340, 215, 338, 30, 220, 340},
    {"Tutor: ", 110, 360, 146, 358, 20, 150, 360},
    {"Apellidos: ", 105, 380, 155, 378, 20, 157, 378},
};

// Most characters the add screen's editors take in text fields 1 to 13
// (index 0 unused: the matricula has its own editor).
constexpr uint8_t maxLen(std::string_view field) {
  return static_cast<uint8_t>(rules::maxLenOf(kAlumnoFields, field));
}
inline constexpr uint8_t kAltasMaxLen[kTextFieldCount] = {
    maxLen("matricula"),       maxLen("nombre"),          maxLen("apellidoPaterno"),
    maxLen("apellidoMaterno"), maxLen("semestre"),        maxLen("grupo"),
    maxLen("otrosEstudios"),   maxLen("domicilioActual"), maxLen("personasConQueVive"),
    maxLen("actitudFamiliar"), maxLen("metasEnLaVida"),   maxLen("planesInmediatos"),
    kAltasTutorMaxLen,         maxLen("apellidosTutor")};
inline constexpr int kTutorField = 12;
// The modify screen lets the tutor's name take its whole capacity.
inline constexpr uint8_t kModificacionesTutorMaxLen = maxLen("tutor");

// The five choice groups in the form's order (fields 14 to 18 of the loop).
inline constexpr int kChoiceGroupCount = 5;
inline constexpr ui::ChoiceGroup kChoiceGroups[kChoiceGroupCount] = {
    {"Sexo",
     {400, 130, 440, 180},
     {402, 145, 438, 178},
     409,
     132,
     {{kSexoLabels[0], 418, 150}, {kSexoLabels[1], 418, 162}, {}, {}},
     2,
     {401, 131, 439, 179}},
    {"N. Soc.",
     {450, 130, 500, 185},
     {452, 145, 498, 183},
     458,
     132,
     {{kNivelLabels[0], 465, 148}, {kNivelLabels[1], 463, 158}, {kNivelLabels[2], 465, 168}, {}},
     3,
     {451, 131, 499, 184}},
    {"Edo. Civ.",
     {400, 192, 462, 260},
     {402, 208, 460, 258},
     410,
     195,
     {{kEstadoCivilLabels[0], 410, 210},
      {kEstadoCivilLabels[1], 410, 220},
      {kEstadoCivilLabels[2], 410, 230},
      {kEstadoCivilLabels[3], 410, 240}},
     4,
     {401, 193, 461, 259}},
    {"Trabaja",
     {472, 192, 525, 240},
     {474, 210, 523, 238},
     478,
     195,
     {{kTrabajaLabels[0], 495, 215}, {kTrabajaLabels[1], 495, 225}, {}, {}},
     2,
     {473, 193, 524, 239}},
    {"Escol.",
     {472, 250, 525, 320},
     {474, 266, 523, 318},
     484,
     253,
     {{kEscolaridadLabels[0], 480, 270},
      {kEscolaridadLabels[1], 480, 280},
      {kEscolaridadLabels[2], 480, 290},
      {kEscolaridadLabels[3], 480, 300}},
     4,
     {473, 251, 524, 319}},
};

// The form's three buttons; the add and delete screens focus all three, the
// modify and query screens only "Aceptar" and "Salir".
inline constexpr int kAceptar = 1, kCancelar = 2, kSalir = 3;
inline constexpr ui::ButtonPlace kFormButtons[3] = {
    {320, 363, "Aceptar", kAceptar},
    {400, 363, "Cancelar", kCancelar},
    {487, 363, "Salir", kSalir},
};
inline constexpr ui::ButtonPlace kAceptarSalir[2] = {kFormButtons[0], kFormButtons[2]};

// Where the career name is shown, and where the screens write their title.
inline constexpr int kCarreraX = 250, kCarreraY = 140;
inline constexpr int kTitleY = 105;

using ui::carrera;

// The stored value of text field `index` (0 matricula .. 13 apellidosTutor).
std::string_view textFieldValue(const AlumnoRec& rec, int index);
// The choice field of group `index` (0 sexo .. 4 escolaridad).
uint8_t& choiceField(AlumnoRec& rec, int index);
uint8_t choiceField(const AlumnoRec& rec, int index);

}  // namespace alumnos
