// Tests of the whole-value rules: a value passes exactly when the field's
// editor could have left it.
#include "store/value_rules.h"

#include <gtest/gtest.h>

#include "alumnos/alumno_fields.h"
#include "profesores/profesor_fields.h"

namespace {

// The lookup result is dereferenced unchecked, so `name` must exist in `fields`. The reference
// returned is to the table's own entry, not a copy.
const rules::Field& field(std::span<const rules::Field> fields, std::string_view name) {
  return *rules::findField(fields, name);
}

// One row of a table test: `ok` says whether checkValue must return an empty result, and `name`
// labels the row when it fails.
struct Case {
  const char* name;
  std::string_view field;
  std::string_view value;
  bool ok;
};

TEST(ValueRulesTest, WholeValuesAsTheEditorsLeaveThem) {
  const auto& fechas = profesores::kTutorFields;
  const auto& alumno = alumnos::kAlumnoFields;
  // A matricula takes its H fourth and refuses a 3 right after it: 981H2005 passes, 981H3005 does
  // not. The long nombre has 21 letters and is refused, while the tutor value has 30 and passes.
  const Case cases[] = {
      {"matricula", "matricula", "98H12005", false},
      {"matricula_full", "matricula", "981H2005", true},
      {"matricula_3_at_5", "matricula", "981H3005", false},
      {"matricula_short", "matricula", "981H200", false},
      {"nombre_letters", "nombre", "Ana Maria", true},
      {"nombre_hyphen", "nombre", "Ana-Maria", false},
      {"nombre_too_long", "nombre", "Abcdefghijklmnopqrstu", false},
      {"semestre_digits", "semestre", "12", true},
      {"semestre_three", "semestre", "123", false},
      {"domicilio_text", "domicilioActual", "Av. 5/2-B", true},
      {"domicilio_comma", "domicilioActual", "Av 5, 2", false},
      {"tutor_modify_length", "tutor", "Abcdefghijklmnopqrstuvwxyzabcd", true},
      {"ascii_tilde_n", "nombre", "Mu\xA4oz", false},
  };
  // Comparing emptiness with `ok` checks acceptances and refusals alike. EXPECT lets the remaining
  // rows run after a failure.
  for (const Case& c : cases) {
    EXPECT_EQ(rules::checkValue(field(alumno, c.field), c.value, rules::Letters::kAscii).empty(),
              c.ok)
        << c.name;
  }
  // In the R.F.C. the six digits after the letters are year, month and day, so 751301 fails on
  // month 13 and 750100 on day 00. A date is either empty or eight characters, blanks included:
  // "31/12" fails with five. A completed day or month must have its slash, so "31/" padded with
  // blanks passes and "31" padded does not.
  const Case teacherCases[] = {
      {"rfc", "rfc", "GOMA750131XY1", true},
      {"rfc_lower", "rfc", "GoMA750131XY1", false},
      {"rfc_month_13", "rfc", "GOMA751301XY1", false},
      {"rfc_day_00", "rfc", "GOMA750100XY1", false},
      {"date_empty", "fechaIngreso", "", true},
      {"date_full", "fechaIngreso", "31/12/99", true},
      {"date_blanks", "fechaIngreso", "        ", true},
      {"date_one_digit", "fechaIngreso", "3       ", true},
      {"date_day_and_slash", "fechaIngreso", "31/     ", true},
      {"date_day_no_slash", "fechaIngreso", "31      ", false},
      {"date_month_no_slash", "fechaIngreso", "31/12   ", false},
      {"date_month_13", "fechaIngreso", "01/13/99", false},
      {"date_day_32", "fechaIngreso", "32/01/99", false},
      {"date_gap", "fechaIngreso", "3 /01/99", false},
      {"date_short", "fechaIngreso", "31/12", false},
  };
  for (const Case& c : teacherCases) {
    EXPECT_EQ(rules::checkValue(field(fechas, c.field), c.value, rules::Letters::kAscii).empty(),
              c.ok)
        << c.name;
  }
}

TEST(ValueRulesTest, SpanishLettersOnlyWithTheSetting) {
  const rules::Field& nombre = field(alumnos::kAlumnoFields, "nombre");
  for (char c : rules::kSpanishLetters) {
    std::string name = std::string("Pe") + c + "a";
    // The cast prints the letter's code rather than a raw byte; where char is signed, 0xA4 shows
    // as -92.
    EXPECT_FALSE(rules::checkValue(nombre, name, rules::Letters::kAscii).empty()) << int(c);
    EXPECT_TRUE(rules::checkValue(nombre, name, rules::Letters::kEs).empty()) << int(c);
  }
  // Other CP437 letters stay refused: a with circumflex, c with cedilla.
  EXPECT_FALSE(rules::checkValue(nombre, "\x83", rules::Letters::kEs).empty());
  EXPECT_FALSE(rules::checkValue(nombre, "\x87", rules::Letters::kEs).empty());
  // R.F.C. letters are A to Z, with es also N tilde and "&" in the first
  // four, in capitals.
  const rules::Field& rfc = field(profesores::kTutorFields, "rfc");
  EXPECT_FALSE(rules::checkValue(rfc, "\xA5OMA750131XY1", rules::Letters::kAscii).empty());
  EXPECT_FALSE(rules::checkValue(rfc, "&OMA750131XY1", rules::Letters::kAscii).empty());
  EXPECT_TRUE(rules::checkValue(rfc, "\xA5O&A750131XY1", rules::Letters::kEs).empty());
  EXPECT_FALSE(rules::checkValue(rfc, "\xA4OMA750131XY1", rules::Letters::kEs).empty());
  // The literal is split because a hex escape takes every hex digit that follows, so the final 1
  // would join \xA5. Here the letter stands twelfth, outside the first four.
  EXPECT_FALSE(rules::checkValue(rfc,
                                 "GOMA750131X\xA5"
                                 "1",
                                 rules::Letters::kEs)
                   .empty());
  // 0x90 is the CP437 capital E with acute, refused even in the first position.
  EXPECT_FALSE(rules::checkValue(rfc, "\x90OMA750131XY1", rules::Letters::kEs).empty());
}

TEST(ValueRulesTest, ChoicesFromNoneToTheLastOption) {
  const rules::Field& sexo = field(alumnos::kAlumnoFields, "sexo");
  // Starting at 9, which no check below expects, shows that the empty text really writes 0.
  uint8_t v = 9;
  EXPECT_TRUE(rules::checkChoice(sexo, "", v).empty());
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(rules::checkChoice(sexo, "2", v).empty());
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(rules::checkChoice(sexo, "3", v).empty());
  EXPECT_FALSE(rules::checkChoice(sexo, "M", v).empty());
}

}  // namespace
