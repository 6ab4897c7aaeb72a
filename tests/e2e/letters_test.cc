// The `letters` setting through the screens: with `es` the letter fields
// take the Spanish letters of code page 437 as typed, and the form, the
// listing, the printout and the export show them; with `ascii` (the
// default) they are ignored like any other key outside the field's class.
#include <gtest/gtest.h>

#include <string>

#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"

namespace {

using namespace e2e;

// Mar{i acute}a / Pe{n tilde}a / {N tilde}u{e acute}{E acute}{U diaeresis}{u diaeresis} /
// atencion {a acute}{o acute}{u acute}, typed as their CP437 bytes.
const std::string kTyped =
    "Mar{#161}a{Enter}Pe{#164}a{Enter}{#165}u{#130}{#144}{#154}{#129}{Enter}{Enter}{Enter}"
    "{#160}{#162}{#163}{Enter}";

std::string altasMentor() {
  return login() + menuEntry("{Right}{Right}", kAltas) + typedMatricula("981H2005") + "{Enter}" +
         kTyped;
}

void setLetters(const DataDir& d, const char* value) {
  writeFile(d.file("orvi.conf"), d.read("orvi.conf") + "letters = " + value + "\n");
}

TEST(LettersE2E, SpanishLettersTypedWithEs) {
  DataDir d;
  setLetters(d, "es");
  // Accept, then the listing (which prints with Right, Enter, Enter).
  RunResult r = d.run(altasMentor() + "{shot form}{Enter}{Enter}{Esc}" + menuEntry("", kListado) +
                      "{shot list}{Right}{Enter}{Enter}{Esc}" + kQuit);
  expectRun(r);
  MentorRec m = recordAt<MentorRec>(d.read("mentor.dat"), 0);
  EXPECT_EQ(m.nombre.view(),
            "Mar\xA1"
            "a");
  EXPECT_EQ(m.apellidoPaterno.view(),
            "Pe\xA4"
            "a");
  EXPECT_EQ(m.apellidoMaterno.view(), "\xA5u\x82\x90\x9A\x81");
  EXPECT_EQ(m.atencion.view(), "\xA0\xA2\xA3");
  // The printout in UTF-8.
  const std::string printout = d.read(e2e::kPrinterFile);
  EXPECT_NE(printout.find("Nombre: Mar\u00EDa\r\n"), std::string::npos) << printout;
  EXPECT_NE(printout.find("Apellido Materno: \u00D1u\u00E9\u00C9\u00DC\u00FC\r\n"),
            std::string::npos);
  EXPECT_NE(printout.find("Atencion: \u00E1\u00F3\u00FA\r\n"), std::string::npos);
  // The export in UTF-8.
  RunResult csv = orvi(d, "export mentores");
  EXPECT_NE(csv.out.find("981H2005,Mar\u00EDa,Pe\u00F1a,\u00D1u\u00E9\u00C9\u00DC\u00FC,,,"
                         "\u00E1\u00F3\u00FA,\r\n"),
            std::string::npos)
      << csv.out;

  // The form shows what was typed and the listing what was stored: the name's
  // cells there are not those of the same name typed without its accents.
  DataDir plain;
  MentorRec unaccented = m;
  unaccented.nombre.assign("Maria");
  plain.write("mentor.dat",
              recordFile(std::vector{unaccented}, [](const MentorRec& x) { return x; }));
  expectRun(
      plain.run(login() + menuEntry("{Right}{Right}", kListado) + "{shot list}{Esc}" + kQuit));
  EXPECT_NE(readFile(d.shots() / "list.png"), readFile(plain.shots() / "list.png"));
}

TEST(LettersE2E, AsciiIgnoresThem) {
  for (bool explicitSetting : {false, true}) {
    DataDir d;
    if (explicitSetting) setLetters(d, "ascii");
    expectRun(d.run(altasMentor() + "{Enter}{Enter}{Esc}" + kQuit));
    MentorRec m = recordAt<MentorRec>(d.read("mentor.dat"), 0);
    EXPECT_EQ(m.nombre.view(), "Mara");
    EXPECT_EQ(m.apellidoPaterno.view(), "Pea");
    EXPECT_EQ(m.apellidoMaterno.view(), "u");
    EXPECT_EQ(m.atencion.view(), "");
  }
}

TEST(LettersE2E, AnUnknownValueStopsBeforeTouchingData) {
  DataDir d;
  setLetters(d, "fr");
  RunResult r = d.run(login() + kQuit);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("letters is ascii or es"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(d.file("alumnos.dat")));
  writeFile(d.root() / "m.csv", "matricula\r\n");
  r = orvi(d, "import mentores " + (d.root() / "m.csv").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("letters is ascii or es"), std::string::npos) << r.err;
}

TEST(LettersE2E, TeachersNamesTakeThemToo) {
  DataDir d;
  setLetters(d, "es");
  expectRun(d.run(login() + menuEntry("{Enter}", kAltas) +
                  "GOMA750131XY1{Enter}Jos{#130} Nu{#164}ez{Enter}Ingenier{#161}a{Enter}{Enter}"
                  "{Enter}{Enter}{Esc}" +
                  kQuit));
  TutorRec t = recordAt<TutorRec>(d.read("tutor.dat"), 0);
  EXPECT_EQ(t.nombre.view(),
            "Jos\x82 Nu\xA4"
            "ez");
  EXPECT_EQ(t.formacionProfesional.view(),
            "Ingenier\xA1"
            "a");
}

}  // namespace
