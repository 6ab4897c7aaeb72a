// The mentor record's fields as the import and export see them: each
// field's name, its value rule and the most characters the screens store in
// it. The screens take their lengths from here.
#pragma once

#include <cstddef>

#include "mentores/mentor_rec.h"
#include "store/value_rules.h"

namespace mentores {

// The register's data file in the data directory.
inline constexpr const char* kFileName = "mentor.dat";

// In the record's order. No screen writes carreraListado; the import takes
// what the text editor's class allows, up to its capacity.
inline constexpr rules::Field kMentorFields[] = {
    ORVI_TEXT_FIELD(MentorRec, matricula, rules::Kind::kMatricula, 8),
    ORVI_TEXT_FIELD(MentorRec, nombre, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(MentorRec, apellidoPaterno, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(MentorRec, apellidoMaterno, rules::Kind::kLetters, 20),
    ORVI_TEXT_FIELD(MentorRec, semestre, rules::Kind::kDigits, 2),
    ORVI_TEXT_FIELD(MentorRec, grupo, rules::Kind::kLetters, 1),
    ORVI_TEXT_FIELD(MentorRec, atencion, rules::Kind::kLetters, 10),
    ORVI_TEXT_FIELD(MentorRec, carreraListado, rules::Kind::kText, 3),
};

}  // namespace mentores
