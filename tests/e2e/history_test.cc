// The history of changes through the real program: a scripted session in
// all four registers leaves one line per confirmed change (each changed
// field of a modification its own line), in order, with the chain intact;
// the import and the restore add theirs; orvi history selects by key,
// register and day, as text or CSV; --verify finds a tampered line; and
// `historial = N` keeps N months.
#include "store/history.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "support/keyed_records.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::records;

// The keys and names here feed the expected details below, such as "nombre: Beto -> BetoX". The
// records go straight to the register files, so seeding leaves no history line and the counts
// start at zero.
void writeSeed(const DataDir& d) {
  d.write("alumnos.dat", records<AlumnoRec>({{"981H2001", "Ana"}, {"981H2002", "Beto"}}));
  d.write("mentor.dat", records<MentorRec>({{"991H1001", "Dora"}, {"991H1002", "Eva"}}));
  d.write("tutor.dat", records<TutorRec>({{"GOMJ700512AB1", "Juan"}}));
  d.write("asesor.dat", records<AsesorRec>({{"MORA700101AB1", "Rosa"}}));
}

// The lines of every month file, oldest first, as their fields.
std::vector<store::HistoryLine> historyOf(const DataDir& d) {
  std::vector<store::HistoryLine> out;
  store::forEachHistoryLine((d.data() / "historial").string(), "",
                            [&](std::string_view line, const std::string&, std::size_t) {
                              store::HistoryLine l;
                              // A line that does not parse fails the test but is still pushed, so
                              // the lines after it keep their positions.
                              EXPECT_TRUE(store::parseHistoryLine(line, l)) << line;
                              out.push_back(l);
                            });
  return out;
}

// The time is left out because it depends on the run's day; tests that care check it themselves.
struct Want {
  std::string reg, key, operation, detail;
};
// The sizes are asserted first so that the loop cannot index past the end of `got`. A failed
// ASSERT returns from this helper only; the calling test goes on.
void expectLines(const std::vector<store::HistoryLine>& got, const std::vector<Want>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(got[i].reg, want[i].reg);
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_EQ(got[i].operation, want[i].operation);
    EXPECT_EQ(got[i].detail, want[i].detail);
  }
}

// From the bar on "Profesor" and back there.
const std::string kAlumnos = "{Right}", kAlumnosBack = "{Left}";
// The way back undoes the way in, since every step of a script starts with the bar on "Profesor".
// The tutores and asesores are reached from "Profesor" itself, so their callers pass an empty
// `back`.
const std::string kMentores = "{Right}{Right}", kMentoresBack = "{Left}{Left}";
const std::string kTutores = "{Enter}", kAsesores = "{Enter}{Down}";

// `key` is what is typed, not what is stored: a matricula goes through typedMatricula, and an RFC
// typed in lower case is stored in capitals. In the form {Up} from the first field lands on the
// button row, where Enter accepts.
std::string add(const std::string& open, const std::string& back, const std::string& key,
                const std::string& name) {
  return e2e::menuEntry(open, e2e::kAltas) + key + "{Enter}" + name + "{Up}{Enter}{Enter}{Esc}" +
         back;
}
std::string remove(const std::string& open, const std::string& back, const std::string& key) {
  return e2e::menuEntry(open, e2e::kBajas) + key + "{Enter}{Enter}{Enter}{Esc}" + back;
}
// Types `more` at the end of the name, then Aceptar.
std::string modify(const std::string& open, const std::string& back, const std::string& key,
                   const std::string& more) {
  return e2e::menuEntry(open, e2e::kModificaciones) + key + "{Enter}" + more + "{Up}{Enter}{Esc}" +
         back;
}

