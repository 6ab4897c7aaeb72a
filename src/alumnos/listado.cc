// LISTADO ALUMNO: pages through the students read back from alumnos.dat, 21
// to a page, and prints the whole register on the printer stream.
#include <string>
#include <string_view>

#include "alumnos/alumnos.h"
#include "platform/graphics.h"
#include "printer/printer.h"
#include "ui/listing.h"

namespace alumnos {

namespace {

// Names the printout (its PDF file and heading).
constexpr std::string_view kRegisterName = "alumnos";

// Each header has its own x, apart from where its values start: "Nombre" is drawn at 150 over
// values that start at 103. Moving a column means changing this table, kRuleXs and kColumnXs
// together.
constexpr ui::ListingHeader kHeaders[] = {
    {28, "Matricula"},     {150, "Nombre"}, {265, "Ape. Paterno"},
    {384, "Ape. Materno"}, {550, "Tutor"},
};
// Four rules part the five columns, each a little left of the next column's values: the rule at 90
// comes just before the names at 103.
constexpr int kRuleXs[] = {90, 230, 360, 490};
// matricula, nombre, apellidoPaterno, apellidoMaterno, tutor
constexpr int kColumnXs[] = {25, 103, 238, 368, 503};
// One x for each of the five values, in the same order as kColumnXs.
constexpr int kTailColumnXs[] = {25, 80, 180, 280, 380};
// Long tutors run past the panel's right edge: that strip is cleared too.
constexpr ui::ListingLayout kLayout = {.headers = kHeaders,
                                       .columnXs = kColumnXs,
                                       .tailColumnXs = kTailColumnXs,
                                       .headersAfterButtons = false,
                                       .ruleXs = kRuleXs,
                                       .clearRightMargin = true,
                                       .positionLine = true};

// The numbers 0 to 4 pick the value's column, so their order must match kColumnXs.
void drawRow(const AlumnoRec& r, const ui::ListingRow& row) {
  gfx::setcolor(gfx::kLightGreen);
  ui::drawListingValue(row, 0, r.matricula.view());
  // The colour holds for the calls that follow, so setting white once serves the four remaining
  // values.
  gfx::setcolor(gfx::kWhite);
  ui::drawListingValue(row, 1, r.nombre.view());
  ui::drawListingValue(row, 2, r.apellidoPaterno.view());
  ui::drawListingValue(row, 3, r.apellidoMaterno.view());
  ui::drawListingValue(row, 4, r.tutor.view());
}

}  // namespace

const ui::ListingLayout& listadoLayout() {
  return kLayout;
}

// The lambda only gives one record's labels and values through line; the walk over the records is
// left to printRegister.
void printAlumnos(const AlumnoRec* start) {
  ui::printRegister(printer::stream(), kRegisterName, start, [](const AlumnoRec& r, auto& line) {
    // The stored code is printed as a number, not as its label on the form: sexo 2 comes out as
    // "2", not "F".
    auto number = [&](std::string_view label, uint8_t value) {
      line(label, std::to_string(static_cast<unsigned>(value)));
    };
    line("Matricula: ", r.matricula.view());
    line("Nombre: ", r.nombre.view());
    line("Apellido Paterno: ", r.apellidoPaterno.view());
    line("Apellido Materno: ", r.apellidoMaterno.view());
    number("Sexo: ", r.sexo);
    line("Semestre: ", r.semestre.view());
    line("Grupo: ", r.grupo.view());
    number("Niv. Socieconomico: ", r.nivelSocioeconomico);
    number("Estado Civil: ", r.estadoCivil);
    number("Trabaja: ", r.trabaja);
    line("<A> Privada <B> Publica", "");
    line("Otros Estudios: ", r.otrosEstudios.view());
    line("Domicilio Actual: ", r.domicilioActual.view());
    line("Personas con que vive: ", r.personasConQueVive.view());
    line("Actitud familia: ", r.actitudFamiliar.view());
    line("Metas en la vida: ", r.metasEnLaVida.view());
    line("Planes inmediatos: ", r.planesInmediatos.view());
    line("Tutor: ", r.tutor.view());
  });
}

void listadoAlumnos(store::RecordFile& file, AlumnoList& list) {
  ui::runListing(kLayout, file, list, drawRow, printAlumnos);
}

}  // namespace alumnos
