// LISTADO TUTOR and LISTADO ASESOR: page through a teacher register read back
// from its data file, 21 to a page, and print the whole register on the
// printer stream, five lines a teacher.
#include <string_view>

#include "platform/graphics.h"
#include "printer/printer.h"
#include "profesores/profesores.h"
#include "ui/listing.h"

namespace profesores {

namespace {

constexpr ui::ListingHeader kHeaders[] = {
    {55, "R.F.C"}, {250, "Nombre"}, {405, "Ingreso a la Universidad"}};
constexpr int kRuleXs[] = {110, 400};
// rfc, nombre, fechaIngreso: all three fit left of the buttons on rows 19 to 21 too.
constexpr int kColumnXs[] = {25, 123, 423};
constexpr ui::ListingLayout kLayout = {.headers = kHeaders,
                                       .columnXs = kColumnXs,
                                       .tailColumnXs = kColumnXs,
                                       .headersAfterButtons = false,
                                       .ruleXs = kRuleXs,
                                       .clearRightMargin = false,
                                       .positionLine = false,
                                       .tailRowsLower = 1};

template <typename Rec>
void drawRow(const Rec& r, const ui::ListingRow& row) {
  gfx::setcolor(gfx::kLightGreen);
  ui::drawListingValue(row, 0, r.rfc.view());
  gfx::setcolor(gfx::kWhite);
  ui::drawListingValue(row, 1, r.nombre.view());
  ui::drawListingValue(row, 2, r.fechaIngreso.view());
}

// registerName names the printout (its PDF file and heading).
template <typename Rec>
void print(std::string_view registerName, const Rec* start) {
  ui::printRegister(printer::stream(), registerName, start, [](const Rec& r, auto& line) {
    line("R.F.C.: ", r.rfc.view());
    line("Nombre: ", r.nombre.view());
    line("Formacion Prof.: ", r.formacionProfesional.view());
    line("Fecha Ing. U.: ", r.fechaIngreso.view());
  });
}

}  // namespace

const ui::ListingLayout& listadoLayout() {
  return kLayout;
}

void printTutores(const TutorRec* start) {
  print("tutores", start);
}
void printAsesores(const AsesorRec* start) {
  print("asesores", start);
}
void listadoTutores(store::RecordFile& file, TutorList& tutores) {
  ui::runListing(kLayout, file, tutores, drawRow<TutorRec>, printTutores);
}
void listadoAsesores(store::RecordFile& file, AsesorList& asesores) {
  ui::runListing(kLayout, file, asesores, drawRow<AsesorRec>, printAsesores);
}

}  // namespace profesores
