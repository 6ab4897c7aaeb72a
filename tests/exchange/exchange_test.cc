// orvi export and orvi import, run as a user runs them: data files made by
// the test, then the files, standard output and standard error looked at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "alumnos/alumno_fields.h"
#include "exchange/register_table.h"
#include "mentores/mentor_fields.h"
#include "profesores/profesor_fields.h"
#include "support/e2e_registers.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::orvi;

// Builds register files in memory, puts them in a temporary data directory, runs the export and
// import subcommands on them and checks exit codes, messages and stored bytes. The record builders
// and fileOf make the input of exports; alumnoRow makes CSV text for imports. Files written by an
// import are read back as records, and the round trip joins both directions by comparing field by
// field. Setting lines and data files must be in place before the command runs, since each run is
// a separate process that sees just what is on disk. Exit code 1 stands here for refused content,
// 2 for a held lock or a wrong command line.
const std::string kOrvi = ORVI_BINARY;

// A student with Spanish letters in one-byte codes and values chosen to show up in an export: the
// semester "05" must keep its zero, the choice 0 has no label, and planesInmediatos stays empty to
// give an empty cell. The CSV test spells out the resulting row, so a change to any value here
// must be made there too.
AlumnoRec alumno(const char* matricula, const char* nombre, uint8_t sexo) {
  AlumnoRec r{};
  r.matricula.assign(matricula);
  r.nombre.assign(nombre);
  r.apellidoPaterno.assign("Mu\xA4oz");  // Munoz with n tilde
  // The literal is split because a hex escape takes in every hex digit after it: "\xA4ez" would
  // run on into the e and no longer be one byte. The name above needs no split, as o is not a hex
  // digit.
  r.apellidoMaterno.assign(
      "N\xA3\xA4"
      "ez");
  r.semestre.assign("05");
  r.grupo.assign("B");
  r.sexo = sexo;
  r.nivelSocioeconomico = 3;
  r.estadoCivil = 0;
  r.trabaja = 2;
  r.escolaridad = 4;
  r.otrosEstudios.assign("Ingl\x82s");
  r.domicilioActual.assign(
      "Av. Pe\xA4"
      "a 12-B");
  r.personasConQueVive.assign("4");
  r.actitudFamiliar.assign("Buena");
  r.metasEnLaVida.assign("Ser ingeniera");
  r.planesInmediatos.assign("");
  r.tutor.assign(
      "Jos\x82 Mar\xA1"
      "a");
  r.apellidosTutor.assign(
      "Ram\xA1rez G\x81"
      "ell \xA5"
      "u\x90\x9A");
  return r;
}

// A mentor record; an empty nombre is allowed, and the round trip uses one to show that an empty
// text survives. The record starts zeroed, so what is not assigned is empty.
MentorRec mentor(const char* matricula, const char* nombre) {
  MentorRec r{};
  r.matricula.assign(matricula);
  r.nombre.assign(nombre);
  r.apellidoPaterno.assign(
      "Pe\xA4"
      "a");
  r.semestre.assign("7");
  r.grupo.assign("A");
  r.atencion.assign("Lunes");
  r.carreraListado.assign("ISC");
  return r;
}

// Serves TutorRec and AsesorRec alike, which both have the four fields set here. The date is
// stored as given, without a check, so that a test can also store a half-typed one such as "12/0
// ".
template <typename Rec>
Rec teacher(const char* rfc, const char* nombre, const char* fecha) {
  Rec r{};
  r.rfc.assign(rfc);
  r.nombre.assign(nombre);
  r.formacionProfesional.assign(
      "Ingenier\xA1"
      "a");
  r.fechaIngreso.assign(fecha);
  return r;
}

// The bytes of a data file holding recs in the order given: the first element is record 0. The
// records are ready-made, so the conversion handed to recordFile returns each one as it is.
template <typename Rec>
std::string fileOf(const std::vector<Rec>& recs) {
  return e2e::recordFile(recs, [](const Rec& r) { return r; });
}

