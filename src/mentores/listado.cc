// LISTADO MENTOR: pages through the mentors read back from mentor.dat, 21 to
// a page, and prints the whole register on the printer stream.
#include <string>
#include <string_view>

#include "app/printer.h"
#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace mentores {

namespace {

namespace keys = platform::keys;

constexpr int kPageRows = 21;

struct Column {
  std::string_view header;
  int headerX;
  int valueX;
};
constexpr Column kColumns[6] = {
    {"Matricula", 28, 25},      {"Nombre", 150, 103},   {"Ape. Paterno", 265, 238},
    {"Ape. Materno", 384, 368}, {"Atencion", 505, 503}, {"Carrera", 575, 588},
};
constexpr int kHeaderY = 85;
constexpr int kRuleXs[5] = {90, 230, 360, 490, 570};

// The two buttons, in the order of the focus values 1 "Salir", 2 "Imprimir".
struct ListButton {
  int x, y;
  std::string_view label;
};
constexpr ListButton kButtons[2] = {{570, 385, "Salir"}, {480, 385, "Imprimir"}};
constexpr int kFocusSalir = 0;

// Every row of a page, 19 to 21 included, keeps the 15-pixel pitch from
// y = 110. Rows 19 to 21 fall on and below the panel's bottom edge, across
// the button row; drawPage clears that strip for each page and draws the
// buttons over it, so they stay whole.
int rowY(int row) {
  return 110 + 15 * (row - 1);
}

struct ListingState {
  long pos = 0;                         // the next record to read from the file
  int row = 1;                          // 1 plus the rows drawn on this page
  bool frameShown[2] = {false, false};  // blue focus frames on the screen
};

void drawButtons(const ListingState& s) {
  for (int i = 0; i < 2; ++i) {
    ui::drawButton(kButtons[i].x, kButtons[i].y, kButtons[i].label);
    if (s.frameShown[i]) {
      ui::drawFocusFrame(kButtons[i].x, kButtons[i].y, kButtons[i].label, gfx::kBlue);
    }
  }
}

// Rows 19 to 21 lie in the strip between the panel's bottom edge and the
// status bar, outside the list area. The strip is cleared with each page
// and the panel's white bottom edge drawn again, so that nothing of an
// earlier page stays visible under a shorter one.
void clearStripBelowPanel() {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(11, 380, gfx::kWidth - 1, ui::frame::kWorkY2);
  gfx::setcolor(gfx::kWhite);
  gfx::line(11, 380, 630, 380);
}

void drawRow(const MentorRec& r, int y) {
  gfx::setcolor(gfx::kMagenta);
  gfx::outtextxy(kColumns[0].valueX, y, r.matricula.view());
  gfx::setbkcolor(gfx::kLightGrey);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(kColumns[1].valueX, y, r.nombre.view());
  gfx::outtextxy(kColumns[2].valueX, y, r.apellidoPaterno.view());
  gfx::outtextxy(kColumns[3].valueX, y, r.apellidoMaterno.view());
  gfx::outtextxy(kColumns[4].valueX, y, r.atencion.view());
  gfx::outtextxy(kColumns[5].valueX, y, r.carreraListado.view());
}

void drawPage(store::RecordFile& file, ListingState& s) {
  // Every page in the small font at size 4, also one drawn after a message
  // box, which leaves size 5.
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(11, 101, 629, 379);
  clearStripBelowPanel();
  gfx::setcolor(gfx::kDarkGrey);
  for (int x : kRuleXs) gfx::line(x, 90, x, 371);
  gfx::setcolor(gfx::kWhite);
  for (int x : kRuleXs) gfx::line(x + 1, 91, x + 1, 370);

  s.row = 1;
  MentorRec buffer;
  while (!file.atEnd() && s.row <= kPageRows) {
    file.read(&buffer);
    drawRow(buffer, rowY(s.row));
    ++s.row;
    ++s.pos;
  }
  // The buttons (with the frames they showed) go over rows 19 to 21: the
  // atencion and carrera columns of those rows lie under them, and the
  // printout has them.
  drawButtons(s);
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

}  // namespace

void printMentores(const MentorRec* start) {
  app::Printer& p = app::printer();
  auto line = [&](std::string_view label, std::string_view value) {
    std::string text(label);
    text += value;
    p.printLine(text);
  };
  p.beginPrintout();
  for (const MentorRec* r = start; r != nullptr; r = MentorList::prev(r)) {
    line("Matricula: ", r->matricula.view());
    line("Nombre: ", r->nombre.view());
    line("Apellido Paterno: ", r->apellidoPaterno.view());
    line("Apellido Materno: ", r->apellidoMaterno.view());
    line("Semestre: ", r->semestre.view());
    line("Grupo: ", r->grupo.view());
    line("Atencion: ", r->atencion.view());
    line("Carrera: ", r->carreraListado.view());
    p.printLine("");
  }
  p.endPrintout();
}

void listadoMentores(store::RecordFile& file, MentorList& list) {
  store::saveFile(file, list);

  ui::clearWorkArea();
  ui::drawPanel(10, 100, 630, 380, true);
  ListingState s;
  drawButtons(s);
  // The headers in what drawButton leaves: dark grey, small font size 4.
  for (const Column& c : kColumns) gfx::outtextxy(c.headerX, kHeaderY, c.header);

  const long size = static_cast<long>(file.size());
  if (size == 0) {
    ui::showMessage(ui::kMsgFileEmpty);
    while (platform::readKey() != keys::kEsc) {
    }
    return;
  }

  s.pos = 0;
  file.seek(0);
  for (;;) {
    drawPage(file, s);
    int previous = -1, focus = kFocusSalir;
    bool newPage = false;
    while (!newPage) {
      drawFrames(s, previous, focus);
      previous = focus;
      uint8_t key = 0;
      do {
        key = platform::readKey();
      } while (key != keys::kEnter && key != keys::kEsc && key != keys::kPgUp &&
               key != keys::kPgDn && key != keys::kLeft && key != keys::kRight);
      const long pageStart = s.pos - s.row + 1;
      switch (key) {
        case keys::kPgUp:
          if (pageStart == 0) {
            ui::showMessage(ui::kMsgStartOfFile);
          } else {
            s.pos = pageStart - kPageRows;
            file.seek(static_cast<std::size_t>(s.pos));
            newPage = true;
          }
          break;
        case keys::kPgDn:
          if (s.pos == size) {
            ui::showMessage(ui::kMsgEndOfFile);
          } else {
            file.seek(static_cast<std::size_t>(s.pos));
            newPage = true;
          }
          break;
        case keys::kLeft:
        case keys::kRight:
          focus = 1 - focus;
          break;
        case keys::kEnter:
          if (focus == kFocusSalir) return;
          printMentores(list.last());
          ui::showMessage(ui::kMsgPrinting);
          break;
        case keys::kEsc:
          return;
      }
    }
  }
}

}  // namespace mentores
