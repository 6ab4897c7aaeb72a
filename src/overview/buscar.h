// BUSCAR: the search screen reached with F3 or Ctrl+F from the menus. It
// finds people of all four registers by any part of their key or the
// beginning of any word of their name, and shows one read-only on its
// register's own form.
#pragma once

#include "alumnos/alumnos.h"
#include "mentores/mentores.h"
#include "profesores/profesores.h"

namespace overview {

// The four registers the overview screens read; they change none of them.
struct Lists {
  const alumnos::AlumnoList& alumnos;
  const mentores::MentorList& mentores;
  const profesores::TutorList& tutores;
  const profesores::AsesorList& asesores;
};

// Returns on Esc, with the work area left for the menus to draw again.
void buscar(const Lists& lists);

// How many result rows the screen shows at a time, where row `row` (1 to
// kSearchRows) of a page is drawn, and where its register and key start.
inline constexpr int kSearchRows = 17;
constexpr int searchRowY(int row) {
  return 152 + 15 * (row - 1);
}
inline constexpr int kSearchRegisterX = 16, kSearchKeyX = 68;

}  // namespace overview
