// The teacher records' fields as the import and export see them: each
// field's name, its value rule and the most characters the screens store in
// it. Both registers' screens take the same lengths, from here.
#pragma once

#include <cstddef>

#include "profesores/profesor_rec.h"
#include "store/value_rules.h"

namespace profesores {

// The registers' data files in the data directory.
inline constexpr const char* kTutorFileName = "tutor.dat";
inline constexpr const char* kAsesorFileName = "asesor.dat";

// An advisor's record has room for 40 characters in each, but the screens
// of both registers take these.
inline constexpr std::size_t kNombreMaxLen = 25;
inline constexpr std::size_t kFormacionMaxLen = 30;

// In the records' order.
inline constexpr rules::Field kTutorFields[] = {
    ORVI_TEXT_FIELD(TutorRec, rfc, rules::Kind::kRfc, 13),
    ORVI_TEXT_FIELD(TutorRec, nombre, rules::Kind::kLetters, kNombreMaxLen),
    ORVI_TEXT_FIELD(TutorRec, formacionProfesional, rules::Kind::kLetters, kFormacionMaxLen),
    ORVI_TEXT_FIELD(TutorRec, fechaIngreso, rules::Kind::kDate, 8),
};
inline constexpr rules::Field kAsesorFields[] = {
    ORVI_TEXT_FIELD(AsesorRec, rfc, rules::Kind::kRfc, 13),
    ORVI_TEXT_FIELD(AsesorRec, nombre, rules::Kind::kLetters, kNombreMaxLen),
    ORVI_TEXT_FIELD(AsesorRec, formacionProfesional, rules::Kind::kLetters, kFormacionMaxLen),
    ORVI_TEXT_FIELD(AsesorRec, fechaIngreso, rules::Kind::kDate, 8),
};

}  // namespace profesores