// Adds the setting at the end of the orvi.conf that is already there, keeping its other lines.
// Call it once, before the run that should see it: a second call would add a second letters line,
// not replace the first.
void setLetters(const DataDir& d, const char* value) {
  e2e::writeFile(d.file("orvi.conf"), d.read("orvi.conf") + "letters = " + value + "\n");
}

// Every field of every record of two files of Info's register, compared.
template <typename Info>
void expectSameRecords(const Info& info, const std::string& a, const std::string& b) {
  using Rec = typename Info::Record;
  // Unequal sizes must end the comparison here, since the loop takes its count from a and would
  // read past the end of a shorter b. An ASSERT in a helper leaves just the helper; the calling
  // test goes on to its next register.
  ASSERT_EQ(a.size(), b.size()) << info.name;
  for (std::size_t i = 0; i < a.size() / sizeof(Rec); ++i) {
    Rec x = e2e::recordAt<Rec>(a, i), y = e2e::recordAt<Rec>(b, i);
    // Fields are compared through the register's own table, not as raw bytes, so differences that
    // no field shows, such as leftovers behind the end of a short text, do not count.
    for (const rules::Field& f : info.fields) {
      // A choice is stored as a number and the other kinds are read as text, so each needs its own
      // accessor.
      if (f.kind == rules::Kind::kChoice) {
        EXPECT_EQ(rules::choiceOf(f, &x), rules::choiceOf(f, &y)) << info.name << i << f.name;
      } else {
        EXPECT_EQ(rules::textOf(f, &x), rules::textOf(f, &y)) << info.name << i << f.name;
      }
    }
  }
}

TEST(Export, CsvInTheListingsOrderWithLabelsInUtf8) {
  DataDir d;
  // The address is replaced by one with a comma and quotation marks, to force CSV quoting: the
  // cell is put in quotes and each mark inside is doubled, giving "Calle 5, ""El Sol""".
  AlumnoRec a = alumno("021H1002", "Ana", 2);
  a.domicilioActual.assign("Calle 5, \"El Sol\"");  // from a file written elsewhere
  // Luis is record 0 and Ana record 1; the export goes from the end of the file to its start, so
  // Ana's row is expected right after the header.
  d.write("alumnos.dat", fileOf(std::vector{alumno("981H2005", "Luis", 1), a}));
  e2e::RunResult r = orvi(d, "export alumnos");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each choice column is followed by a _texto column with its label. In the row below, sexo gives
  // "2,F" and estadoCivil, where nothing is chosen, gives "0," and an empty label.
  const std::string header =
      "matricula,nombre,apellidoPaterno,apellidoMaterno,semestre,grupo,sexo,sexo_texto,"
      "nivelSocioeconomico,nivelSocioeconomico_texto,estadoCivil,estadoCivil_texto,trabaja,"
      "trabaja_texto,escolaridad,escolaridad_texto,otrosEstudios,domicilioActual,"
      "personasConQueVive,actitudFamiliar,metasEnLaVida,planesInmediatos,tutor,apellidosTutor"
      "\r\n";
  // The newest record (the file's last) first.
  const std::string ana =
      "021H1002,Ana,Mu\u00F1oz,N\u00FA\u00F1ez,05,B,2,F,3,Bajo,0,,2,No,4,E. sup.,Ingl\u00E9s,"
      "\"Calle 5, \"\"El Sol\"\"\",4,Buena,Ser ingeniera,,Jos\u00E9 Mar\u00EDa,"
      "Ram\u00EDrez G\u00FCell \u00D1u\u00C9\u00DC\r\n";
  // Compares the start of the output as one piece, so column order, quoting, UTF-8 letters and
  // CRLF ends are all held at once. If the output is too short, substr returns what there is and
  // the comparison fails.
  ASSERT_EQ(r.out.substr(0, header.size() + ana.size()), header + ana);
  EXPECT_NE(r.out.find("\r\n981H2005,Luis,"), std::string::npos);
  // The header and two records. None of the cells here holds a line break, so lines and rows
  // agree.
  EXPECT_EQ(e2e::printedLines(r.out), 3u);
  // Nothing changed: the data file as it was, no other data file made.
  EXPECT_FALSE(fs::exists(d.file("mentor.dat")));
}

