// Key-script scenarios of the two teacher registers through the real program:
// adding (with the rule that a teacher stands in one register only),
// deleting, modifying, looking up, the listing pages and the printout,
// checked on tutor.dat, asesor.dat, LPT1.txt and screenshots.
#include "profesores/profesores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "ui/listing.h"

namespace {

// ---- Registers, records and files ------------------------------------------

struct Teacher {
  // The fields hold the text just as it is stored, blanks included: an untouched date can be "" or
  // eight blanks, and a half-typed one is "01/02/  ". The comparison below tells these apart.
  std::string rfc, nombre, formacion, fecha;
  bool operator==(const Teacher&) const = default;
};
// GoogleTest prints a mismatch through this operator. The bars between the fields make trailing
// blanks visible, so an empty date and one of eight blanks look different in a failure.
std::ostream& operator<<(std::ostream& o, const Teacher& t) {
  return o << "{" << t.rfc << "|" << t.nombre << "|" << t.formacion << "|" << t.fecha << "}";
}

// One of the two registers: its file, its record size and its place in the
// Profesor drop-down.
struct Reg {
  const char* name;
  const char* file;
  // Must be the size of the record type that `advisor` selects: expectFile checks the file's
  // length against this number but picks the type to read by the flag.
  std::size_t size;
  bool advisor;
};
constexpr Reg kTutores = {"tutores", "tutor.dat", sizeof(TutorRec), false};
constexpr Reg kAsesores = {"asesores", "asesor.dat", sizeof(AsesorRec), true};
const Reg& otherOf(const Reg& r) {
  return r.advisor ? kTutores : kAsesores;
}

template <typename Rec>
Rec toRec(const Teacher& t) {
  // Value-initialised, so the members not assigned below don't carry leftover stack bytes into the
  // file. The links are among them, and teachersIn expects those to be zero when the program has
  // saved the file.
  Rec r{};
  r.rfc.assign(t.rfc);
  r.nombre.assign(t.nombre);
  r.formacionProfesional.assign(t.formacion);
  r.fechaIngreso.assign(t.fecha);
  return r;
}
template <typename Rec>
std::string bytesOf(const std::vector<Teacher>& ts) {
  return e2e::recordFile(ts, toRec<Rec>);
}
// Turns the run-time flag into one of two compile-time record types. expectFile makes the same
// choice when it reads, and the two must agree or the fields would be read at the wrong offsets.
std::string fileOf(const Reg& reg, const std::vector<Teacher>& ts) {
  return reg.advisor ? bytesOf<AsesorRec>(ts) : bytesOf<TutorRec>(ts);
}

template <typename Rec>
std::vector<Teacher> teachersIn(const std::string& bytes) {
  std::vector<Teacher> out;
  // The integer division drops a partial record at the end without a word, which is why expectFile
  // checks the remainder before it calls this.
  for (std::size_t i = 0; i < bytes.size() / sizeof(Rec); ++i) {
    const Rec r = e2e::recordAt<Rec>(bytes, i);
    out.push_back(
        {r.rfc.str(), r.nombre.str(), r.formacionProfesional.str(), r.fechaIngreso.str()});
    // Reading a file also checks its links, so a record saved with a nonzero link fails the test
    // even when its four texts match.
    e2e::expectZeroLinks<Rec>(bytes, i);
  }
  return out;
}

// The register's file, record by record, in file order.
void expectFile(const e2e::DataDir& dir, const Reg& reg, const std::vector<Teacher>& want) {
  const std::string bytes = dir.read(reg.file);
  // A file of zero bytes passes as a register with no records. A failed assertion leaves only this
  // function, so the caller's loop still runs its remaining cases.
  ASSERT_EQ(bytes.size() % reg.size, 0u) << reg.file;
  const std::vector<Teacher> got =
      reg.advisor ? teachersIn<AsesorRec>(bytes) : teachersIn<TutorRec>(bytes);
  // The comparison is by position, so the expected list must give the order of the save and not
  // just the right set of teachers.
  EXPECT_EQ(got, want) << reg.file;
}

// ---- Scripts ---------------------------------------------------------------

// The registers' shared script, file and screenshot helpers.
using namespace e2e;
// Each script here is this login, the keys under test and then kQuit. The keys in between must
// therefore start from the bar and bring the program back to it, or kQuit would be typed into some
// other screen.
const std::string kLogin = e2e::login();

// From the bar on "Profesor" (where it opens and where an operation returns
// to): the register's five-entry drop-down, then entry n.
std::string open(const Reg& reg, int n) {
  // The tutors' entry is the first one after Enter; the advisors' needs one Down more. The rest of
  // the path is the same for both registers, so one table of cases can serve the two.
  return e2e::menuEntry(reg.advisor ? "{Enter}{Down}" : "{Enter}", n);
}

const Teacher kA = {"GOMJ700512AB1", "Juan Gomez", "Matematicas", "01/02/03"};
// Eight blanks is what the date becomes when its field is entered and left with Enter at once. kC
// has "" instead, the value of a date field that was not visited.
const Teacher kB = {"LOPM650101XX9", "Maria Lopez", "Fisica", "        "};
const Teacher kC = {"RUIZ801231Z00", "", "Quimica", ""};
const Teacher kNew = {"PERA750615KL3", "", "", ""};  // as added with Up from the name

// ---- Adding ----------------------------------------------------------------

struct AltasCase {
  const char* name;
  // Each of these lists has at most one record in the cases below. With more, the expected lists
  // would have to allow for the reversal that a load and a save bring about.
  std::vector<Teacher> own, other;  // the two files at the start
  std::string keys;                 // typed inside ALTAS; the screen is left at the end
  std::vector<Teacher> after;       // the own file at the end
};

// Each case runs on both registers, with the roles of own and other register swapped the second
// time, so the rule of one register per teacher is checked in both directions.
TEST(ProfesoresE2E, AltasCases) {
  // The expected records have this R.F.C. in capitals, so the cases that store it also check the
  // conversion.
  const std::string newRfc = "pera750615kl3";  // typed in lower case
  // Storing takes two Enters, one on Aceptar and one more before the next prompt; Cancelar takes
  // one. In the first case the refused 9 turns "Matema9ticas" into "Matematicas", 010203 gains its
  // slashes, and 26 N and 31 F are cut to 25 and 30. The teacher added second is expected first,
  // since the save writes the list from its end. A date begun but not finished is filled up to
  // eight characters: 0102 gives "01/02/" and two blanks, 010 gives "01/0" and four.
  const AltasCase cases[] = {
      {"complete, over the limits: 25 letters of name, 30 of training; digits refused",
       {},
       {},
       "gomj700512ab1{Enter}Juan Gomez{Enter}Matema9ticas{Enter}010203{Enter}{Enter}{Enter}" +
           newRfc + "{Enter}" + std::string(26, 'N') + "{Enter}" + std::string(31, 'F') +
           "{Up}{Up}{Enter}{Enter}{Esc}",
       {{"PERA750615KL3", std::string(25, 'N'), std::string(30, 'F'), ""}, kA}},
      {"Tab and Shift+Tab move to the next and the previous field, also from the date",
       {},
       {},
       newRfc + "{Enter}Ana{Tab}Fisica{Shift+Tab}X{Tab}{Tab}0102{Tab}{Enter}{Enter}{Esc}",
       {{"PERA750615KL3", "AnaX", "Fisica", "01/02/  "}}},
      {"Up from the name straight to Aceptar: empty training and date",
       {},
       {},
       newRfc + "{Enter}{Up}{Enter}{Enter}{Esc}",
       {kNew}},
      {"date left with Enter at once: eight blanks; typed to the month's first digit: four more",
       {},
       {},
       newRfc + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}" + "gomj700512ab1{Enter}{Down}{Down}" +
           "010{Enter}{Enter}{Enter}{Esc}",
       {{"GOMJ700512AB1", "", "", "01/0    "}, {"PERA750615KL3", "", "", "        "}}},
      {"incomplete with Enter: message 5, then the first letter typed counts",
       {},
       {},
       "pera7506{Enter}{Enter}" + newRfc + "{Enter}{Up}{Enter}{Enter}{Esc}",
       {kNew}},
      {"incomplete with Esc leaves", {}, {}, "pera75{Esc}", {}},
      {"duplicate: message 4, next cycle", {kA}, {}, "gomj700512ab1{Enter}{Enter}{Esc}", {kA}},
      {"duplicate ended with Esc: message 4, then leaves",
       {kA},
       {},
       "gomj700512ab1{Esc}{Enter}",
       {kA}},
      {"in the other register: message, nothing added",
       {},
       {kA},
       "gomj700512ab1{Enter}{Enter}" + newRfc + "{Enter}{Up}{Enter}{Enter}{Esc}",
       {kNew}},
      {"in the other register, ended with Esc: message, then leaves",
       {},
       {kA},
       "gomj700512ab1{Esc}{Enter}",
       {}},
      {"complete R.F.C. ended with Esc goes on to the name",
       {},
       {},
       newRfc + "{Esc}Ana{Up}{Enter}{Enter}{Esc}",
       {{"PERA750615KL3", "Ana", "", ""}}},
      {"Left and Right keep the name field",
       {},
       {},
       newRfc + "{Enter}Ab{Left}c{Right}d{Up}{Enter}{Enter}{Esc}",
       {{"PERA750615KL3", "Abcd", "", ""}}},
      {"M moves to Cancelar: the typed record is dropped, an empty form follows",
       {},
       {},
       newRfc + "{Enter}Ana{Up}M{Enter}" + "gomj700512ab1{Enter}{Up}{Enter}{Enter}{Esc}",
       {{"GOMJ700512AB1", "", "", ""}}},
      {"Salir leaves, nothing stored", {}, {}, newRfc + "{Enter}Ana{Up}{Left}{Enter}", {}},
      {"Esc in the middle of a field drops the record", {}, {}, newRfc + "{Enter}Ana{Esc}", {}},
      {"row visited, left with Up: Enter at the end of the date stores at once",
       {},
       {},
       newRfc + "{Enter}{Up}{Up}010203{Enter}{Enter}{Esc}",
       {{"PERA750615KL3", "", "", "01/02/03"}}},
      {"P leaves the add row like Down; Enter in the name then stores",
       {},
       {},
       newRfc + "{Enter}{Up}PEva{Enter}{Enter}{Esc}",
       {{"PERA750615KL3", "Eva", "", ""}}},
  };
  for (const Reg* reg : {&kTutores, &kAsesores}) {
    for (const AltasCase& c : cases) {
      SCOPED_TRACE(std::string(reg->name) + ": " + c.name);
      // A new directory for each case and register, so records saved by one run can't turn up as
      // duplicates in the next.
      e2e::DataDir dir;
      dir.write(reg->file, fileOf(*reg, c.own));
      // The other register's file has to be there before the program starts, because the cases
      // about a teacher who stands in the other register depend on its records being loaded.
      dir.write(otherOf(*reg).file, fileOf(otherOf(*reg), c.other));
      auto r = dir.run(kLogin + open(*reg, kAltas) + c.keys + kQuit);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      expectFile(dir, *reg, c.after);
      // The ordinary end saves the other register too, so this shows that refusing or adding a
      // teacher here leaves that file's records as they were.
      expectFile(dir, otherOf(*reg), c.other);
    }
  }
}

