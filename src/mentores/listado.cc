// LISTADO MENTOR: pages through the mentors read back from mentor.dat, 21 to
// a page, and prints the whole register on the printer stream.
#include <string_view>

#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "printer/printer.h"
#include "ui/editors.h"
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
// matricula, nombre, apellidoPaterno, apellidoMaterno, atencion, carreraListado
constexpr int kColumnXs[] = {25, 103, 238, 368, 503, 588};
constexpr int kTailColumnXs[] = {25, 80, 170, 260, 350, 420};
// The headers in what drawButton leaves: dark grey, small font size 4.
constexpr ui::ListingLayout kLayout = {.headers = kHeaders,
                                       .columnXs = kColumnXs,
                                       .tailColumnXs = kTailColumnXs,
                                       .headersAfterButtons = true,
                                       .ruleXs = kRuleXs,
                                       .clearRightMargin = false,
                                       .positionLine = false};

void drawRow(const MentorRec& r, const ui::ListingRow& row) {
  gfx::setcolor(gfx::kMagenta);
  ui::drawListingValue(row, 0, r.matricula.view());
  gfx::setbkcolor(gfx::kLightGrey);
  gfx::setcolor(gfx::kWhite);
  ui::drawListingValue(row, 1, r.nombre.view());
  ui::drawListingValue(row, 2, r.apellidoPaterno.view());
  ui::drawListingValue(row, 3, r.apellidoMaterno.view());
  ui::drawListingValue(row, 4, r.atencion.view());
  // No screen writes the listing's career, so an empty one shows the career
  // the matricula gives; the record keeps it empty.
  const std::string_view carrera = r.carreraListado.view();
  ui::drawListingValue(row, 5, carrera.empty() ? ui::carreraAbbreviation(r.matricula) : carrera);
}

}  // namespace

const ui::ListingLayout& listadoLayout() {
  return kLayout;
}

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
