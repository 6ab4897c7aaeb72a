// Key-script scenarios of the shell: the ways out of the password prompt and
// the menu bar (and the saves they go through), moving through the menus,
// screens put back after boxes and drop-downs, and a start with no display.
#include <gtest/gtest.h>
#include <png.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "support/e2e.h"
#include "support/screen_probe.h"

namespace {

using e2e::DataDir;
namespace fs = std::filesystem;

// A screenshot decoded to RGB.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool is(int x, int y, uint8_t colour) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    gfx::Rgb c = gfx::paletteRgb(colour);
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
  }
};

std::optional<Shot> loadShot(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Shot s;
  s.width = static_cast<int>(image.width);
  s.height = static_cast<int>(image.height);
  s.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, s.rgb.data(), 0, nullptr)) return std::nullopt;
  return s;
}

// The four data files with their record sizes.
struct DataFile {
  const char* name;
  size_t size;
};
constexpr DataFile kFiles[] = {
    {"tutor.dat", 88}, {"asesor.dat", 113}, {"mentor.dat", 114}, {"alumnos.dat", 364}};

// One record whose link bytes are not zero: a save writes them as zeros, so
// the file shows whether it was rewritten.
std::string recordWithLinks(size_t size) {
  std::string rec(size, '\0');
  rec[0] = 3;  // a short key "ABC"
  rec[1] = 'A', rec[2] = 'B', rec[3] = 'C';
  for (size_t i = size - 8; i < size; ++i) rec[i] = '\xFF';
  return rec;
}
std::string savedForm(size_t size) {
  std::string rec = recordWithLinks(size);
  for (size_t i = size - 8; i < size; ++i) rec[i] = '\0';
  return rec;
}

const std::string kLogin = std::string(e2e::kPassword) + "{Enter}";

// Inside each menu entry's box, clear of its label.
struct Probe {
  int x, y;
};
constexpr Probe kBarProbes[] = {{20, 65}, {152, 65}, {292, 65}, {430, 65}, {540, 65}};
constexpr Probe kProfesorProbes[] = {{22, 98}, {22, 128}};
std::vector<Probe> registerProbes(int x, int y) {
  std::vector<Probe> p;
  for (int top : {8, 30, 55, 80, 105}) p.push_back({x + 5, y + top + 3});
  return p;
}

// Which of a menu's entries is highlighted in a shot (1-based), 0 when none
// or more than one is.
int highlighted(const Shot& s, const std::vector<Probe>& probes) {
  int found = 0;
  for (size_t i = 0; i < probes.size(); ++i) {
    if (s.is(probes[i].x, probes[i].y, gfx::kBlue)) {
      if (found != 0) return 0;
      found = static_cast<int>(i) + 1;
    } else if (!s.is(probes[i].x, probes[i].y, gfx::kLightGrey)) {
      return 0;
    }
  }
  return found;
}

TEST(ShellE2E, EveryWayOutEndsWithExitZeroAndSavesTheFourFiles) {
  struct Case {
    const char* what;
    std::string keys;
    int barEntry;  // highlighted before the last key; 0: the bar never came up
  };
  const Case cases[] = {
      {"wrong password, Esc", "clave{Esc}", 0},
      {"right password, Esc on the bar", kLogin + "{Esc}", 1},
      {"right password, Enter on Salir", kLogin + "{Left}{Enter}", 5},
      {"right password ended with Esc admits", std::string(e2e::kPassword) + "{Esc}{Esc}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir dir;
    for (const DataFile& f : kFiles) dir.write(f.name, recordWithLinks(f.size));
    // A shot before the last key shows the bar; a run that stayed at the
    // prompt or in the menu would end with the script (exit code 3).
    std::string keys = c.keys;
    if (c.barEntry != 0) keys.insert(keys.rfind('{'), "{shot bar}");
    e2e::RunResult r = dir.run(keys);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const DataFile& f : kFiles) EXPECT_EQ(dir.read(f.name), savedForm(f.size)) << f.name;
    if (c.barEntry != 0) {
      std::optional<Shot> bar = loadShot(dir.shots() / "bar.png");
      ASSERT_TRUE(bar.has_value());
      EXPECT_EQ(highlighted(*bar, {kBarProbes, kBarProbes + 5}), c.barEntry);
    }
  }
}

