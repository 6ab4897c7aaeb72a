// Golden screenshots: every key script in tests/golden/screens/ runs the real
// program headless on the same fixed registers and date, and its screenshot
// "screen" must match tests/golden/NAME.png pixel for pixel. On a difference
// the actual image and a difference image (the differing pixels in red over
// a dimmed reference) are written to golden/ in the build directory. With
// ORVI_GOLDEN_UPDATE=1 the screenshots become the new references instead
// (scripts/golden-update).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;

// Builds a fixed data set, runs one key script against it and compares two RGB images byte by
// byte. Script names are gathered from the directory and become the test parameters, so a new
// .keys file adds a test without a change here. Each test fills its own DataDir before the run,
// then reads the screenshot, and only after that looks for the reference. The fixture values are
// part of the expected result: changing one that a screen shows makes its reference differ.
const fs::path kGoldenDir = fs::path(ORVI_SOURCE_DIR) / "tests" / "golden";

// Record i as two digits from 01.
std::string two(int i) {
  // Counts from 1 while i counts from 0: i = 0 gives "01", i = 21 gives "22". Holds for i from 0
  // to 98; at 99 the tens digit would run past '9'.
  return std::string(1, static_cast<char>('0' + (i + 1) / 10)) +
         static_cast<char>('0' + (i + 1) % 10);
}
// Adding 1000 keeps the leading zeros, and dropping the first character removes the 1 again: 7
// becomes "1007", then "007". Unlike two(), it starts from zero.
std::string three(int i) {
  return std::to_string(1000 + i).substr(1);
}
template <typename Rec>
void append(std::string& bytes, const Rec& r) {
  // The register files are the records' memory images laid end to end, so record i starts at i *
  // sizeof(Rec) and a change of struct layout changes the files.
  bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
}

// Indexed directly by record number, as is kApellidos, so both need at least kRecords entries.
const char* const kNombres[] = {"Juan Carlos", "Maria Jose", "Pedro",  "Ana Sofia", "Luis",
                                "Guadalupe",   "Roberto",    "Carmen", "Ignacio",   "Patricia",
                                "Francisco",   "Veronica",   "Miguel", "Lucia",     "Jorge",
                                "Beatriz",     "Ricardo",    "Monica", "Alejandro", "Teresa",
                                "Eduardo",     "Rosa Maria"};
const char* const kApellidos[] = {
    "Hernandez", "Garcia", "Martinez", "Lopez",   "Gonzalez", "Perez",   "Sanchez", "Ramirez",
    "Torres",    "Flores", "Rivera",   "Gomez",   "Diaz",     "Morales", "Reyes",   "Cruz",
    "Ortiz",     "Chavez", "Ramos",    "Mendoza", "Vargas",   "Castillo"};
constexpr int kRecords = 22;  // a full first page and one row on the second

// The four registers every screen starts from.
void writeRegisters(const e2e::DataDir& dir) {
  std::string alumnos, mentores, tutores, asesores;
  for (int i = 0; i < kRecords; ++i) {
    // The second surname is taken from the far end of the list: record 0 is Hernandez Castillo,
    // record 21 Castillo Hernandez. With an even kRecords the two indexes never meet, so nobody
    // has the same surname twice.
    const std::string nombre = kNombres[i], paterno = kApellidos[i],
                      materno = kApellidos[kRecords - 1 - i];
    AlumnoRec a;
    a.matricula.assign("981H2" + three(i));
    a.nombre.assign(nombre);
    a.apellidoPaterno.assign(paterno);
    a.apellidoMaterno.assign(materno);
    a.semestre.assign(std::to_string(1 + i % 9));
    a.grupo.assign("A");
    // The choices cycle from 1 with different periods, to vary the combinations: i = 4 gives sexo
    // 1, nivelSocioeconomico 2 and estadoCivil 1.
    a.sexo = static_cast<uint8_t>(1 + i % 2);
    a.nivelSocioeconomico = static_cast<uint8_t>(1 + i % 3);
    a.estadoCivil = static_cast<uint8_t>(1 + i % 4);
    a.trabaja = static_cast<uint8_t>(1 + i % 2);
    a.escolaridad = static_cast<uint8_t>(1 + i % 4);
    a.otrosEstudios.assign("Ingles");
    a.domicilioActual.assign("Av. Juarez 12");
    a.personasConQueVive.assign("4");
    a.actitudFamiliar.assign("De apoyo");
    a.metasEnLaVida.assign("Ser ingeniero");
    a.planesInmediatos.assign("Terminar la carrera");
    a.tutor.assign("Ignacio");
    a.apellidosTutor.assign("Ramirez Ortiz");
    append(alumnos, a);

    MentorRec m;
    m.matricula.assign("982H1" + three(i));
    m.nombre.assign(nombre);
    m.apellidoPaterno.assign(paterno);
    m.apellidoMaterno.assign(materno);
    m.semestre.assign("7");
    m.grupo.assign("B");
    m.atencion.assign("Lunes");
    m.carreraListado.assign("ISC");
    append(mentores, m);

    TutorRec t;
    t.rfc.assign("GOMJ7001" + two(i) + "AB1");
    t.nombre.assign(nombre + " " + paterno);
    t.formacionProfesional.assign("Ingeniero en Sistemas");
    // The remainder keeps the day within 01 to 28, which exists in every month, including the
    // February used for the asesores below.
    t.fechaIngreso.assign(two(i % 28) + "/08/95");
    append(tutores, t);

    AsesorRec s;
    s.rfc.assign("GOMJ7002" + two(i) + "AB1");
    s.nombre.assign(nombre + " " + materno);
    s.formacionProfesional.assign("Licenciado en Fisica");
    s.fechaIngreso.assign(two(i % 28) + "/02/99");
    append(asesores, s);
  }
  dir.write("alumnos.dat", alumnos);
  dir.write("mentor.dat", mentores);
  dir.write("tutor.dat", tutores);
  dir.write("asesor.dat", asesores);
}

