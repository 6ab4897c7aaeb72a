// Key-script scenarios of BUSCAR through the real program: typing and
// Backspace in the text box with the rows read back from screenshots, Enter
// on a hit against the register's own CONSULTAS screen, F3 and Ctrl+F from
// the bar and from drop-downs, and the data files left as they were.
#include "overview/buscar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "support/named_records.h"

namespace {

using namespace e2e;

AlumnoRec alumno(const char* m, const char* n, const char* p, const char* mm) {
  AlumnoRec r = student<AlumnoRec>(m, n, p, mm);
  r.semestre.assign("3");
  return r;
}
MentorRec mentor(const char* m, const char* n, const char* p, const char* mm) {
  MentorRec r = student<MentorRec>(m, n, p, mm);
  r.semestre.assign("5");
  return r;
}
template <typename Rec>
std::string bytesOf(const Rec& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The four registers with accents, repeated surnames, one matricula in two
// registers and keys that are prefixes of each other.
void writeFixture(const DataDir& dir) {
  dir.write("alumnos.dat", bytesOf(alumno("021H1001",
                                          "Bego\xA4"
                                          "a",
                                          "Pe\xA4"
                                          "a",
                                          "Mu\xA4oz")) +
                               bytesOf(alumno("021H1002", "Jos\x82", "P\x82rez", "L\xA2pez")) +
                               bytesOf(alumno("021H1010", "Ana", "Mu\xA4oz",
                                              "Pe\xA4"
                                              "a")) +
                               bytesOf(alumno("022H1100", "Juan Jos\x82",
                                              "PE\xA5"
                                              "A",
                                              "Ruiz")));
  dir.write("mentor.dat", bytesOf(mentor("021H1001", "Luis",
                                         "Pe\xA4"
                                         "aloza",
                                         "D\xA1"
                                         "az")) +
                              bytesOf(mentor("021H2001", "Pedro", "Mena",
                                             "Pe\xA4"
                                             "a")));
  TutorRec t{};
  t.rfc.assign("PELJ800101AB1");
  t.nombre.assign(
      "Jos\x82 Pe\xA4"
      "a Luna");
  t.formacionProfesional.assign("Ingenieria");
  dir.write("tutor.dat", bytesOf(t));
  AsesorRec a{};
  a.rfc.assign("GOMA700303ZZ9");
  a.nombre.assign("Marta Gomez");
  dir.write("asesor.dat", bytesOf(a));
}

// One row as the screen should show it.
struct Hit {
  std::string reg, key;
};

// The rows of a screenshot's first page: each hit's register and key on its
// row (yellow on the highlighted first row, else dark grey and light
// green), and nothing in the key column after the last.
void expectRows(const std::vector<uint8_t>& shot, const std::vector<Hit>& hits) {
  ASSERT_EQ(shot.size(), std::size_t(gfx::kWidth * gfx::kHeight));
  for (std::size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1) + " " + hits[i].reg + " " + hits[i].key);
    const int y = overview::searchRowY(static_cast<int>(i) + 1);
    const bool on = i == 0;
    TextCheck reg = checkText(shot, overview::kSearchRegisterX, y, hits[i].reg,
                              on ? gfx::kYellow : gfx::kDarkGrey, 0, overview::kSearchKeyX - 4);
    EXPECT_GT(reg.lit, 0);
    EXPECT_EQ(reg.wrong, 0);
    TextCheck key = checkText(shot, overview::kSearchKeyX, y, hits[i].key,
                              on ? gfx::kYellow : gfx::kLightGreen, overview::kSearchKeyX, 155);
    EXPECT_GT(key.lit, 0);
    EXPECT_EQ(key.wrong, 0);
  }
  // The row after the last holds no ink: panel grey only.
  if (hits.size() < static_cast<std::size_t>(overview::kSearchRows)) {
    const int y = overview::searchRowY(static_cast<int>(hits.size()) + 1);
    long ink = 0;
    for (int py = y; py < y + 12; ++py) {
      for (int px = 14; px < 620; ++px)
        ink += shot[static_cast<std::size_t>(py * gfx::kWidth + px)] != gfx::kLightGrey;
    }
    EXPECT_EQ(ink, 0) << "after the last row";
  }
}