// One run through the menus, a shot after each step, and the entry each
// step leaves highlighted.
TEST(ShellE2E, ArrowsAndTheirCapitalsMoveThroughTheMenusWrapping) {
  enum Menu { kBar, kProfesor, kTutores, kAlumno };
  struct Step {
    const char* keys;
    Menu menu;
    int entry;
  };
  const Step steps[] = {
      {"", kBar, 1},
      {"{Left}", kBar, 5},
      {"{Right}", kBar, 1},
      {"M", kBar, 2},
      {"K", kBar, 1},
      {"kmhp", kBar, 1},
      {"{Up}{Down}H", kBar, 1},
      {"KK", kBar, 4},
      {"{Right}{Right}", kBar, 1},
      {"{Enter}", kProfesor, 1},
      {"P", kProfesor, 2},
      {"H", kProfesor, 1},
      {"{Up}", kProfesor, 2},
      {"{Down}", kProfesor, 1},
      {"{Left}{Right}KM", kProfesor, 1},
      {"{Enter}", kTutores, 1},
      {"{Up}", kTutores, 5},
      {"{Down}", kTutores, 1},
      {"HH", kTutores, 4},
      {"PPP", kTutores, 2},
      {"{Left}{Right}", kTutores, 2},
      {"{Esc}", kBar, 1},  // Esc in TUTORES closes both drop-downs
      {"{Right}{Enter}", kAlumno, 1},
      {"{Up}", kAlumno, 5},
      {"P", kAlumno, 1},
      {"{Esc}", kBar, 2},
  };
  std::string keys = kLogin;
  for (size_t i = 0; i < std::size(steps); ++i)
    keys += steps[i].keys + std::string("{shot s") + std::to_string(i) + "}";
  keys += "{Esc}";

  DataDir dir;
  e2e::RunResult r = dir.run(keys);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Probe> bar(kBarProbes, kBarProbes + 5);
  const std::vector<Probe> profesor(kProfesorProbes, kProfesorProbes + 2);
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].keys);
    std::optional<Shot> s = loadShot(dir.shots() / ("s" + std::to_string(i) + ".png"));
    ASSERT_TRUE(s.has_value());
    switch (steps[i].menu) {
      case kBar:
        EXPECT_EQ(highlighted(*s, bar), steps[i].entry);
        // No drop-down stands in the work area.
        EXPECT_TRUE(s->is(22, 98, gfx::kLightGrey));
        EXPECT_TRUE(s->is(154, 93, gfx::kLightGrey));
        break;
      case kProfesor:
        EXPECT_EQ(highlighted(*s, profesor), steps[i].entry);
        EXPECT_EQ(highlighted(*s, registerProbes(121, 95)), 0);
        break;
      case kTutores:
        EXPECT_EQ(highlighted(*s, registerProbes(121, 95)), steps[i].entry);
        EXPECT_EQ(highlighted(*s, profesor), 1);  // TUTORES stays highlighted
        break;
      case kAlumno:
        EXPECT_EQ(highlighted(*s, registerProbes(149, 82)), steps[i].entry);
        break;
    }
  }
}

