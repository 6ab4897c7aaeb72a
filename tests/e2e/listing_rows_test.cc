// Rows 19 to 21 of a full listing page, in every register's listing: each
// value shows whole in its colour, in the strip under the panel and left of
// the buttons, and the panel's bottom edge stays whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "alumnos/alumnos.h"
#include "mentores/mentor_rec.h"
#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "profesores/profesores.h"
#include "support/e2e_registers.h"
#include "ui/listing.h"

namespace {

using e2e::DataDir;

// One text the listing must show. The column indexes the layout's tailColumnXs, so it has to be a
// valid position there, and the colour is the one the whole text is checked in.
struct Value {
  int column;
  std::string text;
  uint8_t colour;
};

// One register's listing. record and values are both called with the same record number, so the
// texts written to the file and the texts looked for on the screen must be kept equal by hand. The
// layout is held by reference and has to outlive the case.
struct Case {
  const char* name;
  const char* file;
  std::function<std::string(int)> record;  // the file's bytes of record i
  std::function<std::vector<Value>(int)> values;
  const ui::ListingLayout& layout;
  std::string toListing;
};

// i as three digits.
std::string digits3(int i) {
  // Adding 1000 and dropping the first digit pads with zeros: 7 becomes "1007", then "007". This
  // holds for i from 0 to 999.
  std::string s = std::to_string(1000 + i);
  return s.substr(1);
}
template <typename Rec>
std::string bytesOf(const Rec& r) {
  // Copies the record's memory as it stands, so the struct's own layout is what lands in the data
  // file.
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The record number goes into the key alone and the other texts repeat, so the key column tells
// neighbouring rows apart.
std::vector<Case> cases() {
  std::vector<Case> out;
  out.push_back({"alumnos", "alumnos.dat",
                 [](int i) {
                   AlumnoRec r;
                   r.matricula.assign("981H2" + digits3(i));
                   r.nombre.assign("Guadalupe");
                   r.apellidoPaterno.assign("Hernandez");
                   r.apellidoMaterno.assign("Gutierrez");
                   r.tutor.assign("Ignacio Ramirez");
                   return bytesOf(r);
                 },
                 [](int i) {
                   return std::vector<Value>{{0, "981H2" + digits3(i), gfx::kLightGreen},
                                             {1, "Guadalupe", gfx::kWhite},
                                             {2, "Hernandez", gfx::kWhite},
                                             {3, "Gutierrez", gfx::kWhite},
                                             {4, "Ignacio Ramirez", gfx::kWhite}};
                 },
                 alumnos::listadoLayout(), e2e::menuEntry("{Right}", e2e::kListado)});
  out.push_back({"mentores", "mentor.dat",
                 [](int i) {
                   MentorRec r;
                   r.matricula.assign("982H1" + digits3(i));
                   r.nombre.assign("Guadalupe");
                   r.apellidoPaterno.assign("Hernandez");
                   r.apellidoMaterno.assign("Gutierrez");
                   r.atencion.assign("Lunes");
                   r.carreraListado.assign("ISC");
                   return bytesOf(r);
                 },
                 [](int i) {
                   return std::vector<Value>{{0, "982H1" + digits3(i), gfx::kMagenta},
                                             {1, "Guadalupe", gfx::kWhite},
                                             {2, "Hernandez", gfx::kWhite},
                                             {3, "Gutierrez", gfx::kWhite},
                                             {4, "Lunes", gfx::kWhite},
                                             {5, "ISC", gfx::kWhite}};
                 },
                 mentores::listadoLayout(), e2e::menuEntry("{Right}{Right}", e2e::kListado)});
  out.push_back({"tutores", "tutor.dat",
                 [](int i) {
                   TutorRec r;
                   r.rfc.assign("MMMM700101" + digits3(i));
                   r.nombre.assign("Francisco Javier Ramirez");
                   r.fechaIngreso.assign("15/08/95");
                   return bytesOf(r);
                 },
                 [](int i) {
                   return std::vector<Value>{{0, "MMMM700101" + digits3(i), gfx::kLightGreen},
                                             {1, "Francisco Javier Ramirez", gfx::kWhite},
                                             {2, "15/08/95", gfx::kWhite}};
                 },
                 profesores::listadoLayout(), e2e::menuEntry("{Enter}", e2e::kListado)});
  return out;
}

// Writes 21 records per register, takes a screenshot of the listing and compares rows 19 to 21
// with the expected texts, then measures where their ink lies.
TEST(ListingRows, RowsNineteenToTwentyOneShowWholeBetweenThePanelAndTheButtons) {
  // The text checks below draw and read pixels in this process, apart from the program under test,
  // so graphics must be set up here first.
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    std::string bytes;
    // 21 records fill the page exactly, so row 21 holds record 0 and no second page is needed.
    for (int i = 0; i < 21; ++i) bytes += c.record(i);
    dir.write(c.file, bytes);
    e2e::expectRun(dir.run(e2e::login() + c.toListing + "{shot page}{Esc}{Esc}{Esc}"));
    const std::vector<uint8_t> shot = e2e::readShot(dir.shots() / "page.png");
    // The pixel loops index the image directly; an image of another size has to stop the test
    // here.
    ASSERT_EQ(shot.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    for (int row = 19; row <= 21; ++row) {
      // The last record written is shown in row 1, so row r holds record 21 - r: row 19 shows
      // record 2 and row 21 shows record 0.
      const int y = ui::listingRowY(c.layout, row);
      // The file lists record 20 first.
      for (const Value& v : c.values(21 - row)) {
        SCOPED_TRACE("row " + std::to_string(row) + " \"" + v.text + "\"");
        const int x = c.layout.tailColumnXs[static_cast<std::size_t>(v.column)];
        const e2e::TextCheck shown = e2e::checkText(shot, x, y, v.text, v.colour);
        // Without this, a text that lights no pixel could pass with zero wrong ones.
        EXPECT_GT(shown.lit, 0);
        EXPECT_EQ(shown.wrong, 0);
        // checkText left the text alone on a black screen: its ink's box.
        int x2 = INT_MIN, y1 = INT_MAX, y2 = INT_MIN;
        // The box is measured in white for the green and magenta values too. With no ink found,
        // the starting extremes would satisfy the three limits below, which is why the lit count
        // is checked as well.
        for (int py = 0; py < gfx::kHeight; ++py) {
          for (int px = 0; px < gfx::kWidth; ++px) {
            if (gfx::getpixel(px, py) != gfx::kWhite) continue;
            x2 = std::max(x2, px);
            y1 = std::min(y1, py);
            y2 = std::max(y2, py);
          }
        }
        EXPECT_LT(x2, 478) << "under the buttons";
        // A blank pixel row between the ink and the panel's bottom edge.
        EXPECT_GT(y1, 381) << "against the panel's bottom edge";
        // The ink may therefore use pixel rows 382 to 419 and no others.
        EXPECT_LT(y2, 420) << "on the status bar";
      }
    }
    // The panel's bottom edge is pixel row 380. A value drawn too high would break this white
    // line, and the x of the first damaged pixel is printed.
    for (int x = 11; x <= 629; ++x) ASSERT_EQ(shot[380 * gfx::kWidth + x], gfx::kWhite) << x;
  }
}

}  // namespace