// The registers are interleaved on purpose: the lines must come in the order of the changes, not
// grouped by register.
TEST(History, ASessionInAllFourRegistersLeavesALinePerConfirmedChange) {
  DataDir d;
  writeSeed(d);
  const std::string m = e2e::typedMatricula("981H2002");
  // One login and one run carry all the steps, and later steps build on earlier ones:
  // OTRO720202IJ5 is added as Nora and then modified to NoraW.
  const std::string script =
      e2e::login() + add(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2004"), "Dani") +
      remove(kMentores, kMentoresBack, e2e::typedMatricula("991H1002")) +
      modify(kTutores, "", "gomj700512ab1", "Y") + add(kAsesores, "", "otro720202ij5", "Nora") +
      // Two fields changed, the form left with Esc, which keeps both.
      e2e::menuEntry(kAlumnos, e2e::kModificaciones) + m + "{Enter}X{Enter}{Bksp}Q{Esc}" +
      kAlumnosBack +
      // A form left with nothing changed is no change.
      e2e::menuEntry(kMentores, e2e::kModificaciones) + e2e::typedMatricula("991H1001") +
      "{Enter}{Esc}" + kMentoresBack + remove(kAsesores, "", "mora700101ab1") +
      remove(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2001")) +
      modify(kMentores, kMentoresBack, e2e::typedMatricula("991H1001"), "Z") +
      modify(kAsesores, "", "otro720202ij5", "W") + e2e::kQuit;
  e2e::expectCleanRun(d.run(script));
  const std::vector<store::HistoryLine> got = historyOf(d);
  // Ten lines from nine confirmed steps: the student with two changed fields gives two lines, the
  // untouched mentor form none. An empty old value leaves nothing between the colon's space and
  // the arrow, hence the two spaces before "-> Q".
  expectLines(got, {{"alumnos", "981H2004", "ALTAS", ""},
                    {"mentores", "991H1002", "BAJAS", ""},
                    {"tutores", "GOMJ700512AB1", "MODIFICACIONES", "nombre: Juan -> JuanY"},
                    {"asesores", "OTRO720202IJ5", "ALTAS", ""},
                    {"alumnos", "981H2002", "MODIFICACIONES", "nombre: Beto -> BetoX"},
                    {"alumnos", "981H2002", "MODIFICACIONES", "apellidoPaterno:  -> Q"},
                    {"asesores", "MORA700101AB1", "BAJAS", ""},
                    {"alumnos", "981H2001", "BAJAS", ""},
                    {"mentores", "991H1001", "MODIFICACIONES", "nombre: Dora -> DoraZ"},
                    {"asesores", "OTRO720202IJ5", "MODIFICACIONES", "nombre: Nora -> NoraW"}});
  // Eleven characters are the day and the space after it; the time of day is not compared here.
  for (const store::HistoryLine& l : got) EXPECT_EQ(l.time.substr(0, 11), "2002-03-05 ");
  EXPECT_TRUE(fs::exists(d.file("historial/2002-03.log")));
  const e2e::RunResult v = e2e::orvi(d, "history --verify");
  EXPECT_EQ(v.exitCode, 0) << v.err;
  EXPECT_EQ(v.out, "intact (10 lines)\n");
}

TEST(History, TheCommandSelectsByKeyRegisterAndDayAndWritesCsv) {
  DataDir d;
  writeSeed(d);
  e2e::expectCleanRun(d.run(e2e::login() +
                            modify(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2002"), "Z") +
                            e2e::kQuit));
  // The second session runs in the next month, so its lines belong to another month file. The
  // student's name is already BetoZ by then, and typing W makes it BetoZW.
  e2e::expectCleanRun(
      d.run(e2e::login() + modify(kTutores, "", "gomj700512ab1", "Y") +
                modify(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2002"), "W") + e2e::kQuit,
            "2002-04-10"));
  struct Case {
    std::string args;
    std::string out;
  };
  // A selection that finds nothing prints nothing and still exits with 0. Text lines end in \n,
  // CSV lines in \r\n after a header row.
  const std::vector<Case> cases = {
      {"history 981H2002",
       "2002-03-05 00:00:00  alumnos  981H2002  MODIFICACIONES  nombre: Beto -> BetoZ\n"
       "2002-04-10 00:00:00  alumnos  981H2002  MODIFICACIONES  nombre: BetoZ -> BetoZW\n"},
      {"history --register tutores",
       "2002-04-10 00:00:00  tutores  GOMJ700512AB1  MODIFICACIONES  nombre: Juan -> JuanY\n"},
      {"history 981H2002 --since 2002-04-01",
       "2002-04-10 00:00:00  alumnos  981H2002  MODIFICACIONES  nombre: BetoZ -> BetoZW\n"},
      {"history --since 2002-04-11", ""},
      {"history NOSUCHKEY", ""},
      {"history 981H2002 --format csv",
       "time,register,key,operation,detail\r\n"
       "2002-03-05 00:00:00,alumnos,981H2002,MODIFICACIONES,nombre: Beto -> BetoZ\r\n"
       "2002-04-10 00:00:00,alumnos,981H2002,MODIFICACIONES,nombre: BetoZ -> BetoZW\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const e2e::RunResult r = e2e::orvi(d, c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // There is no month 13: a bad date is an error with its own exit code, not an empty selection.
  const e2e::RunResult bad = e2e::orvi(d, "history --since 2002-13-01");
  EXPECT_EQ(bad.exitCode, 2);
  // The chain runs on across the months.
  EXPECT_EQ(e2e::orvi(d, "history --verify").out, "intact (3 lines)\n");
}

TEST(History, VerifyNamesTheFirstLineThatNoLongerFits) {
  DataDir d;
  writeSeed(d);
  e2e::expectCleanRun(
      d.run(e2e::login() + add(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2004"), "Dani") +
            add(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2005"), "Elsa") +
            add(kAlumnos, kAlumnosBack, e2e::typedMatricula("981H2006"), "Fito") + e2e::kQuit));
  std::string log = d.read("historial/2002-03.log");
  // Someone makes Dani's line say Elsa's key.
  const std::size_t at = log.find("981H2004");
  ASSERT_NE(at, std::string::npos);
  // The new key is as long as the old one, so only the content of the line changes, not its length
  // or the place of the lines after it.
  log.replace(at, 8, "981H2009");
  d.write("historial/2002-03.log", log);
  const e2e::RunResult r = e2e::orvi(d, "history --verify");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind("historial/2002-03.log:2: ", 0), 0u) << r.out;
}

TEST(History, TheImportWritesALinePerRow) {
  DataDir d;
  writeSeed(d);
  // The export's rows with new keys, in the order the file has them.
  std::string csv = e2e::orvi(d, "export alumnos").out;
  // Both seed keys share the prefix 981H200, and the search from first + 1 finds the second. If
  // there were none at all, npos + 1 wraps to 0 and that search fails too, so asserting `second`
  // covers both.
  const std::size_t first = csv.find("981H200"), second = csv.find("981H200", first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string firstKey = csv.substr(first, 8), secondKey = csv.substr(second, 8);
  // Seven characters replace seven, so `second` still points at its key. 981H2001 becomes
  // 981H2011, which the register does not have yet.
  csv.replace(first, 7, "981H201");
  csv.replace(second, 7, "981H201");
  e2e::writeFile(d.root() / "nuevos.csv", csv);
  const e2e::RunResult r = e2e::orvi(d, "import alumnos " + (d.root() / "nuevos.csv").string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Only the last digit of each old key survives, so the expected keys follow the export's own row
  // order, whatever it is.
  expectLines(historyOf(d), {{"alumnos", "981H201" + firstKey.substr(7), "IMPORTACION", ""},
                             {"alumnos", "981H201" + secondKey.substr(7), "IMPORTACION", ""}});
  EXPECT_FALSE(fs::exists(d.file("historial/.pending")));
  EXPECT_EQ(e2e::orvi(d, "history --verify").exitCode, 0);
  // A dry run adds nothing.
  csv.replace(csv.find("981H201"), 8, "981H2021");
  // The first key no longer contains 981H201 after its replacement, so the same search now finds
  // the other row's key.
  csv.replace(csv.find("981H201"), 8, "981H2022");
  e2e::writeFile(d.root() / "otro.csv", csv);
  const e2e::RunResult dry =
      e2e::orvi(d, "import alumnos --dry-run " + (d.root() / "otro.csv").string());
  // Exit code 0 shows that the rows were acceptable, so the unchanged count below comes from the
  // dry run and not from a refusal.
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(historyOf(d).size(), 2u);
}

// The file names only the key and two columns. The key picks the existing record and gets no line
// of its own; each of the other two differs from the seed and gets one.
TEST(History, AnUpdatingImportWritesALinePerChangedField) {
  DataDir d;
  writeSeed(d);
  e2e::writeFile(d.root() / "cambios.csv", "matricula,nombre,semestre\r\n981H2002,Roberto,3\r\n");
  const e2e::RunResult r =
      e2e::orvi(d, "import alumnos --update " + (d.root() / "cambios.csv").string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectLines(historyOf(d), {{"alumnos", "981H2002", "IMPORTACION", "nombre: Beto -> Roberto"},
                             {"alumnos", "981H2002", "IMPORTACION", "semestre:  -> 3"}});
  EXPECT_EQ(e2e::orvi(d, "history --verify").exitCode, 0);
}

TEST(History, TheSettingKeepsTheLastMonths) {
  DataDir d;
  writeSeed(d);
  fs::create_directories(d.data() / "historial");
  // Empty files will do, as only the month in the name is looked at below.
  for (const char* m : {"2001-12", "2002-01", "2002-02"}) {
    d.write(std::string("historial/") + m + ".log", "");
  }
  d.write("orvi.conf", d.read("orvi.conf") + "historial = 1\n");
  // Logging in and leaving is enough to drop old months; with no change made, no file for 2002-03
  // appears either.
  e2e::expectCleanRun(d.run(e2e::login() + e2e::kQuit));
  // The run's day is in March 2002, and a setting of 1 keeps February beside the current month;
  // January and December go.
  EXPECT_EQ(store::historyMonths((d.data() / "historial").string()),
            (std::vector<std::string>{"2002-02"}));
  // The file now holds both `historial` lines, and the valid earlier one does not save the start
  // from being refused.
  d.write("orvi.conf", d.read("orvi.conf") + "historial = many\n");
  EXPECT_EQ(d.run(e2e::login() + e2e::kQuit).exitCode, 2);
}

}  // namespace