// The other cases read the name back through the record type. This one looks at the raw bytes, so
// it would also notice a change in the layout that writing and reading shared.
TEST(ProfesoresE2E, AdvisorNameOf25FillsHalfItsField) {
  e2e::DataDir dir;
  auto r = dir.run(kLogin + open(kAsesores, kAltas) + "pera750615kl3{Enter}" +
                   std::string(25, 'a') + "{Up}{Enter}{Enter}{Esc}" + kQuit);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = dir.read("asesor.dat");
  ASSERT_EQ(bytes.size(), sizeof(AsesorRec));
  // The field begins with a length byte and the letters follow it, hence the offset of one in the
  // next check. That check also shows that a name keeps its small letters, unlike the R.F.C.
  EXPECT_EQ(bytes[offsetof(AsesorRec, nombre)], 25);
  EXPECT_EQ(bytes.substr(offsetof(AsesorRec, nombre) + 1, 25), std::string(25, 'a'));
}

// ---- Deleting, modifying, looking up ------------------------------------------

struct StoredCase {
  const char* name;
  // Set only where the two registers behave differently: Salir in the deletion screen prompts
  // again for tutors but leaves for advisors.
  const Reg* reg;  // nullptr: both registers
  std::vector<Teacher> before;
  // An entry is written as a mark, "<1>" for deleting, "<2>" for modifying and "<3>" for looking
  // up, because the keys that reach it depend on the register.
  std::string keys;  // from the bar: the entry and what is typed in the screen
  std::vector<Teacher> after;
};