TEST(Buscar, TypingAndBackspaceListTheHitsInOrder) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  DataDir dir;
  writeFixture(dir);
  struct Step {
    std::string keys;
    std::vector<Hit> hits;
  };
  const Step steps[] = {
      {"pena",
       {{"Alumno", "022H1100"},
        {"Alumno", "021H1001"},
        {"Mentor", "021H1001"},
        {"Tutor", "PELJ800101AB1"},
        {"Alumno", "021H1010"},
        {"Mentor", "021H2001"}}},
      {"{Bksp}{Bksp}",
       {{"Alumno", "022H1100"},
        {"Alumno", "021H1002"},
        {"Alumno", "021H1001"},
        {"Mentor", "021H1001"},
        {"Tutor", "PELJ800101AB1"},
        {"Alumno", "021H1010"},
        {"Mentor", "021H2001"}}},
      {" mu", {{"Alumno", "021H1001"}, {"Alumno", "021H1010"}}},
      {"{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}", {}},
      {"JOS{#144}", {{"Alumno", "022H1100"}, {"Alumno", "021H1002"}, {"Tutor", "PELJ800101AB1"}}},
      {"{Bksp}{Bksp}{Bksp}{Bksp}021h1001", {{"Alumno", "021H1001"}, {"Mentor", "021H1001"}}},
      {"{Bksp}{Bksp}",
       {{"Alumno", "021H1010"},
        {"Alumno", "021H1002"},
        {"Alumno", "021H1001"},
        {"Mentor", "021H1001"}}},
      {"{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}zz9", {{"Asesor", "GOMA700303ZZ9"}}},
      {"x", {}},
  };
  std::string script = login() + "{F3}";
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    script += steps[i].keys + "{shot step" + std::to_string(i) + "}";
  }
  // Esc leaves to the bar, Esc there ends the program.
  expectCleanRun(dir.run(script + "{Esc}{Esc}"));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("after \"" + steps[i].keys + "\"");
    expectRows(readShot(dir.shots() / ("step" + std::to_string(i) + ".png")), steps[i].hits);
  }
  // The search changes nothing: the files are as a run that only logs in
  // and leaves saves them.
  DataDir plain;
  writeFixture(plain);
  expectCleanRun(plain.run(login() + "{Esc}"));
  for (const char* f : {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat"}) {
    EXPECT_EQ(dir.read(f), plain.read(f)) << f;
  }
}

// The work area of a shot, without the form's button row (CONSULTAS frames
// the button it waits on; the search's view waits on no button).
std::vector<uint8_t> formArea(const std::vector<uint8_t>& shot, int buttonsY1, int buttonsY2) {
  std::vector<uint8_t> out;
  for (int y = 81; y < 420; ++y) {
    if (y >= buttonsY1 && y <= buttonsY2) continue;
    for (int x = 0; x < gfx::kWidth; ++x)
      out.push_back(shot[static_cast<std::size_t>(y * gfx::kWidth + x)]);
  }
  return out;
}

TEST(Buscar, EnterShowsTheRecordAsConsultasDoesAndAnyKeyComesBack) {
  DataDir dir;
  writeFixture(dir);
  struct Case {
    std::string name;
    std::string search;     // typed in BUSCAR, then Down to the hit
    std::string consultas;  // the same record through its CONSULTAS screen, from the bar
    int buttonsY1, buttonsY2;
  };
  const Case cases[] = {
      {"alumno", "pe mu", "{Right}" + menuEntry("", kConsultas) + typedMatricula("021H1001"), 360,
       396},
      {"mentor", "021H1001{Down}",
       "{Right}{Right}" + menuEntry("", kConsultas) + typedMatricula("021H1001"), 300, 400},
      {"tutor", "luna", "{Enter}" + menuEntry("", kConsultas) + "PELJ800101AB1", 300, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFixture(dir);
    expectCleanRun(dir.run(login() + "{F3}" + c.search + "{shot hits}{Enter}{shot shown}{Left}" +
                           "{shot back}{Esc}" + c.consultas +
                           "{Enter}{shot consultas}{Esc}{Esc}{Esc}"));
    const auto hits = readShot(dir.shots() / "hits.png");
    const auto shown = readShot(dir.shots() / "shown.png");
    const auto consultas = readShot(dir.shots() / "consultas.png");
    ASSERT_EQ(shown.size(), consultas.size());
    EXPECT_EQ(formArea(shown, c.buttonsY1, c.buttonsY2),
              formArea(consultas, c.buttonsY1, c.buttonsY2));
    // Any key, an extended one too, brings back the results, text kept.
    EXPECT_EQ(readShot(dir.shots() / "back.png"), hits);
  }
}

TEST(Buscar, F3AndCtrlFOpenItFromTheBarAndEveryDropDown) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  DataDir dir;
  writeFixture(dir);
  // The same first page each way; Esc from the search leaves every
  // drop-down, so one more Esc ends the program (else the script would run
  // out and end it with 3).
  const std::string opens[] = {
      "{F3}",
      "{#6}",
      "{Enter}{F3}",                // Profesor drop-down
      "{Enter}{Enter}{#6}",         // TUTORES' five entries
      "{Right}{Enter}{F3}",         // Alumno
      "{Right}{Right}{Enter}{#6}",  // Mentor
      "{Left}{Left}{Enter}{F3}",    // Ayuda
  };
  for (const std::string& open : opens) {
    SCOPED_TRACE(open);
    writeFixture(dir);  // each run's save turns the files' order round
    expectCleanRun(dir.run(login() + open + "pena{shot hits}{Esc}{Esc}"));
    auto shot = readShot(dir.shots() / "hits.png");
    TextCheck first =
        checkText(shot, overview::kSearchKeyX, overview::searchRowY(1), "022H1100", gfx::kYellow);
    EXPECT_GT(first.lit, 0);
    EXPECT_EQ(first.wrong, 0);
  }
  // "=" alone (F3's code without its 0) and F4 are not F3.
  expectCleanRun(dir.run(login() + "{shot plain}={F4}{shot after}{Esc}"));
  EXPECT_EQ(readShot(dir.shots() / "after.png"), readShot(dir.shots() / "plain.png"));
}

}  // namespace

