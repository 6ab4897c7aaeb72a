// LISTADO ALUMNO: pages through the students read back from alumnos.dat, 21
// to a page, and prints the whole register on the printer stream.
#include <algorithm>
#include <string>

#include "alumnos/alumnos.h"
#include "app/printer.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace alumnos {

namespace {

namespace keys = platform::keys;

constexpr int kPageRows = 21;

struct Column {
  std::string_view header;
  int headerX;
  int valueX;
};
constexpr Column kColumns[5] = {
    {"Matricula", 28, 25},      {"Nombre", 150, 103}, {"Ape. Paterno", 265, 238},
    {"Ape. Materno", 384, 368}, {"Tutor", 550, 503},
};
constexpr int kHeaderY = 85;
constexpr int kRuleXs[4] = {90, 230, 360, 490};

// The two buttons, in the order of the focus values 1 "Salir", 2 "Imprimir".
struct ListButton {
  int x, y;
  std::string_view label;
};
constexpr ListButton kButtons[2] = {{570, 385, "Salir"}, {480, 385, "Imprimir"}};
constexpr int kFocusSalir = 0, kFocusImprimir = 1;

// Every row of a page, 19 to 21 included, keeps the 15-pixel pitch from
// y = 110. Rows 19 to 21 fall on and below the panel's bottom edge, across
// the button row; drawPage clears that strip for each page and draws the
// buttons over it, so they stay whole (see there).
int rowY(int row) {
  return 110 + 15 * (row - 1);
}

struct ListingState {
  long position = 0;                    // records read so far: after a page, up to its last row
  int row = 1;                          // the next row; after a page, row - 1 rows are on it
  bool frameShown[2] = {false, false};  // blue focus frames on the screen
  int positionTextWidth = 0;            // of the position line now shown
};

void drawButtons(const ListingState& s) {
  for (int i = 0; i < 2; ++i) {
    ui::drawButton(kButtons[i].x, kButtons[i].y, kButtons[i].label);
    if (s.frameShown[i]) {
      ui::drawFocusFrame(kButtons[i].x, kButtons[i].y, kButtons[i].label, gfx::kBlue);
    }
  }
}

// Clears what a page may have drawn outside the list area: long tutors run
// past the panel's right edge, and rows 19 to 21 lie in the strip between the
// panel's bottom edge and the status bar. Both are cleared and the panel's
// white edges drawn again, so that nothing of an earlier page stays visible
// under a shorter one. The right edge starts below the top corner, which the
// sunken panel leaves dark grey.
void clearPageMargins() {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(631, 100, gfx::kWidth - 1, ui::frame::kWorkY2);
  gfx::bar(11, 380, gfx::kWidth - 1, ui::frame::kWorkY2);
  gfx::setcolor(gfx::kWhite);
  gfx::line(630, 101, 630, 380);
  gfx::line(11, 380, 630, 380);
}

void drawRow(const AlumnoRec& r, int y) {
  gfx::setcolor(gfx::kLightGreen);
  gfx::outtextxy(kColumns[0].valueX, y, r.matricula.view());
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(kColumns[1].valueX, y, r.nombre.view());
  gfx::outtextxy(kColumns[2].valueX, y, r.apellidoPaterno.view());
  gfx::outtextxy(kColumns[3].valueX, y, r.apellidoMaterno.view());
  gfx::outtextxy(kColumns[4].valueX, y, r.tutor.view());
}

void drawPositionLine(ListingState& s) {
  const std::string text = "Mostrando Registro " + std::to_string(s.position - s.row + 2) + " al " +
                           std::to_string(s.position);
  // The line's bar reaches up to y = 442, where the digits' top row lies, and
  // right over a longer line shown before, so no digit of the last page's
  // numbers stays visible.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(15, 442, std::max(180, 15 + s.positionTextWidth), 453);
  gfx::setcolor(gfx::kBlue);
  gfx::outtextxy(15, 442, text);
  s.positionTextWidth = gfx::textwidth(text);
}

void drawPage(store::RecordFile& file, ListingState& s) {
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(11, 101, 629, 379);
  clearPageMargins();
  gfx::setcolor(gfx::kDarkGrey);
  for (int x : kRuleXs) gfx::line(x, 90, x, 371);
  gfx::setcolor(gfx::kWhite);
  for (int x : kRuleXs) gfx::line(x + 1, 91, x + 1, 370);

  s.row = 1;
  AlumnoRec buffer;
  while (!file.atEnd() && s.row <= kPageRows) {
    file.read(&buffer);
    drawRow(buffer, rowY(s.row));
    ++s.row;
    ++s.position;
  }
  // The buttons (with the frames they showed) go over rows 19 to 21: the
  // tutor column of those rows lies under them, and the printout has it.
  drawButtons(s);
  drawPositionLine(s);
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

void printAlumnos(const AlumnoRec* start) {
  app::Printer& p = app::printer();
  auto line = [&](std::string_view label, std::string_view value) {
    std::string text(label);
    text += value;
    p.printLine(text);
  };
  auto number = [&](std::string_view label, uint8_t value) {
    line(label, std::to_string(static_cast<unsigned>(value)));
  };
  p.beginPrintout();
  for (const AlumnoRec* r = start; r != nullptr; r = AlumnoList::prev(r)) {
    line("Matricula: ", r->matricula.view());
    line("Nombre: ", r->nombre.view());
    line("Apellido Paterno: ", r->apellidoPaterno.view());
    line("Apellido Materno: ", r->apellidoMaterno.view());
    number("Sexo: ", r->sexo);
    line("Semestre: ", r->semestre.view());
    line("Grupo: ", r->grupo.view());
    number("Niv. Socieconomico: ", r->nivelSocioeconomico);
    number("Estado Civil: ", r->estadoCivil);
    number("Trabaja: ", r->trabaja);
    p.printLine("<A> Privada <B> Publica");
    line("Otros Estudios: ", r->otrosEstudios.view());
    line("Domicilio Actual: ", r->domicilioActual.view());
    line("Personas con que vive: ", r->personasConQueVive.view());
    line("Actitud familia: ", r->actitudFamiliar.view());
    line("Metas en la vida: ", r->metasEnLaVida.view());
    line("Planes inmediatos: ", r->planesInmediatos.view());
    line("Tutor: ", r->tutor.view());
    p.printLine("");
  }
  p.endPrintout();
}

void listadoAlumnos(store::RecordFile& file, AlumnoList& list) {
  store::saveFile(file, list);

  ui::clearWorkArea();
  ui::drawPanel(10, 100, 630, 380, true);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  for (const Column& c : kColumns) gfx::outtextxy(c.headerX, kHeaderY, c.header);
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
      const long pageStart = s.position - s.row + 1;
      switch (key) {
        case keys::kPgUp:
          if (pageStart == 0) {
            ui::showMessage(ui::kMsgStartOfFile);
          } else {
            s.position = pageStart - kPageRows;
            file.seek(static_cast<std::size_t>(s.position));
            newPage = true;
          }
          break;
        case keys::kPgDn:
          if (s.position == size) {
            ui::showMessage(ui::kMsgEndOfFile);
          } else {
            file.seek(static_cast<std::size_t>(s.position));
            newPage = true;
          }
          break;
        case keys::kLeft:
        case keys::kRight:
          focus = 1 - focus;
          break;
        case keys::kEnter:
          if (focus == kFocusSalir) return;
          printAlumnos(list.last());
          ui::showMessage(ui::kMsgPrinting);
          break;
        case keys::kEsc:
          return;
      }
    }
  }
}

}  // namespace alumnos