void runStoredCases(const std::vector<StoredCase>& cases) {
  for (const StoredCase& c : cases) {
    for (const Reg* reg : {&kTutores, &kAsesores}) {
      if (c.reg != nullptr && c.reg != reg) continue;
      SCOPED_TRACE(std::string(reg->name) + ": " + c.name);
      e2e::DataDir dir;
      // Only the register under test gets a file; the other one starts with none.
      dir.write(reg->file, fileOf(*reg, c.before));
      // The entry number is resolved per register.
      std::string keys = c.keys;
      for (int n = 0; n < 5; ++n) {
        const std::string mark = "<" + std::to_string(n) + ">";
        // The search starts again from the front after each replacement, so a mark may stand in a
        // script more than once, as in the advisors' Salir case. The text put in must not contain
        // the mark itself, or the loop would not end.
        for (std::size_t at; (at = keys.find(mark)) != std::string::npos;)
          keys.replace(at, mark.size(), open(*reg, n));
      }
      auto r = dir.run(kLogin + keys + kQuit);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      expectFile(dir, *reg, c.after);
    }
  }
}

TEST(ProfesoresE2E, BajasCases) {
  // A file a, b, c loads as the list a, b, c (last c); a save writes it last first.
  const std::string a = "gomj700512ab1", b = "lopm650101xx9", c = "ruiz801231z00";
  // With a, b, c loaded, deleting a leaves b, c, and the save writes kC, kB. A deletion takes
  // three Enters: one ends the R.F.C., one is Aceptar and one goes on to the next prompt. An
  // R.F.C. that is not found keeps this screen open even when ended with Esc, whereas modifying
  // and looking up then leave. After Salir the tutors' script simply types the next R.F.C.; the
  // advisors' script has to open the entry again.
  runStoredCases({
      {"first", nullptr, {kA, kB, kC}, "<1>" + a + "{Enter}{Enter}{Enter}{Esc}", {kC, kB}},
      {"middle", nullptr, {kA, kB, kC}, "<1>" + b + "{Enter}{Enter}{Enter}{Esc}", {kC, kA}},
      {"last", nullptr, {kA, kB, kC}, "<1>" + c + "{Enter}{Enter}{Enter}{Esc}", {kB, kA}},
      {"only", nullptr, {kA}, "<1>" + a + "{Enter}{Enter}{Enter}{Esc}", {}},
      {"Cancelar keeps it", nullptr, {kA, kB}, "<1>" + a + "{Enter}{Right}{Enter}{Esc}", {kB, kA}},
      {"Esc in the confirm row leaves and keeps it",
       nullptr,
       {kA},
       "<1>" + a + "{Enter}{Esc}",
       {kA}},
      {"H and P do nothing in the confirm row",
       nullptr,
       {kA},
       "<1>" + a + "{Enter}HP{Enter}{Enter}{Esc}",
       {}},
      {"not found (also with Esc): message 7, and the next prompt takes the first letter",
       nullptr,
       {kA},
       "<1>" + b + "{Esc}{Enter}" + a + "{Enter}{Enter}{Enter}{Esc}",
       {}},
      {"tutors: Salir keeps the record and prompts again; two deleted in one visit",
       &kTutores,
       {kA, kB, kC},
       "<1>" + a + "{Enter}{Left}{Enter}" + b + "{Enter}{Enter}{Enter}" + c +
           "{Enter}{Enter}{Enter}{Esc}",
       {kA}},
      {"advisors: Salir leaves and keeps the record",
       &kAsesores,
       {kA, kB},
       "<1>" + a + "{Enter}{Left}{Enter}" + "<1>" + b + "{Enter}{Enter}{Enter}{Esc}",
       {kA}},
  });
}

