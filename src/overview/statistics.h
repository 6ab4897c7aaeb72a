// The figures of the programme at a glance: counts of students, mentors and
// teachers by their fields, each tutor's caseload, and the records that
// look wrong (mentors who are not students, one name under two keys).
// Computed once from the registers; the ESTADISTICAS screen shows them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "overview/buscar.h"

namespace overview {

// One bar of a chart: its label (CP437) and its count.
struct Bar {
  std::string label;
  std::size_t count = 0;
};

// One table: a bar chart whose percentages are of `total`, or a list of
// lines (the records that look wrong), `total` of them.
struct Table {
  std::string title;
  bool isList = false;
  std::vector<Bar> bars;
  std::vector<std::string> lines;
  std::size_t total = 0;
};

struct Figures {
  std::size_t alumnos = 0, mentores = 0, tutores = 0, asesores = 0;
  std::vector<Table> tables;
};

Figures computeFigures(const Lists& lists);

// The whole-name comparison of the caseload: case and accents not
// counting, blanks between words as one.
std::string nameKey(std::string_view name);
// The same, into out (a buffer kept from one name to the next).
void nameKeyInto(std::string_view name, std::string& out);

// "12.5%" (one decimal, rounded half up), or "0.0%" of nothing; and the
// same in tenths (125).
std::string percentOf(std::size_t count, std::size_t total);
unsigned long long percentTenths(std::size_t count, std::size_t total);

}  // namespace overview
