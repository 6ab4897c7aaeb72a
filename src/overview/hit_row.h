// What the search shows of a hit, on the screen and on the command line:
// its register, key, full name, and career and semester (students and
// mentors) or training (teachers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "overview/buscar.h"
#include "store/search.h"

namespace overview {

// The registers in the order the search lists them (a hit's `reg`).
enum Reg : uint8_t { kAlumno, kMentor, kTutor, kAsesor };

// The four search indexes in that order.
std::vector<const store::SearchIndex*> searchIndexes(const Lists& lists);

struct HitRow {
  std::string_view reg;  // Alumno, Mentor, Tutor, Asesor
  std::string key, name, other;
};
HitRow hitRow(const store::SearchHit& h);

}  // namespace overview