// Shots that must be byte for byte the same: identical framebuffers give
// identical PNG files.
TEST(ShellE2E, BoxesAndDropDownsLeaveTheScreenAsItWas) {
  const std::string keys = "{shot prompt}clave{Enter}{shot message}{Esc}{shot promptAgain}" +
                           kLogin +
                           "{shot profesor}"
                           "{Enter}{shot dropProfesor}{Esc}{shot profesorAfterEsc}"
                           "{Enter}P{Enter}{shot dropAsesores}{Esc}{shot profesorAfterAsesores}"
                           "{Enter}{Enter}{Enter}{Esc}{shot profesorAfterAltasTutor}"
                           "{Right}{shot alumno}{Enter}{Esc}{shot alumnoAfterEsc}"
                           "{Right}{shot mentor}{Enter}{shot dropMentor}{Esc}{shot mentorAfterEsc}"
                           "{Enter}{Down}{Enter}{Esc}{shot mentorAfterBajas}"
                           "{Right}{shot ayuda}{Enter}{shot dropAyuda}xx{Up}{shot dropAyudaKeys}"
                           "{Esc}{shot ayudaAfterEsc}"
                           "{Enter}{Enter}{shot about}{Left}{shot mentorAfterAbout}"
                           "{Right}{Enter}{Enter}{Right}{shot salirAfterAbout}{Esc}";
  DataDir dir;
  e2e::RunResult r = dir.run(keys);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto png = [&](const char* name) {
    return e2e::readFile(dir.shots() / (name + std::string(".png")));
  };

  const std::pair<const char*, const char*> same[] = {
      {"prompt", "promptAgain"},
      {"profesor", "profesorAfterEsc"},
      {"profesor", "profesorAfterAsesores"},
      {"profesor", "profesorAfterAltasTutor"},
      {"alumno", "alumnoAfterEsc"},
      {"mentor", "mentorAfterEsc"},
      {"mentor", "mentorAfterBajas"},
      {"dropAyuda", "dropAyudaKeys"},
      {"ayuda", "ayudaAfterEsc"},
      {"mentor", "mentorAfterAbout"},  // Left closed the box and moved the bar
  };
  for (const auto& [a, b] : same) {
    SCOPED_TRACE(std::string(a) + " = " + b);
    ASSERT_FALSE(png(a).empty());
    EXPECT_TRUE(png(a) == png(b));
  }
  const std::pair<const char*, const char*> different[] = {
      {"prompt", "message"},    {"profesor", "dropProfesor"}, {"profesor", "dropAsesores"},
      {"mentor", "dropMentor"}, {"ayuda", "dropAyuda"},       {"dropAyuda", "about"},
  };
  for (const auto& [a, b] : different) {
    SCOPED_TRACE(std::string(a) + " != " + b);
    ASSERT_FALSE(png(b).empty());
    EXPECT_FALSE(png(a) == png(b));
  }

  // Right closed the about box and moved the bar to Salir.
  std::optional<Shot> salir = loadShot(dir.shots() / "salirAfterAbout.png");
  ASSERT_TRUE(salir.has_value());
  EXPECT_EQ(highlighted(*salir, {kBarProbes, kBarProbes + 5}), 5);
  std::optional<Shot> about = loadShot(dir.shots() / "about.png");
  ASSERT_TRUE(about.has_value());
  EXPECT_TRUE(about->is(177, 162, gfx::kBlue));  // the box's header
  EXPECT_TRUE(about->is(432, 92, gfx::kBlue));   // ACERCA DE still highlighted around it
}

