// LISTADO TUTOR and LISTADO ASESOR: page through a teacher register read back
// from its data file, 21 to a page, and print the whole register on the
// printer stream, five lines a teacher.
#include <string>

#include "app/printer.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "profesores/profesores.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace profesores {

namespace {

namespace keys = platform::keys;

constexpr int kPageRows = 21;
constexpr int kRfcX = 25, kNombreX = 123, kFechaX = 423;

// The two buttons, in the order of the focus values 1 "Salir", 2 "Imprimir".
struct ListButton {
  int x, y;
  std::string_view label;
};
constexpr ListButton kButtons[2] = {{570, 385, "Salir"}, {480, 385, "Imprimir"}};
constexpr int kFocusSalir = 0, kFocusImprimir = 1;

// Every row keeps the 15-pixel pitch from y = 110, rows 19 to 21 included:
// they fall at y = 380, 395 and 410, on the panel's bottom edge and below it,
// left of the buttons. drawPage clears that strip for each page.
int rowY(int row) {
  return 110 + 15 * (row - 1);
}

struct ListingState {
  long position = 0;  // records read so far: after a page, up to its last row
  int row = 1;        // the next row; after a page, row - 1 rows are on it
  bool frameShown[kFocusImprimir + 1] = {false, false};  // blue focus frames on the screen
};

void drawButtons(const ListingState& s) {
  for (int i = 0; i < 2; ++i) {
    ui::drawButton(kButtons[i].x, kButtons[i].y, kButtons[i].label);
    if (s.frameShown[i]) {
      ui::drawFocusFrame(kButtons[i].x, kButtons[i].y, kButtons[i].label, gfx::kBlue);
    }
  }
}

void drawFrames(ListingState& s, int previous, int focus) {
  if (previous >= 0) {
    ui::drawFocusFrame(kButtons[previous].x, kButtons[previous].y, kButtons[previous].label,
                       gfx::kLightGrey);
    s.frameShown[previous] = false;
  }
  ui::drawFocusFrame(kButtons[focus].x, kButtons[focus].y, kButtons[focus].label, gfx::kBlue);
  s.frameShown[focus] = true;
}

template <typename Rec>
void drawPage(store::RecordFile& file, ListingState& s) {
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(11, 101, 629, 379);
  // Rows 19 to 21 lie on the panel's bottom edge and in the strip under it:
  // the strip is cleared and the edge drawn again, so that nothing of an
  // earlier page stays visible under a shorter one; the buttons, which the
  // clearing takes, are drawn again afterwards with the frames they showed.
  gfx::bar(11, 380, gfx::kWidth - 1, ui::frame::kWorkY2);
  gfx::setcolor(gfx::kWhite);
  gfx::line(11, 380, 630, 380);
  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(110, 90, 110, 371);
  gfx::line(400, 90, 400, 371);
  gfx::setcolor(gfx::kWhite);
  gfx::line(111, 91, 111, 370);
  gfx::line(401, 91, 401, 370);

  s.row = 1;
  Rec r;
  while (!file.atEnd() && s.row <= kPageRows) {
    file.read(&r);
    const int y = rowY(s.row);
    gfx::setcolor(gfx::kLightGreen);
    gfx::outtextxy(kRfcX, y, r.rfc.view());
    gfx::setcolor(gfx::kWhite);
    gfx::outtextxy(kNombreX, y, r.nombre.view());
    gfx::outtextxy(kFechaX, y, r.fechaIngreso.view());
    ++s.row;
    ++s.position;
  }
  drawButtons(s);
}

template <typename Rec>
void print(const Rec* start) {
  app::Printer& p = app::printer();
  auto line = [&](std::string_view label, std::string_view value) {
    std::string text(label);
    text += value;
    p.printLine(text);
  };
  p.beginPrintout();
  for (const Rec* r = start; r != nullptr; r = RecordList<Rec>::prev(r)) {
    line("R.F.C.: ", r->rfc.view());
    line("Nombre: ", r->nombre.view());
    line("Formacion Prof.: ", r->formacionProfesional.view());
    line("Fecha Ing. U.: ", r->fechaIngreso.view());
    p.printLine("");
  }
  p.endPrintout();
}

template <typename Rec>
void listado(store::RecordFile& file, RecordList<Rec>& list) {
  store::saveFile(file, list);

  ui::clearWorkArea();
  ui::drawPanel(10, 100, 630, 380, true);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(55, 85, "R.F.C");
  gfx::outtextxy(250, 85, "Nombre");
  gfx::outtextxy(405, 85, "Ingreso a la Universidad");
  ListingState s;
  drawButtons(s);

  const long size = static_cast<long>(file.size());
  if (size == 0) {
    ui::showMessage(ui::kMsgFileEmpty);
    while (platform::readKey() != keys::kEsc) {
    }
    return;
  }

  s.position = 0;
  file.seek(0);
  for (;;) {
    drawPage<Rec>(file, s);
    int previous = -1, focus = kFocusSalir;
    bool newPage = false;
    while (!newPage) {
      drawFrames(s, previous, focus);
      uint8_t key = 0;
      do {
        key = platform::readKey();
      } while (key != keys::kEnter && key != keys::kEsc && key != keys::kPgUp &&
               key != keys::kPgDn && key != keys::kLeft && key != keys::kRight);
      const long pageStart = s.position - (s.row - 1);
      switch (key) {
        case keys::kPgUp:
          if (pageStart == 0) {
            ui::showMessage(ui::kMsgStartOfFile);
            previous = -1;
          } else {
            s.position = pageStart - kPageRows;
            file.seek(static_cast<std::size_t>(s.position));
            newPage = true;
          }
          break;
        case keys::kPgDn:
          if (s.position == size) {
            ui::showMessage(ui::kMsgEndOfFile);
            previous = -1;
          } else {
            file.seek(static_cast<std::size_t>(s.position));
            newPage = true;
          }
          break;
        case keys::kLeft:
        case keys::kRight:
          previous = focus;
          focus = 1 - focus;
          break;
        case keys::kEnter:
          if (focus == kFocusSalir) return;
          print(list.last());
          ui::showMessage(ui::kMsgPrinting);
          previous = -1;
          break;
        case keys::kEsc:
          return;
      }
    }
  }
}

}  // namespace

void printTutores(const TutorRec* start) {
  print(start);
}
void printAsesores(const AsesorRec* start) {
  print(start);
}
void listadoTutores(store::RecordFile& file, TutorList& tutores) {
  listado(file, tutores);
}
void listadoAsesores(store::RecordFile& file, AsesorList& asesores) {
  listado(file, asesores);
}

}  // namespace profesores