namespace {

TEST(OrviFind, TheSearchOnTheCommandLine) {
  DataDir dir;
  writeFixture(dir);
  struct Case {
    std::string args;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {"find pe mu", 0,
       "Alumno  021H1001       Bego\u00F1a Pe\u00F1a Mu\u00F1oz                         "
       "Informatica Administrativa, sem. 3\n"
       "Alumno  021H1010       Ana Mu\u00F1oz Pe\u00F1a                            "
       "Informatica Administrativa, sem. 3\n"},
      // UTF-8 typed, accents and case not counting; a capital the data
      // files cannot hold still finds its plain letter.
      {"find 'PE\u00D1ALOZA'", 0,
       "Mentor  021H1001       Luis Pe\u00F1aloza D\u00EDaz                        "
       "Informatica Administrativa, sem. 5\n"},
      {"find '\u00C1NA'", 0,
       "Alumno  021H1010       Ana Mu\u00F1oz Pe\u00F1a                            "
       "Informatica Administrativa, sem. 3\n"},
      {"find 021H1001 --format csv", 0,
       "registro,clave,nombre,detalle\r\n"
       "Alumno,021H1001,Bego\u00F1a Pe\u00F1a Mu\u00F1oz,\"Informatica Administrativa, sem. 3\"\r\n"
       "Mentor,021H1001,Luis Pe\u00F1aloza D\u00EDaz,\"Informatica Administrativa, sem. 5\"\r\n"},
      {"find 021H1001 --register mentores --format csv", 0,
       "registro,clave,nombre,detalle\r\n"
       "Mentor,021H1001,Luis Pe\u00F1aloza D\u00EDaz,\"Informatica Administrativa, sem. 5\"\r\n"},
      {"find luna --register asesores", 1, ""},
      {"find luna", 0,
       "Tutor   PELJ800101AB1  Jos\u00E9 Pe\u00F1a Luna                            Ingenieria\n"},
      {"find nadie", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = orvi(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.exitCode == 1) {
      EXPECT_NE(r.err.find("no one matches"), std::string::npos) << r.err;
    }
  }
  // Nothing is written: the files are as the fixture left them.
  DataDir fresh;
  writeFixture(fresh);
  for (const char* f : {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat"}) {
    EXPECT_EQ(dir.read(f), fresh.read(f)) << f;
  }
}

TEST(OrviFind, ReadsBesideARunningProgramAsTheExportDoes) {
  DataDir dir;
  writeFixture(dir);
  const RunResult alone = orvi(dir, "find pena");
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  // flock(1) holds orvi.lock as a running program does: find reads anyway.
  const std::string lock = (dir.data() / "orvi.lock").string();
  RunResult r = runCommand(
      "flock -n " + lock + " " + ORVI_BINARY + " find pena --data-dir " + dir.data().string(),
      dir.root());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, alone.out);
}

}  // namespace

namespace {

// F1 on BUSCAR and ESTADISTICAS shows their own help box; any key closes it
// and the screen is as it was, the typed text kept.
TEST(Buscar, F1ShowsTheScreensOwnHelp) {
  DataDir dir;
  writeFixture(dir);
  expectCleanRun(dir.run(login() + "{F3}pe{shot before}{F1}{shot help}{Esc}{shot after}{Esc}" +
                         "{F5}{shot sbefore}{F1}{shot shelp}{Left}{shot safter}{Esc}{Esc}"));
  EXPECT_NE(readShot(dir.shots() / "help.png"), readShot(dir.shots() / "before.png"));
  EXPECT_EQ(readShot(dir.shots() / "after.png"), readShot(dir.shots() / "before.png"));
  EXPECT_NE(readShot(dir.shots() / "shelp.png"), readShot(dir.shots() / "sbefore.png"));
  EXPECT_EQ(readShot(dir.shots() / "safter.png"), readShot(dir.shots() / "sbefore.png"));
  // The two boxes are not the menus' box: they differ from each other.
  EXPECT_NE(readShot(dir.shots() / "help.png"), readShot(dir.shots() / "shelp.png"));
}

}  // namespace
