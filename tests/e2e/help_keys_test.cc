// F1 on the screens through the real program: the help box shows the keys
// of the screen it is pressed on, any key closes it, and the screen is then
// exactly as before (the same pixels at the same moment of the key wait),
// going on from there as though F1 had never come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "ui/office_texts.h"

namespace {

using namespace e2e;
namespace office = ui::office;

// Where the help box draws its key lines: x, and y of the first.
constexpr int kLineX = 170, kFirstLineY = 150, kLineStep = 20;

std::vector<uint8_t> shot(const DataDir& d, const std::string& name) {
  return readShot(d.shots() / (name + ".png"));
}

// The box shows `text`'s key lines in blue.
void expectHelpShown(const std::vector<uint8_t>& s, const office::HelpText& text) {
  int y = kFirstLineY;
  for (std::string_view line : text.lines) {
    if (line.empty()) continue;
    SCOPED_TRACE(std::string(line));
    const TextCheck c = checkText(s, kLineX, y, line, gfx::kBlue);
    EXPECT_GT(c.lit, 0);
    EXPECT_EQ(c.wrong, 0);
    y += kLineStep;
  }
}

struct Case {
  const char* name;
  std::string toScreen;  // after the login: the keys that reach the screen
  const office::HelpText* help;
  std::string after;  // what is typed after the help closed, to leave
};

TEST(HelpKey, EveryScreenShowsItsKeysAndComesBackAsItWas) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  const std::string altasAlumno = menuEntry("{Right}", kAltas);
  const Case cases[] = {
      {"menu bar", "", &office::kHelpMenuBar, "{Esc}"},
      {"Alumno drop-down", "{Right}{Enter}{Down}", &office::kHelpDropDown, "{Esc}{Esc}"},
      {"Profesor drop-down", "{Enter}", &office::kHelpDropDown, "{Esc}{Esc}"},
      {"Tutores drop-down", "{Enter}{Enter}", &office::kHelpDropDown, "{Esc}{Esc}"},
      {"Ayuda drop-down", "{Left}{Left}{Enter}", &office::kHelpDropDown, "{Esc}{Esc}"},
      {"students' matricula prompt", altasAlumno + "98", &office::kHelpForm, "{Esc}{Esc}"},
      {"students' form, a name half typed", altasAlumno + typedMatricula("981H2006") + "{Enter}An",
       &office::kHelpForm, "{Esc}{Esc}"},
      {"students' choice group",
       altasAlumno + typedMatricula("981H2006") + "{Enter}" + repeat("{Down}", 14) + "{Down}",
       &office::kHelpForm, "{Esc}{Esc}"},
      {"students' button row", altasAlumno + typedMatricula("981H2006") + "{Enter}{Up}{Right}",
       &office::kHelpForm, "{Esc}{Esc}"},
      {"students' BAJAS", menuEntry("{Right}", kBajas) + "981", &office::kHelpLookUp, "{Esc}{Esc}"},
      {"students' CONSULTAS", menuEntry("{Right}", kConsultas) + typedMatricula("981H2005"),
       &office::kHelpLookUp, "{Esc}{Esc}"},
      {"students' listing", menuEntry("{Right}", kListado) + "{Right}", &office::kHelpListing,
       "{Esc}{Esc}"},
      {"a message box", menuEntry("{Right}", kConsultas) + "98{Enter}", &office::kHelpMessage,
       "{Enter}{Esc}{Esc}"},
      {"mentors' form",
       menuEntry("{Right}{Right}", kAltas) + typedMatricula("982H1005") +
           "{Enter}{Down}{Down}{Down}1",
       &office::kHelpForm, "{Esc}{Esc}"},
      {"teachers' date", menuEntry("{Enter}", kAltas) + "GOMA750131XY1{Enter}{Down}{Down}01",
       &office::kHelpForm, "{Esc}{Esc}{Esc}"},
      {"teachers' listing", menuEntry("{Enter}", kListado), &office::kHelpListing,
       "{Esc}{Esc}{Esc}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    AlumnoRec a{};
    a.matricula.assign("981H2005");
    a.nombre.assign("Hugo");
    d.write("alumnos.dat", recordFile(std::vector{a}, [](const AlumnoRec& r) { return r; }));
    TutorRec t{};
    t.rfc.assign("RUIZ700101ZZ9");
    t.nombre.assign("Ana");
    t.fechaIngreso.assign("01/02/03");
    d.write("tutor.dat", recordFile(std::vector{t}, [](const TutorRec& r) { return r; }));
    // Any key closes the box, "x" here, which the screen then never sees.
    expectRun(d.run(login() + c.toScreen + "{shot before}{F1}{shot help}x{shot after}" + c.after +
                    kQuit));
    const std::vector<uint8_t> before = shot(d, "before"), help = shot(d, "help"),
                               after = shot(d, "after");
    ASSERT_EQ(before.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(before == after) << "the screen after the help is not the screen before it";
    EXPECT_FALSE(help == before);
    expectHelpShown(help, *c.help);
    // Nothing typed while the box showed reached the registers.
    EXPECT_EQ(d.read("alumnos.dat").size(), sizeof(AlumnoRec));
  }
}

TEST(HelpKey, ClosedHelpLeavesTheFieldAsItWasAndTypingGoesOn) {
  DataDir d;
  // "An", help, closed with "z" (not typed), then "a": the name is "Ana".
  expectRun(d.run(login() + menuEntry("{Right}", kAltas) + typedMatricula("981H2005") +
                  "{Enter}An{F1}za{F1}{Enter}{Up}{Enter}{Enter}{Esc}" + kQuit));
  const AlumnoRec r = recordAt<AlumnoRec>(d.read("alumnos.dat"), 0);
  EXPECT_EQ(r.nombre.view(), "Ana");
  EXPECT_EQ(r.apellidoPaterno.view(), "");  // the Enter that closed the second help moved nothing
}

TEST(HelpKey, AnyKeyStillClosesTheAboutBoxF1Too) {
  // The about box closed with F1 leaves what it leaves closed with Esc, and
  // the next key acts on the menu bar.
  std::vector<uint8_t> closed[2];
  int i = 0;
  for (const char* key : {"{Esc}", "{F1}"}) {
    DataDir d;
    expectRun(d.run(login() + "{Left}{Left}{Enter}{Enter}" + key + "{shot closed}{Right}" +
                    "{shot moved}" + kQuit));
    closed[i] = shot(d, "closed");
    ASSERT_EQ(closed[i].size(), std::size_t(gfx::kWidth * gfx::kHeight));
    EXPECT_FALSE(closed[i] == shot(d, "moved"));
    ++i;
  }
  EXPECT_TRUE(closed[0] == closed[1]);
}

TEST(HelpKey, PasswordScreen) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  DataDir d;
  expectRun(d.run("cl{shot before}{F1}{shot help}{Bksp}{shot after}ave1{Enter}" + kQuit));
  EXPECT_TRUE(shot(d, "before") == shot(d, "after"));
  expectHelpShown(shot(d, "help"), office::kHelpPassword);
}

TEST(HelpKey, FirstStartsPasswordScreen) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  DataDir d(false);
  expectRun(
      // The two entries that agree log the user in: Esc leaves from the menu bar.
      d.run("ab{shot before}{F1}{shot help}x{shot after}1{Enter}ab1{Enter}" + kQuit));
  EXPECT_TRUE(shot(d, "before") == shot(d, "after"));
  expectHelpShown(shot(d, "help"), office::kHelpNewPassword);
  // The key that closed the box was not typed: the password is "ab1".
  expectOnlyHashesOf(d, "ab1");
  EXPECT_EQ(d.run("ab1{Enter}{shot menu}" + kQuit).exitCode, 0);
}

}  // namespace