// Runs one teacher register and one student register, because their keys differ in form: an RFC
// and a matricula. Both must come out as text.
TEST(Export, XlsxSheetWithBoldFrozenHeaderAndTextKeys) {
  DataDir d;
  d.write("tutor.dat", fileOf(std::vector{teacher<TutorRec>("GOMA750131XY1", "Ana", "01/02/03")}));
  d.write("alumnos.dat", fileOf(std::vector{alumno("021H1002", "Ana", 2)}));
  for (const char* reg : {"tutores", "alumnos"}) {
    fs::path out = d.root() / (std::string(reg) + ".xlsx");
    ASSERT_EQ(
        orvi(d, std::string("export ") + reg + " --format xlsx --output " + out.string()).exitCode,
        0);
    // The workbook's parts, read back with Python's zip reader.
    fs::path dump = d.root() / "dump.txt";
    // The script goes to the shell inside double quotes, so it may use only single quotes itself.
    // A part missing from the workbook raises an error in Python, which gives a non-zero status
    // and stops the test at the ASSERT below.
    std::string py =
        "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
        "print(z.read('xl/workbook.xml').decode()); "
        "print(z.read('xl/worksheets/sheet1.xml').decode()); "
        "print(z.read('xl/styles.xml').decode())";
    ASSERT_EQ(
        std::system(("python3 -c \"" + py + "\" " + out.string() + " >" + dump.string()).c_str()),
        0);
    std::string xml = e2e::readFile(dump);
    // The sheet carries the register's name as typed on the command line.
    EXPECT_NE(xml.find("<sheet name=\"" + std::string(reg) + "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("ySplit=\"1\""), std::string::npos);  // frozen header row
    EXPECT_NE(xml.find("<b/>"), std::string::npos);          // a bold format
    EXPECT_NE(xml.find("<col "), std::string::npos);         // fitted widths
    // The key is a text cell, never a number.
    const std::string key = std::string(reg) == "tutores" ? "GOMA750131XY1" : "021H1002";
    // Row 1 is the header, so A2 is the key of the one record stored.
    std::size_t at = xml.find("<c r=\"A2\"");
    ASSERT_NE(at, std::string::npos);
    // Cuts out this one cell, up to its closing tag; otherwise a text cell further along the row
    // could satisfy the checks on the key.
    std::string cell = xml.substr(at, xml.find("</c>", at) - at);
    EXPECT_NE(cell.find("t=\"inlineStr\""), std::string::npos) << cell;
    EXPECT_NE(cell.find(key), std::string::npos) << cell;
  }
}