TEST(ProfesoresE2E, ModificacionesCases) {
  const std::string a = "gomj700512ab1", b = "lopm650101xx9";
  // Leaves the cursor at the end of the name, so a letter typed next is appended and Backspace
  // removes the last one.
  const std::string findA = "<2>" + a + "{Enter}";
  // Edits go into the record as they are typed: Esc keeps them, and Aceptar only ends the cycle,
  // with a single Enter. Two Backspaces and an X turn "Matematicas" into "MatematicX"; two
  // Backspaces on "01/02/03" leave "01/02/", and 99 completes it. The button row remembers its
  // focus, so after Up, Right and Down an Enter in the name acts as Salir.
  runStoredCases({
      {"Enter through every field and Aceptar changes nothing",
       nullptr,
       {kA},
       findA + repeat("{Enter}", 4) + "{Esc}",
       {kA}},
      {"new name, then Esc in the middle of the training: both kept",
       nullptr,
       {kA},
       findA + "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}Ruiz{Enter}{Bksp}{Bksp}X{Esc}",
       {{kA.rfc, "Juan Ruiz", "MatematicX", kA.fecha}}},
      {"stored date: Backspace twice, new year digits",
       nullptr,
       {kA},
       findA + "{Down}{Down}{Bksp}{Bksp}99{Esc}",
       {{kA.rfc, kA.nombre, kA.formacion, "01/02/99"}}},
      {"Aceptar ends the cycle with the changes kept; Salir leaves",
       nullptr,
       {kA, kB},
       findA + "Y{Up}{Enter}" + b + "{Enter}Z{Up}{Right}{Enter}",
       {{kB.rfc, kB.nombre + "Z", kB.formacion, kB.fecha},
        {kA.rfc, kA.nombre + "Y", kA.formacion, kA.fecha}}},
      {"row visited with Salir focused: Enter in the name then leaves",
       nullptr,
       {kA},
       findA + "{Up}{Right}{Down}Q{Enter}",
       {{kA.rfc, kA.nombre + "Q", kA.formacion, kA.fecha}}},
      {"not found: message 7, next cycle",
       nullptr,
       {kA},
       "<2>" + b + "{Enter}{Enter}" + a + "{Enter}W{Esc}",
       {{kA.rfc, kA.nombre + "W", kA.formacion, kA.fecha}}},
      {"not found, ended with Esc: message 7, then leaves",
       nullptr,
       {kA},
       "<2>" + b + "{Esc}{Enter}",
       {kA}},
      {"incomplete: message 5, next cycle",
       nullptr,
       {kA},
       "<2>gomj7{Enter}{Enter}" + a + "{Enter}V{Esc}",
       {{kA.rfc, kA.nombre + "V", kA.formacion, kA.fecha}}},
  });
}