// Three bytes per pixel, rows packed without padding. An empty rgb is how readPng reports failure.
struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Image readPng(const fs::path& path) {
  Image img;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return img;
  // Must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format; libpng
  // converts whatever the file holds to it.
  image.format = PNG_FORMAT_RGB;
  img.rgb.resize(PNG_IMAGE_SIZE(image));
  // Returns a new empty image, since img.rgb already has its full size here and would look like a
  // successful read.
  if (!png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr)) return {};
  img.width = image.width;
  img.height = image.height;
  return img;
}

bool writePng(const fs::path& path, const Image& img) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = img.width;
  image.height = img.height;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, img.rgb.data(), 0, nullptr) != 0;
}

std::vector<std::string> screens() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kGoldenDir / "screens")) {
    if (e.path().extension() == ".keys") names.push_back(e.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the test order the same everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ScreenMatchesItsReference) {
  const std::string name = GetParam();
  e2e::DataDir dir;
  writeRegisters(dir);
  const e2e::RunResult r = dir.run(e2e::readFile(kGoldenDir / "screens" / (name + ".keys")));
  ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
  const fs::path shot = dir.shots() / "screen.png";
  const Image actual = readPng(shot);
  ASSERT_FALSE(actual.rgb.empty()) << "the script takes no {shot screen}";
  const fs::path reference = kGoldenDir / (name + ".png");

  const char* update = std::getenv("ORVI_GOLDEN_UPDATE");
  // Reached only once the screenshot has been read successfully, so an unreadable one never
  // replaces a reference. Any value other than "1" still compares.
  if (update != nullptr && std::string(update) == "1") {
    fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    return;
  }

  const Image want = readPng(reference);
  ASSERT_FALSE(want.rgb.empty()) << "no reference " << reference << " (scripts/golden-update)";
  // Equal dimensions mean equal buffer sizes, which the loop relies on when it indexes actual by
  // want's size.
  ASSERT_EQ(want.width, actual.width);
  ASSERT_EQ(want.height, actual.height);
  Image diff = want;
  long differing = 0;
  for (std::size_t i = 0; i < want.rgb.size(); i += 3) {
    const bool same = want.rgb[i] == actual.rgb[i] && want.rgb[i + 1] == actual.rgb[i + 1] &&
                      want.rgb[i + 2] == actual.rgb[i + 2];
    // Every pixel is dimmed to a third first (255 becomes 85), so that full red stands out where
    // the next step overwrites it.
    for (int k = 0; k < 3; ++k) diff.rgb[i + k] = static_cast<uint8_t>(want.rgb[i + k] / 3);
    if (!same) {
      ++differing;
      diff.rgb[i] = 255;
      diff.rgb[i + 1] = diff.rgb[i + 2] = 0;
    }
  }
  if (differing > 0) {
    const fs::path out = fs::path(ORVI_BINARY).parent_path() / "golden";
    fs::create_directories(out);
    writePng(out / (name + ".actual.png"), actual);
    writePng(out / (name + ".diff.png"), diff);
    ADD_FAILURE() << differing << " pixels differ from " << reference << "; see "
                  << (out / (name + ".actual.png")) << " and " << (out / (name + ".diff.png"));
  }
}

// The script's file name becomes the test's name, so it must be unique and use only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Screens, Golden, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return info.param; });

}  // namespace