// The test itself plays the running program by holding the lock file, then tries both subcommands:
// reading is let through, writing is not.
TEST(Export, ReadsTheDataWhileOrviHoldsThemAndImportIsRefused) {
  DataDir d;
  d.write("alumnos.dat", fileOf(std::vector{alumno("021H1002", "Ana", 2)}));
  const std::string before = d.read("alumnos.dat");
  int fd = ::open(d.file("orvi.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test. The lock
  // lasts as long as fd is open, so fd must stay open until both runs are over.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  e2e::RunResult exported = orvi(d, "export alumnos");
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.out.find("\r\n021H1002,Ana,"), std::string::npos) << exported.out;
  // Not a usable student file, on purpose: a complaint about its content would give exit code 1,
  // so the 2 expected below shows that the lock is looked at first.
  e2e::writeFile(d.root() / "in.csv", "x\r\n");
  e2e::RunResult r = orvi(d, "import alumnos " + (d.root() / "in.csv").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("in use by another orvi"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  // The export took no lock of its own: the holder still has it alone.
  int other = ::open(d.file("orvi.lock").c_str(), O_RDWR);
  // flock locks belong to an open file, not to a process, so this second open competes with fd
  // even though the same test made both. The attempt must fail while fd still holds its lock.
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  ::close(fd);
  EXPECT_EQ(d.read("alumnos.dat"), before);
}

// Carries the four registers through CSV from one data directory to another. The records include
// the awkward values: Spanish letters, an empty name, a choice left at 0, and empty and half-typed
// dates.
TEST(RoundTrip, ExportThenImportIntoAnEmptyDirectoryKeepsEveryField) {
  DataDir from, to;
  // The records hold Spanish letters, which an import refuses under the ascii setting. Just the
  // importing side needs this.
  setLetters(to, "es");
  from.write("alumnos.dat",
             fileOf(std::vector{alumno("981H2005", "Luis", 1), alumno("021H1002", "Ana", 2),
                                alumno("021H1003",
                                       "\xA5"
                                       "ando",
                                       0)}));
  // 981H2005 is also a student above. The import must accept it in both registers, as a matricula
  // has to be unique within one register.
  from.write("mentor.dat", fileOf(std::vector{mentor("981H2005",
                                                     "Mar\xA1"
                                                     "a"),
                                              mentor("991H1001", "")}));
  from.write("tutor.dat",
             fileOf(std::vector{teacher<TutorRec>("GOMA750131XY1", "Jos\x82", "31/12/99"),
                                teacher<TutorRec>("PEMA800229AB2",
                                                  "\x90"
                                                  "rika",
                                                  "")}));
  // The RFCs differ from the tutors' because an import refuses a teacher who is already in the
  // other teachers' register. The dates are unfinished and filled with blanks to eight characters;
  // they must pass the import and come back unchanged.
  from.write("asesor.dat",
             fileOf(std::vector{teacher<AsesorRec>("RUIZ700101ZZ9",
                                                   "Ib\xA0\xA4"
                                                   "ez",
                                                   "3       "),
                                teacher<AsesorRec>("LOPE650615A1A", "Zo\x82", "12/0    ")}));
  for (const char* reg : {"alumnos", "mentores", "tutores", "asesores"}) {
    fs::path csv = from.root() / (std::string(reg) + ".csv");
    e2e::RunResult out = orvi(from, std::string("export ") + reg + " --output " + csv.string());
    ASSERT_EQ(out.exitCode, 0) << out.err;
    e2e::RunResult in = orvi(to, std::string("import ") + reg + " " + csv.string());
    ASSERT_EQ(in.exitCode, 0) << reg << in.err;
    EXPECT_NE(in.out.find("imported"), std::string::npos);
  }
  // Records are compared by position, which works because the two order changes cancel out. The
  // file Luis, Ana, \xA5ando is exported from its end, \xA5ando first; the import saves the last
  // row first, so Luis is record 0 again. The lambdas are generic because info has a different
  // type for each register.
  exchange::withRegister(exchange::Register::kAlumnos, [&](const auto& info) {
    expectSameRecords(info, from.read(info.fileName), to.read(info.fileName));
  });
  exchange::withRegister(exchange::Register::kMentores, [&](const auto& info) {
    expectSameRecords(info, from.read(info.fileName), to.read(info.fileName));
  });
  exchange::withRegister(exchange::Register::kTutores, [&](const auto& info) {
    expectSameRecords(info, from.read(info.fileName), to.read(info.fileName));
  });
  exchange::withRegister(exchange::Register::kAsesores, [&](const auto& info) {
    expectSameRecords(info, from.read(info.fileName), to.read(info.fileName));
  });
}

// ---- Import -----------------------------------------------------------------

const std::string kAlumnoHeader =
    "matricula,nombre,apellidoPaterno,apellidoMaterno,semestre,grupo,sexo,nivelSocioeconomico,"
    "estadoCivil,trabaja,escolaridad,otrosEstudios,domicilioActual,personasConQueVive,"
    "actitudFamiliar,metasEnLaVida,planesInmediatos,tutor,apellidosTutor\r\n";
// A good row of kAlumnoHeader with `field` set to `value` (raw CSV text).
std::string alumnoRow(const std::string& field, const std::string& value,
                      const std::string& matricula = "021H1002") {
  // Kept in the order of kAlumnoHeader, since the row has no names and a cell's place alone says
  // which column it is. A field name that matches none, such as "", leaves the good row as it is.
  std::vector<std::pair<std::string, std::string>> cells = {{"matricula", matricula},
                                                            {"nombre", "Ana"},
                                                            {"apellidoPaterno", "Lopez"},
                                                            {"apellidoMaterno", "Diaz"},
                                                            {"semestre", "3"},
                                                            {"grupo", "A"},
                                                            {"sexo", "2"},
                                                            {"nivelSocioeconomico", "1"},
                                                            {"estadoCivil", "1"},
                                                            {"trabaja", "2"},
                                                            {"escolaridad", "3"},
                                                            {"otrosEstudios", ""},
                                                            {"domicilioActual", "Av. 5"},
                                                            {"personasConQueVive", "3"},
                                                            {"actitudFamiliar", "Buena"},
                                                            {"metasEnLaVida", ""},
                                                            {"planesInmediatos", ""},
                                                            {"tutor", "Jose"},
                                                            {"apellidosTutor", "Ruiz"}};
  std::string row;
  for (auto& [name, v] : cells) {
    // An empty row is taken to mean the first cell, so the matricula must not be empty: the comma
    // after it would be left out and the row would have 18 cells instead of 19.
    if (!row.empty()) row += ',';
    // The value goes in unquoted. When field is "matricula", value wins over the matricula
    // argument.
    row += name == field ? value : v;
  }
  return row + "\r\n";
}

// The same unreadable journal has two outcomes: the export warns on standard error and still
// writes what the data file holds, while the import stops before it changes anything.
TEST(Commands, ADamagedJournalIsSaidByTheExportAndRefusesTheImport) {
  DataDir d;
  d.write("alumnos.dat", fileOf(std::vector{alumno("021H1002", "Ana", 2)}));
  const std::string before = d.read("alumnos.dat");
  d.write("orvi.journal", "left by a run that was killed");
  // The export holds what the next start would recover: the file alone.
  e2e::RunResult exported = orvi(d, "export alumnos");
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.err.find("orvi.journal is damaged"), std::string::npos) << exported.err;
  EXPECT_NE(exported.out.find("\r\n021H1002,Ana,"), std::string::npos);
  // The row is good and its key is new, so the journal is the one reason left for the refusal.
  e2e::writeFile(d.root() / "in.csv", kAlumnoHeader + alumnoRow("matricula", "991H1009"));
  e2e::RunResult r = orvi(d, "import alumnos " + (d.root() / "in.csv").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orvi.journal"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(d.read("alumnos.dat"), before);
  // The journal must stay byte for byte, neither emptied nor replaced by the refused import.
  EXPECT_EQ(d.read("orvi.journal"), "left by a run that was killed");
}

// One faulty file and the complaint expected for it. The csv must hold exactly one fault, because
// the test counts the lines on standard error. The report is "LINE: COLUMN: ", with "-" when the
// fault belongs to no single column.
struct BadRow {
  const char* name;
  std::string reg;
  std::string csv;                // the whole file
  std::string report;             // the start of the one line expected, after "FILE:"
  std::string reason;             // a part of the reason
  const char* letters = nullptr;  // the letters setting, when not the default
};

TEST(Import, EachBadRowIsReportedAndNothingIsStored) {
  const std::string tutorHeader = "rfc,nombre,formacionProfesional,fechaIngreso\r\n";
  const std::vector<BadRow> cases = {
      {"matricula_form", "alumnos", kAlumnoHeader + alumnoRow("matricula", "021H3002"),
       "2: matricula: ", "two digits, 1 or 2, H"},
      {"matricula_twice_in_file", "alumnos", kAlumnoHeader + alumnoRow("", "") + alumnoRow("", ""),
       "3: matricula: ", "also on line 2"},
      {"matricula_in_register", "alumnos", kAlumnoHeader + alumnoRow("matricula", "981H2005"),
       "2: matricula: ", "already in alumnos"},
      {"letters_only", "alumnos", kAlumnoHeader + alumnoRow("nombre", "Ana2"),
       "2: nombre: ", "only letters and blanks"},
      {"spanish_letter_with_ascii", "alumnos",
       kAlumnoHeader + alumnoRow("apellidoPaterno", "Mu\u00F1oz"),
       "2: apellidoPaterno: ", "letters = es", "ascii"},
      {"capital_acute_has_no_code", "alumnos",
       kAlumnoHeader + alumnoRow("apellidoPaterno", "\u00C1lvarez"),
       "2: apellidoPaterno: ", "no capital A, I, O or U with an acute"},
      {"outside_code_page", "alumnos", kAlumnoHeader + alumnoRow("nombre", "Ana\u20AC"),
       "2: nombre: ", "U+20AC"},
      {"windows_1252_letter_with_ascii", "alumnos", kAlumnoHeader + alumnoRow("nombre", "An\xE1"),
       "2: nombre: ", "letters = es", "ascii"},
      {"too_long", "alumnos", kAlumnoHeader + alumnoRow("nombre", std::string(21, 'a')),
       "2: nombre: ", "at most 20 characters"},
      {"group_one_letter", "alumnos", kAlumnoHeader + alumnoRow("grupo", "AB"),
       "2: grupo: ", "at most 1"},
      {"digits_only", "alumnos", kAlumnoHeader + alumnoRow("semestre", "3a"),
       "2: semestre: ", "only digits"},
      {"text_class", "alumnos", kAlumnoHeader + alumnoRow("domicilioActual", "Av #5"),
       "2: domicilioActual: ", "only letters, digits"},
      {"choice_range", "alumnos", kAlumnoHeader + alumnoRow("estadoCivil", "5"),
       "2: estadoCivil: ", "from 0 (none chosen) to 4"},
      {"choice_label_not_number", "alumnos", kAlumnoHeader + alumnoRow("sexo", "F"),
       "2: sexo: ", "from 0 (none chosen) to 2"},
      {"cell_count", "alumnos", kAlumnoHeader + "021H1002,Ana\r\n",
       "2: -: ", "2 cells, the header has 19"},
      {"extra_column", "alumnos", "edad," + kAlumnoHeader, "1: edad: ", "not a column of alumnos"},
      {"missing_key_column", "tutores", "nombre,formacionProfesional,fechaIngreso\r\n",
       "1: rfc: ", "the key column is missing"},
      {"rfc_form", "tutores", tutorHeader + "GOMA751301XY1,Ana,Fisica,\r\n",
       "2: rfc: ", "four capital letters"},
      {"rfc_capitals", "tutores", tutorHeader + "goma750131XY1,Ana,Fisica,\r\n",
       "2: rfc: ", "capitals"},
      {"teacher_in_other_register", "tutores", tutorHeader + "RUIZ700101ZZ9,Ana,Fisica,\r\n",
       "2: rfc: ", "already in asesores"},
      {"date_form", "tutores", tutorHeader + "GOMA750131XY1,Ana,Fisica,31/13/99\r\n",
       "2: fechaIngreso: ", "dd/mm/yy"},
      {"tutor_name_length", "tutores",
       tutorHeader + "GOMA750131XY1," + std::string(26, 'a') + ",Fisica,\r\n",
       "2: nombre: ", "at most 25"},
      {"mentor_carrera_class", "mentores",
       "matricula,nombre,apellidoPaterno,apellidoMaterno,semestre,grupo,atencion,"
       "carreraListado\r\n021H1002,Ana,,,,,,I#C\r\n",
       "2: carreraListado: ", "only letters, digits"},
      {"unclosed_quote", "alumnos", kAlumnoHeader + "\"021H1002,Ana", "2: -: ", "not closed"},
  };
  for (const BadRow& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    // Needed before the run by the cases that expect the advice "letters = es", which is given for
    // letters refused under ascii.
    if (c.letters != nullptr) setLetters(d, c.letters);
    d.write("alumnos.dat", fileOf(std::vector{alumno("981H2005", "Luis", 1)}));
    d.write("asesor.dat", fileOf(std::vector{teacher<AsesorRec>("RUIZ700101ZZ9", "Ana", "")}));
    const std::string alumnosBefore = d.read("alumnos.dat");
    fs::path csv = d.root() / "nuevos.csv";
    e2e::writeFile(csv, c.csv);
    // A good row after the bad one is not stored either.
    if (c.reg == "alumnos" && c.csv.back() == '\n') {
      // Writes the file anew with a good row at its end. This is done just for students, whose
      // columns alumnoRow fits, and just when the last line is finished, so that the row does not
      // run into an unclosed quote. Its key occurs nowhere else, which keeps the fault count at
      // one. In extra_column the row has 19 cells under 20 columns, yet the header's fault must be
      // the sole report.
      e2e::writeFile(csv, c.csv + alumnoRow("", "", "991H1009"));
    }
    e2e::RunResult r = orvi(d, "import " + c.reg + " " + csv.string());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string line = csv.string() + ":" + c.report;
    std::size_t at = r.err.find(line);
    ASSERT_NE(at, std::string::npos) << r.err;
    // Limited to the one reported line, so that a reason printed for something else cannot pass
    // for it.
    std::string reported = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(reported.find(c.reason), std::string::npos) << reported;
    // How the file was read, one report for the one fault, then the summary.
    EXPECT_EQ(r.err.find(csv.string() + ": read as CSV with \",\" between cells, in "), 0u)
        << r.err;
    // Three line ends for three lines; a second report for the same row, or one for the good row,
    // would make it four.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    EXPECT_EQ(d.read("alumnos.dat"), alumnosBefore);
    EXPECT_FALSE(fs::exists(d.file("tutor.dat")));
    EXPECT_FALSE(fs::exists(d.file("mentor.dat")));
  }
}

// Reads one awkward but valid file twice, first as a dry run that must leave no data file, then
// for real, and afterwards a faulty one to check the line numbers.
TEST(Import, QuotesCommasLineBreaksInQuotesAndAByteOrderMark) {
  DataDir d;
  // Columns in another order, the label columns (ignored) full of CSV's own
  // characters, a quoted field over two lines, a UTF-8 byte order mark.
  const std::string csv =
      "\xEF\xBB\xBF"
      "nombre,matricula,sexo_texto,apellidoPaterno,apellidoMaterno,semestre,grupo,"
      "sexo,nivelSocioeconomico,estadoCivil,trabaja,escolaridad,otrosEstudios,domicilioActual,"
      "personasConQueVive,actitudFamiliar,metasEnLaVida,planesInmediatos,tutor,apellidosTutor\r\n"
      "\"Ana\",021H1002,\"F, \"\"mujer\"\"\r\nver nota\",Lopez,Diaz,3,A,2,1,1,2,3,,\"Av. 5\","
      "3,Buena,,,Jose,Ruiz\r\n"
      "Luis,981H2005,\"M\",Perez,,,,1,,,,,,,,,,,,\r\n";
  fs::path file = d.root() / "lista.csv";
  e2e::writeFile(file, csv);
  e2e::RunResult dry = orvi(d, "import alumnos " + file.string() + " --dry-run");
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_FALSE(fs::exists(d.file("alumnos.dat")));

  e2e::RunResult r = orvi(d, "import alumnos " + file.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 records imported into alumnos"), std::string::npos) << r.out;
  std::string bytes = d.read("alumnos.dat");
  ASSERT_EQ(bytes.size(), 2 * sizeof(AlumnoRec));
  // Appended in the file's order as ALTAS appends: the last row is saved first.
  AlumnoRec luis = e2e::recordAt<AlumnoRec>(bytes, 0), ana = e2e::recordAt<AlumnoRec>(bytes, 1);
  EXPECT_EQ(luis.matricula.view(), "981H2005");
  // Taken from the numeric sexo column; the label column beside it is ignored.
  EXPECT_EQ(luis.sexo, 1);
  EXPECT_EQ(luis.nivelSocioeconomico, 0);  // empty: none chosen
  EXPECT_EQ(ana.matricula.view(), "021H1002");
  // The quotes around the cell belong to the CSV and are not stored.
  EXPECT_EQ(ana.nombre.view(), "Ana");
  EXPECT_EQ(ana.domicilioActual.view(), "Av. 5");
  EXPECT_EQ(ana.apellidosTutor.view(), "Ruiz");

  // A fault after a line break inside quotes is reported at its own line.
  e2e::writeFile(file, kAlumnoHeader + "021H1004,\"A\r\nB\",x,y,,,,,,,,,,,,,,,\r\n" +
                           alumnoRow("nombre", "N0", "021H1005"));
  r = orvi(d, "import alumnos " + file.string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(file.string() + ":2: nombre: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(file.string() + ":4: nombre: "), std::string::npos) << r.err;
  EXPECT_EQ(d.read("alumnos.dat"), bytes);
}

// Importing into a register that already has a record must keep that record, and must save the
// file as it was before the import under backups.
TEST(Import, AddsAfterTheStoredRecordsAndKeepsTheDaysBackup) {
  DataDir d;
  d.write("alumnos.dat", fileOf(std::vector{alumno("981H2005", "Luis", 1)}));
  const std::string before = d.read("alumnos.dat");
  fs::path file = d.root() / "uno.csv";
  e2e::writeFile(file, kAlumnoHeader + alumnoRow("", ""));
  ASSERT_EQ(orvi(d, "import alumnos " + file.string()).exitCode, 0);
  // The stored student, then the imported one: the file holds the newest first.
  std::string bytes = d.read("alumnos.dat");
  ASSERT_EQ(bytes.size(), 2 * sizeof(AlumnoRec));
  EXPECT_EQ(e2e::recordAt<AlumnoRec>(bytes, 0).matricula.view(), "021H1002");
  EXPECT_EQ(e2e::recordAt<AlumnoRec>(bytes, 1).matricula.view(), "981H2005");
  // The folder is named after the day of the run, so the test looks for it by listing and expects
  // exactly one. The count is asserted first because days[0] is read next.
  std::vector<fs::path> days;
  for (const auto& e : fs::directory_iterator(d.data() / "backups")) days.push_back(e.path());
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(e2e::readFile(days[0] / "alumnos.dat"), before);
}

// The same UTF-8 file is refused as a whole under ascii and stored under es, so the setting alone
// decides.
TEST(Import, SpanishLettersOnlyWithTheSetting) {
  for (const char* letters : {"ascii", "es"}) {
    SCOPED_TRACE(letters);
    DataDir d;
    setLetters(d, letters);
    fs::path file = d.root() / "m.csv";
    e2e::writeFile(file,
                   "matricula,nombre,apellidoPaterno,apellidoMaterno,semestre,grupo,atencion,"
                   "carreraListado\r\n021H1002,Mar\u00EDa Jos\u00E9,Pe\u00F1a,\u00D1u\u00F1ez "
                   "G\u00FCell \u00C9\u00DC,,,,\r\n");
    e2e::RunResult r = orvi(d, "import mentores " + file.string());
    if (std::string(letters) == "ascii") {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_FALSE(fs::exists(d.file("mentor.dat")));
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    MentorRec m = e2e::recordAt<MentorRec>(d.read("mentor.dat"), 0);
    // Every Spanish letter takes two bytes in the CSV and one in the record, in the codes that the
    // export test turns back into UTF-8.
    EXPECT_EQ(m.nombre.view(),
              "Mar\xA1"
              "a Jos\x82");
    EXPECT_EQ(m.apellidoPaterno.view(),
              "Pe\xA4"
              "a");
    EXPECT_EQ(m.apellidoMaterno.view(),
              "\xA5u\xA4"
              "ez G\x81"
              "ell \x90\x9A");
  }
}

// Help that was asked for goes to standard output with exit code 0; a command line that cannot be
// understood gets the usage on standard error with exit code 2.
TEST(Commands, HelpForTheProgramAndEachSubcommand) {
  DataDir d;
  for (const char* args : {"--help", "export --help", "import --help"}) {
    e2e::RunResult r = e2e::runCommand(kOrvi + " " + args, d.root());
    EXPECT_EQ(r.exitCode, 0) << args;
    EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << args;
  }
  EXPECT_NE(e2e::runCommand(kOrvi + " export --help", d.root()).out.find("--format"),
            std::string::npos);
  EXPECT_NE(e2e::runCommand(kOrvi + " import --help", d.root()).out.find("--dry-run"),
            std::string::npos);
  // In turn: no register, an unknown register, an unknown format, an import without its file, and
  // a subcommand mixed with the options of a headless run.
  for (const char* args : {"export", "export nadie", "export alumnos --format pdf",
                           "import alumnos", "--headless --keys k export alumnos"}) {
    e2e::RunResult r = e2e::runCommand(kOrvi + " " + args, d.root());
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
  }
}

}  // namespace
