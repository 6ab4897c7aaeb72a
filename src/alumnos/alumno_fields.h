// The student record's fields as the import and export see them: each
// field's name, its value rule, the most characters the screens store in it
// and, for the choice groups, the labels of their options. The screens take
// their lengths and labels from here.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "alumnos/alumno_rec.h"
#include "store/value_rules.h"

namespace alumnos {

// The register's data file in the data directory.
inline constexpr const char* kFileName = "alumnos.dat";

// Choice labels, option 1 first.
inline constexpr std::string_view kSexoLabels[] = {"M", "F"};
inline constexpr std::string_view kNivelLabels[] = {"Alto", "Medio", "Bajo"};
inline constexpr std::string_view kEstadoCivilLabels[] = {"Soltero", "Casado", "U. libre",
                                                          "Divorc."};
inline constexpr std::string_view kTrabajaLabels[] = {"Si", "No"};
inline constexpr std::string_view kEscolaridadLabels[] = {"Prim.", "Sec.", "Bach.", "E. sup."};

// The add screen takes 25 characters of the tutor's name, the modify screen
// its whole capacity; a stored name may thus have up to 30.
inline constexpr std::size_t kAltasTutorMaxLen = 25;

// In the record's order.
inline constexpr rules::Field kAlumnoFields[] = {
    ORVI_TEXT_FIELD(AlumnoRec, matricula, rules::Kind::kMatricula, 8),
    ORVI_TEXT_FIELD(AlumnoRec, nombre, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(AlumnoRec, apellidoPaterno, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(AlumnoRec, apellidoMaterno, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(AlumnoRec, semestre, rules::Kind::kDigits, 2),
    ORVI_TEXT_FIELD(AlumnoRec, grupo, rules::Kind::kLetters, 1),
    ORVI_CHOICE_FIELD(AlumnoRec, sexo, kSexoLabels),
    ORVI_CHOICE_FIELD(AlumnoRec, nivelSocioeconomico, kNivelLabels),
    ORVI_CHOICE_FIELD(AlumnoRec, estadoCivil, kEstadoCivilLabels),
    ORVI_CHOICE_FIELD(AlumnoRec, trabaja, kTrabajaLabels),
    ORVI_CHOICE_FIELD(AlumnoRec, escolaridad, kEscolaridadLabels),
    ORVI_TEXT_FIELD(AlumnoRec, otrosEstudios, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(AlumnoRec, domicilioActual, rules::Kind::kText, 20),
    ORVI_TEXT_FIELD(AlumnoRec, personasConQueVive, rules::Kind::kDigits, 2),
    ORVI_TEXT_FIELD(AlumnoRec, actitudFamiliar, rules::Kind::kLetters, 50),
    ORVI_TEXT_FIELD(AlumnoRec, metasEnLaVida, rules::Kind::kLetters, 50),
    ORVI_TEXT_FIELD(AlumnoRec, planesInmediatos, rules::Kind::kLetters, 50),
    ORVI_TEXT_FIELD(AlumnoRec, tutor, rules::Kind::kLetters, 30),
    ORVI_TEXT_FIELD(AlumnoRec, apellidosTutor, rules::Kind::kLetters, 25),
};

}  // namespace alumnos
