// LISTADO MENTOR: pages through the mentors read back from mentor.dat, 21 to
// a page, and prints the whole register on the printer stream.
#include <string_view>

#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "printer/printer.h"
#include "ui/listing.h"

namespace mentores {

namespace {

// Names the printout (its PDF file and heading).
constexpr std::string_view kRegisterName = "mentores";

constexpr ui::ListingHeader kHeaders[] = {
    {28, "Matricula"},     {150, "Nombre"},   {265, "Ape. Paterno"},
    {384, "Ape. Materno"}, {505, "Atencion"}, {575, "Carrera"},
};
constexpr int kRuleXs[] = {90, 230, 360, 490, 570};
// The headers in what drawButton leaves: dark grey, small font size 4.
constexpr ui::ListingLayout kLayout = {.headers = kHeaders,
                                       .headersAfterButtons = true,
                                       .ruleXs = kRuleXs,
                                       .clearRightMargin = false,
                                       .positionLine = false};

void drawRow(const MentorRec& r, int y) {
  gfx::setcolor(gfx::kMagenta);
  gfx::outtextxy(25, y, r.matricula.view());
  gfx::setbkcolor(gfx::kLightGrey);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(103, y, r.nombre.view());
  gfx::outtextxy(238, y, r.apellidoPaterno.view());
  gfx::outtextxy(368, y, r.apellidoMaterno.view());
  gfx::outtextxy(503, y, r.atencion.view());
  gfx::outtextxy(588, y, r.carreraListado.view());
}

}  // namespace

void printMentores(const MentorRec* start) {
  ui::printRegister(printer::stream(), kRegisterName, start, [](const MentorRec& r, auto& line) {
    line("Matricula: ", r.matricula.view());
    line("Nombre: ", r.nombre.view());
    line("Apellido Paterno: ", r.apellidoPaterno.view());
    line("Apellido Materno: ", r.apellidoMaterno.view());
    line("Semestre: ", r.semestre.view());
    line("Grupo: ", r.grupo.view());
    line("Atencion: ", r.atencion.view());
    line("Carrera: ", r.carreraListado.view());
  });
}

void listadoMentores(store::RecordFile& file, MentorList& list) {
  ui::runListing(kLayout, file, list, drawRow, printMentores);
}

}  // namespace mentores