TEST(ProfesoresE2E, ConsultasChangesNothing) {
  const std::string a = "gomj700512ab1", b = "lopm650101xx9";
  // The expected kB, kA is the reversal made by loading and saving, not an effect of the lookup:
  // the fields themselves must come back unchanged.
  runStoredCases({
      {"Aceptar goes on; M then Enter is Salir",
       nullptr,
       {kA, kB},
       "<3>" + a + "{Enter}{Enter}" + b + "{Enter}M{Enter}",
       {kB, kA}},
      {"not found: message 7; with Esc it leaves",
       nullptr,
       {kA},
       "<3>" + b + "{Enter}{Enter}" + b + "{Esc}{Enter}",
       {kA}},
  });
}

// ---- Listing, printing -------------------------------------------------------

std::string printed(const Teacher& t) {
  // An empty field still prints its label, so each teacher takes five lines whatever was filled
  // in: four with text and a blank one.
  return "R.F.C.: " + t.rfc + "\r\nNombre: " + t.nombre + "\r\nFormacion Prof.: " + t.formacion +
         "\r\nFecha Ing. U.: " + t.fecha + "\r\n\r\n";
}

TEST(ProfesoresE2E, PrintoutHasFiveLinesEachLastAddedFirst) {
  for (const Reg* reg : {&kTutores, &kAsesores}) {
    SCOPED_TRACE(reg->name);
    e2e::DataDir dir;
    dir.write(reg->file, fileOf(*reg, {kA, kB}));
    // Added now, so it comes first. PgDn on the only page shows message 11;
    // then Imprimir prints the whole register once.
    auto r =
        dir.run(kLogin + open(*reg, kAltas) + "pera750615kl3{Enter}Eva{Up}{Enter}{Enter}{Esc}" +
                open(*reg, kListado) + "{PgDn}{Enter}{Right}{Enter}{Enter}{Esc}" + kQuit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole file is compared, so a second copy or a stray line fails. The list is kA, kB and
    // then the new teacher, and it is printed from the end; the eight blanks of kB's date are
    // printed as they stand.
    EXPECT_EQ(dir.read(e2e::kPrinterFile),
              printed({"PERA750615KL3", "Eva", "", ""}) + printed(kB) + printed(kA));
  }
}

// Pixels where `text`, drawn alone in the small font at size 4, lights the
// screen but the shot does not show `colour`; -1 when the text lights none.
long misses(const std::vector<uint8_t>& shot, int x, int y, std::string_view text, uint8_t colour) {
  const e2e::TextCheck c = e2e::checkText(shot, x, y, text, colour);
  // Without the -1, a text that lights no pixel would have no wrong ones either and would pass.
  // The callers expect exactly 0.
  return c.lit == 0 ? -1 : c.wrong;
}

TEST(ProfesoresE2E, ListingPagesOfTwentyTwo) {
  std::vector<Teacher> many;
  // Starting the numbers at 10 keeps them at two digits up to 31, so each R.F.C. has its 13
  // characters and each date its eight. A page shows 21 rows, so 22 records are the fewest that
  // need a second page.
  for (int i = 0; i < 22; ++i) {
    many.push_back({"ABCD7001" + std::to_string(10 + i) + "XYZ", "Nombre" + std::to_string(i), "F",
                    "01/01/" + std::to_string(10 + i)});
  }
  e2e::DataDir dir;
  dir.write(kAsesores.file, fileOf(kAsesores, many));
  // PgUp on the first page and PgDn on the last bring up a message that waits for a key; the Enter
  // after each one closes it before the next page key.
  auto r = dir.run(kLogin + open(kAsesores, kListado) +
                   "{shot p1}{PgUp}{shot start}{Enter}{PgDn}{shot p2}{PgDn}{Enter}{PgUp}{shot back}"
                   "{Esc}" +
                   kQuit);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The checks below draw the expected text in this process to compare it with the shots, so
  // graphics must be set up here as well.
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  // The listing saves the loaded list last first: row 1 of page 1 is record
  // 21 of the file as written here, and page 2 holds record 0 alone.
  struct Page {
    const char* shot;
    int firstRecord, rows;
  } pages[] = {{"p1", 21, 21}, {"p2", 0, 1}, {"back", 21, 21}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.shot);
    const std::vector<uint8_t> s = e2e::readShot(dir.shots() / (std::string(p.shot) + ".png"));
    // The shots are indexed by y * width + x further down, so a shot of another size must stop the
    // test here.
    ASSERT_EQ(s.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    for (int row = 1; row <= p.rows; ++row) {
      // Rows count down through the vector: on the first page row 1 is record 21 and row 21 is
      // record 1, which leaves record 0 for the second page.
      const Teacher& t = many[static_cast<std::size_t>(p.firstRecord - (row - 1))];
      // The height comes from the program's own layout, while the three column positions below are
      // fixed numbers: moving a column in the listing means changing them here.
      const int y = ui::listingRowY(profesores::listadoLayout(), row);
      EXPECT_EQ(misses(s, 25, y, t.rfc, gfx::kLightGreen), 0) << "row " << row;
      EXPECT_EQ(misses(s, 123, y, t.nombre, gfx::kWhite), 0) << "row " << row;
      EXPECT_EQ(misses(s, 423, y, t.fecha, gfx::kWhite), 0) << "row " << row;
    }
    // Nothing under the panel left of the buttons on a page of one row.
    if (p.rows == 1) {
      // Counting the differing pixels, rather than stopping at the first, lets a failure show how
      // much of the page before was left behind.
      long other = 0;
      for (int y = 381; y <= 419; ++y)
        for (int x = 11; x < 478; ++x) other += s[y * gfx::kWidth + x] != gfx::kLightGrey;
      EXPECT_EQ(other, 0);
    }
  }
  // Message 10 over the first page leaves it as it was: the shot under the
  // message shows row 1 still.
  const std::vector<uint8_t> start = e2e::readShot(dir.shots() / "start.png");
  ASSERT_EQ(start.size(), std::size_t(gfx::kWidth * gfx::kHeight));
  // Row 20 holds record 21 - 19 = 2, by the same count as in the loop above.
  EXPECT_EQ(misses(start, 25, ui::listingRowY(profesores::listadoLayout(), 20), many[21 - 19].rfc,
                   gfx::kLightGreen),
            0);
}

TEST(ProfesoresE2E, OddBytesFromElsewhereGoThroughEveryScreen) {
  for (const Reg* reg : {&kTutores, &kAsesores}) {
    SCOPED_TRACE(reg->name);
    // Length bytes above their capacities and bytes of every kind; the first
    // record keeps a well-formed R.F.C. with 0xFF everywhere else.
    const std::string bytes = e2e::oddRecords(reg->size, "\x0dGOMJ700512AB1", 4321);
    e2e::DataDir dir;
    dir.write(reg->file, bytes);
    const std::string find = "gomj700512ab1{Enter}";
    auto r =
        dir.run(kLogin + open(*reg, kConsultas) + find + "{Esc}" + open(*reg, kListado) +
                "{Right}{Enter}{Enter}{PgDn}{Enter}{Esc}" + open(*reg, kModificaciones) + find +
                "x{Enter}y{Enter}{Bksp}1{Enter}{Enter}{Esc}" + open(*reg, kAltas) + find +
                "{Enter}{Esc}" + open(*reg, kBajas) + find + "{Enter}{Enter}{Esc}" + kQuit);
    e2e::expectCleanRun(r);
    // The file starts with three records. The printout is made while all three are there, which
    // gives three times five lines, and the deletion then leaves two.
    EXPECT_EQ(dir.read(reg->file).size(), 2 * reg->size);
    EXPECT_EQ(e2e::printedLines(dir.read(e2e::kPrinterFile)), 3u * 5);
  }
}

}  // namespace
