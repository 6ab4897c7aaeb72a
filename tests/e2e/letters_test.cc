// The `letters` setting through the screens: with `es` the letter fields
// take the Spanish letters of code page 437 as typed, and the form, the
// listing, the printout and the export show them; with `ascii` (the
// default) they are ignored like any other key outside the field's class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mentores/mentor_rec.h"
#include "platform/graphics.h"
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

// The rows of the editors' cell at (x, y) (6 pixels wide, rows y to y + 12)
// that show any ink on the white box.
std::vector<int> inkRows(const std::vector<uint8_t>& shot, int x, int y) {
  std::vector<int> rows;
  for (int py = y; py <= y + 12; ++py) {
    bool ink = false;
    for (int px = x; px < x + 6; ++px) ink = ink || shot[py * gfx::kWidth + px] != gfx::kWhite;
    if (ink) rows.push_back(py);
  }
  return rows;
}

TEST(LettersE2E, CapitalsWithMarksStayCapitalsInTheFormsCells) {
  DataDir d;
  setLetters(d, "es");
  // Apellido Materno (its value at 270, 225): E acute, U diaeresis, N tilde,
  // then E, U, N, e, u, n plain.
  const std::string typed = "{#144}{#154}{#165}EUNeun";
  expectRun(d.run(login() + menuEntry("{Right}{Right}", kAltas) + typedMatricula("981H2005") +
                  "{Enter}{Enter}{Enter}" + typed + "{shot typing}{Enter}{Enter}{Enter}{Enter}" +
                  "{Enter}{Enter}{Esc}" + menuEntry("", kConsultas) + typedMatricula("981H2005") +
                  "{Enter}{shot consultas}{Esc}{Esc}" + kQuit));
  EXPECT_EQ(recordAt<MentorRec>(d.read("mentor.dat"), 0).apellidoMaterno.view(),
            "\x90\x9A\xA5"
            "EUNeun");
  for (const char* name : {"typing", "consultas"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> shot = readShot(d.shots() / (std::string(name) + ".png"));
    ASSERT_EQ(shot.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    const int y = 225;
    auto cell = [&](int i) { return inkRows(shot, 270 + 6 * i, y); };
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      const std::vector<int> marked = cell(i), capital = cell(3 + i), small = cell(6 + i);
      ASSERT_FALSE(marked.empty());
      ASSERT_FALSE(capital.empty());
      ASSERT_FALSE(small.empty());
      // Everything inside the cell the block wipes, rows 1 to 9.
      EXPECT_GE(marked.front(), y + 1);
      EXPECT_LE(marked.back(), y + 9);
      // The mark, a clear row, then the letter: as tall as its plain capital
      // less one row, taller than the small letter.
      std::size_t gap = 1;
      while (gap < marked.size() && marked[gap] == marked[gap - 1] + 1) ++gap;
      ASSERT_LT(gap, marked.size()) << "no clear row under the mark";
      const int letterRows = marked.back() - marked[gap] + 1;
      EXPECT_GE(letterRows, static_cast<int>(capital.size()) - 1);
      EXPECT_GT(letterRows, static_cast<int>(small.size()));
    }
  }
}

// The help panel's text area on a screenshot.
std::vector<uint8_t> helpPanel(const std::vector<uint8_t>& shot) {
  std::vector<uint8_t> out;
  for (int y = 426; y <= 469; ++y)
    for (int x = 11; x <= 369; ++x) out.push_back(shot[y * gfx::kWidth + x]);
  return out;
}

TEST(LettersE2E, ALetterNotTakenIsSaidOnceInTheHelpPanel) {
  // By default an A acute (which the window types as a letter without a
  // byte) is refused; with ascii an n tilde is.
  for (const char* letters : {"", "ascii"}) {
    SCOPED_TRACE(letters);
    DataDir d;
    if (*letters != '\0') setLetters(d, letters);
    const std::string refused = *letters != '\0' ? "{#164}" : "{#0}{#240}";
    expectRun(d.run(login() + menuEntry("{Right}{Right}", kAltas) + typedMatricula("981H2005") +
                    "{Enter}An{shot before}" + refused + "{shot note}a{shot after}" +
                    "{Up}{Enter}{Enter}{Esc}" + kQuit));
    ASSERT_EQ(d.read("mentor.dat").size(), sizeof(MentorRec));
    EXPECT_EQ(recordAt<MentorRec>(d.read("mentor.dat"), 0).nombre.view(), "Ana");
    const auto before = readShot(d.shots() / "before.png"), note = readShot(d.shots() / "note.png"),
               after = readShot(d.shots() / "after.png");
    ASSERT_EQ(before.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    ASSERT_EQ(note.size(), before.size());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(helpPanel(note), helpPanel(before)) << "no note";
    EXPECT_EQ(helpPanel(after), helpPanel(before)) << "the panel's own text is not back";
  }
}

TEST(LettersE2E, AsciiIgnoresThem) {
  DataDir d;
  setLetters(d, "ascii");
  expectRun(d.run(altasMentor() + "{Enter}{Enter}{Esc}" + kQuit));
  MentorRec m = recordAt<MentorRec>(d.read("mentor.dat"), 0);
  EXPECT_EQ(m.nombre.view(), "Mara");
  EXPECT_EQ(m.apellidoPaterno.view(), "Pea");
  EXPECT_EQ(m.apellidoMaterno.view(), "u");
  EXPECT_EQ(m.atencion.view(), "");
}

TEST(LettersE2E, SpanishLettersByDefault) {
  DataDir d;  // orvi.conf without a letters line
  expectRun(d.run(altasMentor() + "{Enter}{Enter}{Esc}" + kQuit));
  MentorRec m = recordAt<MentorRec>(d.read("mentor.dat"), 0);
  EXPECT_EQ(m.nombre.view(),
            "Mar\xA1"
            "a");
  EXPECT_EQ(m.apellidoMaterno.view(), "\xA5u\x82\x90\x9A\x81");
  EXPECT_EQ(m.atencion.view(), "\xA0\xA2\xA3");
  // The teachers' R.F.C. takes N tilde and "&" too (typed small, kept as capitals).
  DataDir t;
  expectRun(t.run(login() + menuEntry("{Enter}", kAltas) +
                  "mu{#164}&750131XY1{Enter}Ana{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}" + kQuit));
  EXPECT_EQ(recordAt<TutorRec>(t.read("tutor.dat"), 0).rfc.view(), "MU\xA5&750131XY1");
  // With ascii it stays A to Z: the small n tilde and "&" are not taken.
  DataDir a;
  setLetters(a, "ascii");
  expectRun(a.run(login() + menuEntry("{Enter}", kAltas) +
                  "mu{#164}&la750131XY1{Enter}Ana{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}" +
                  kQuit));
  EXPECT_EQ(recordAt<TutorRec>(a.read("tutor.dat"), 0).rfc.view(), "MULA750131XY1");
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
