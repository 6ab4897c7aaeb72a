// In-process scenarios for the mentors' screens: the shared key-script
// keyboard, printer and text checks, and a mentor with every field set.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mentores/mentor_rec.h"
#include "support/screen_script.h"

namespace mentores_test {

// The shared key-script keyboard, printer and pixel checks.
using namespace testing_support;

// The pixels `text` lights when drawn alone in the small font at (x, y),
// the mentors' screens' only font.
inline probe::Mask textMask(int size, int x, int y, std::string_view text) {
  return testing_support::textMask(gfx::kSmallFont, size, x, y, text);
}

// Mentor n with every field set: matricula "98nHcNNN" with the career digit
// c alternating, names numbered by n.
inline MentorRec mentor(int n) {
  MentorRec r{};
  std::string digits = std::to_string(1000 + n % 1000).substr(1);
  r.matricula.assign(std::string("98") + (n % 2 ? '1' : '2') + 'H' + (n % 3 ? '1' : '2') + digits);
  r.nombre.assign("Nombre" + std::to_string(n));
  r.apellidoPaterno.assign("Paterno" + std::to_string(n));
  r.apellidoMaterno.assign("Materno" + std::to_string(n));
  r.semestre.assign("7");
  r.grupo.assign("B");
  r.atencion.assign("Tardes");
  r.carreraListado.assign("ISC");
  return r;
}

}  // namespace mentores_test