// The help panel while each entry of each menu is highlighted: the entry's
// text, blanks included, in magenta small font size 4 at its place.
TEST(ShellE2E, HelpPanelShowsTheTextOfTheHighlightedEntry) {
  struct Line {
    int x, y;
    std::string_view text;
  };
  struct Step {
    const char* keys;
    std::vector<Line> lines;
  };
  const std::string_view manipular = "Despliega un submenu con opciones para manipular ";
  const std::string_view dadoDeAlta = "Muestra un registro que este dado de alta ";
  const Step steps[] = {
      {"", {{85, 440, "Permite escoger entre tutor o asesor"}}},
      {"{Right}",
       {{55, 430, manipular},
        {25, 450, "registros de los alumnos que estan dados de alta en ORVI"}}},
      {"{Right}",
       {{55, 430, manipular}, {45, 450, "registros de los alumnos que seran mentores en ORVI"}}},
      {"{Right}",
       {{25, 430, "Despliega un submenu con la opcion Acerca de que permite "},
        {55, 450, "observar cierta informacion acerca del programa"}}},
      {"{Right}", {{30, 440, "Permite salir del programa modificando el archivo mestro"}}},
      {"{Right}{Enter}",
       {{55, 430, manipular},
        {25, 450, "registros de los profesores que apoyan a ORVI como tutores"}}},
      {"{Down}",
       {{55, 430, manipular},
        {15, 450, "registros de los profesores que apoyan a ORVI como asesores"}}},
      {"{Enter}", {{60, 440, "Permite ingresar un nuevo registro al archivo"}}},
      {"{Down}", {{80, 430, dadoDeAlta}, {110, 450, "y permite borrarlo del archivo"}}},
      {"{Down}",
       {{80, 430, " Muestra un registro que este dado de alta "},
        {110, 450, "y permite hacerle modificaciones"}}},
      {"{Down}", {{80, 430, dadoDeAlta}, {120, 450, "exclusivamente para consulta"}}},
      {"{Down}",
       {{45, 430, "Muestra todo los registros que esten en el archivo "},
        {20, 450, "y permite realizar una impresion de los registros mostrados"}}},
      {"{Esc}{Left}{Left}{Enter}",
       {{45, 440, "Informacion del dise\xA4o y programacion del software"}}},
      // Back on the bar, which restores its own text.
      {"{Esc}",
       {{25, 430, "Despliega un submenu con la opcion Acerca de que permite "},
        {55, 450, "observar cierta informacion acerca del programa"}}},
  };
  std::string keys = kLogin;
  for (size_t i = 0; i < std::size(steps); ++i)
    keys += steps[i].keys + std::string("{shot h") + std::to_string(i) + "}";
  keys += "{Esc}";
  DataDir dir;
  e2e::RunResult r = dir.run(keys);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].keys);
    probe::Screen want(gfx::kWidth * gfx::kHeight, gfx::kLightGrey);
    for (const Line& l : steps[i].lines)
      probe::paint(want, probe::mask({gfx::kSmallFont, 4, l.x, l.y, l.text}), gfx::kMagenta);
    std::optional<Shot> s = loadShot(dir.shots() / ("h" + std::to_string(i) + ".png"));
    ASSERT_TRUE(s.has_value());
    long wrong = 0;
    for (int y = 426; y <= 469; ++y)
      for (int x = 11; x <= 369; ++x) wrong += !s->is(x, y, probe::at(want, x, y));
    EXPECT_EQ(wrong, 0);
  }

  // Label colours in the same shots: blue on the bar and in the Profesor
  // drop-down, white in the five-entry drop-down, white when highlighted.
  struct Label {
    size_t step;
    probe::Text text;
    uint8_t colour;
  };
  const Label labels[] = {
      {0, {gfx::kSmallFont, 5, 175, 55, "Alumno"}, gfx::kBlue},
      {0, {gfx::kSmallFont, 5, 40, 55, "Profesor"}, gfx::kWhite},
      {6, {gfx::kSmallFont, 5, 35, 100, "TUTORES"}, gfx::kBlue},
      {6, {gfx::kSmallFont, 5, 35, 130, "ASESORES"}, gfx::kWhite},
      {7, {gfx::kSmallFont, 4, 136, 138, "ALTAS"}, gfx::kWhite},
      {7, {gfx::kSmallFont, 4, 136, 163, "BAJAS"}, gfx::kWhite},
      {8, {gfx::kSmallFont, 4, 136, 138, "ALTAS"}, gfx::kWhite},  // repainted as left
      {12, {gfx::kSmallFont, 5, 450, 55, "Ayuda"}, gfx::kWhite},
      {12, {gfx::kSmallFont, 4, 440, 100, "ACERCA DE"}, gfx::kWhite},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(std::string(l.text.text));
    std::optional<Shot> s = loadShot(dir.shots() / ("h" + std::to_string(l.step) + ".png"));
    ASSERT_TRUE(s.has_value());
    const probe::Mask m = probe::mask(l.text);
    long wrong = 0;
    for (int y = 0; y < gfx::kHeight; ++y)
      for (int x = 0; x < gfx::kWidth; ++x)
        wrong += m[y * gfx::kWidth + x] && !s->is(x, y, l.colour);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ShellE2E, WithoutADisplayTheFirstDrawingEndsTheRunAndNothingIsSaved) {
  DataDir dir;
  const std::string tutor = recordWithLinks(88);
  dir.write("tutor.dat", tutor);
  e2e::RunResult r = e2e::runCommand(
      "timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
          std::string(ORVI_BINARY) + " --data-dir " + dir.data().string() + " </dev/null",
      dir.root());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE((r.out + r.err).find(gfx::kNotInitializedMessage), std::string::npos) << r.out << r.err;
  EXPECT_EQ(dir.read("tutor.dat"), tutor);  // loaded, not rewritten
  for (const char* name : {"asesor.dat", "mentor.dat", "alumnos.dat"}) {
    EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    EXPECT_EQ(fs::file_size(dir.file(name)), 0u) << name;
  }
}

}  // namespace
