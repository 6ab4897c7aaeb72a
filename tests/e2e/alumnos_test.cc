// Key-script scenarios of the students' register through the real program:
// adding, modifying, deleting and looking up students, the record order over
// runs, the printout and a listing page, checked on alumnos.dat, LPT1.txt and
// a screenshot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alumnos/alumno_form.h"
#include "alumnos/alumno_rec.h"
#include "platform/graphics.h"
#include "support/e2e_registers.h"

namespace {

// ---- Scripts -------------------------------------------------------------

// The registers' shared script, file and screenshot helpers.
using namespace e2e;

// The entry `n` of the Alumno drop-down: the first time from the bar as it
// opens ("Profesor"), later from "Alumno", where the bar stands after an
// operation.
std::string alumno(int n, bool first = true) {
  // A script that opens a second entry must pass first = false, or the extra {Right} would move
  // the bar off Alumno.
  return e2e::menuEntry(first ? "{Right}" : "", n);
}
std::string mat(std::string_view m) {
  return e2e::typedMatricula(m);
}

// ---- Records -------------------------------------------------------------

struct Student {
  std::vector<std::string> texts;  // matricula, then the 13 text fields in form order
  std::vector<int> choices;        // sexo .. escolaridad
};

// Builds the record a student should have on disk. What a case leaves out becomes an empty text or
// a choice of 0, so {{"981H2006"}, {}} is a student with a matricula alone whose groups were never
// visited.
AlumnoRec toRec(const Student& s) {
  AlumnoRec r{};
  auto t = [&](std::size_t i) { return i < s.texts.size() ? s.texts[i] : std::string(); };
  r.matricula.assign(t(0));
  r.nombre.assign(t(1));
  r.apellidoPaterno.assign(t(2));
  r.apellidoMaterno.assign(t(3));
  r.semestre.assign(t(4));
  r.grupo.assign(t(5));
  r.otrosEstudios.assign(t(6));
  r.domicilioActual.assign(t(7));
  r.personasConQueVive.assign(t(8));
  r.actitudFamiliar.assign(t(9));
  r.metasEnLaVida.assign(t(10));
  r.planesInmediatos.assign(t(11));
  r.tutor.assign(t(12));
  r.apellidosTutor.assign(t(13));
  // The five choices are written through a pointer to the first: sexo, nivelSocioeconomico,
  // estadoCivil, trabaja and escolaridad must stay adjacent single bytes in that order, here and
  // in expectFile.
  uint8_t* c = &r.sexo;
  for (std::size_t i = 0; i < 5; ++i) c[i] = i < s.choices.size() ? s.choices[i] : 0;
  return r;
}

std::string fileOf(const std::vector<Student>& students) {
  return e2e::recordFile(students, toRec);
}

// Every field of every record of alumnos.dat against the expected students,
// in file order.
void expectFile(const e2e::DataDir& dir, const std::vector<Student>& want) {
  const std::string bytes = dir.read("alumnos.dat");
  // A wrong count ends the check here, before recordAt is asked for records that the file does not
  // have.
  ASSERT_EQ(bytes.size(), want.size() * sizeof(AlumnoRec)) << "records in alumnos.dat";
  // kNames, gotTexts and wantTexts run in parallel, 14 entries each in form order; a new text
  // field has to go into all three and into toRec.
  static const char* kNames[] = {"matricula",       "nombre",          "apellidoPaterno",
                                 "apellidoMaterno", "semestre",        "grupo",
                                 "otrosEstudios",   "domicilioActual", "personasConQueVive",
                                 "actitudFamiliar", "metasEnLaVida",   "planesInmediatos",
                                 "tutor",           "apellidosTutor"};
  static const char* kChoices[] = {"sexo", "nivelSocioeconomico", "estadoCivil", "trabaja",
                                   "escolaridad"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    const AlumnoRec got = e2e::recordAt<AlumnoRec>(bytes, i);
    AlumnoRec w = toRec(want[i]);
    const std::string_view gotTexts[] = {
        got.matricula.view(),       got.nombre.view(),          got.apellidoPaterno.view(),
        got.apellidoMaterno.view(), got.semestre.view(),        got.grupo.view(),
        got.otrosEstudios.view(),   got.domicilioActual.view(), got.personasConQueVive.view(),
        got.actitudFamiliar.view(), got.metasEnLaVida.view(),   got.planesInmediatos.view(),
        got.tutor.view(),           got.apellidosTutor.view()};
    const std::string_view wantTexts[] = {
        w.matricula.view(),       w.nombre.view(),          w.apellidoPaterno.view(),
        w.apellidoMaterno.view(), w.semestre.view(),        w.grupo.view(),
        w.otrosEstudios.view(),   w.domicilioActual.view(), w.personasConQueVive.view(),
        w.actitudFamiliar.view(), w.metasEnLaVida.view(),   w.planesInmediatos.view(),
        w.tutor.view(),           w.apellidosTutor.view()};
    for (int f = 0; f < 14; ++f) {
      EXPECT_EQ(gotTexts[f], wantTexts[f]) << "record " << i << " " << kNames[f];
    }
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(int((&got.sexo)[c]), int((&w.sexo)[c])) << "record " << i << " " << kChoices[c];
    }
    e2e::expectZeroLinks<AlumnoRec>(bytes, i);
  }
}

// The first student is what the complete script of AltasCases leaves on file. Its semestre 12 and
// its 25-letter tutor sit at the limits of adding, and its first three choices are the last
// options of their groups, so one Down wraps each to 1.
const Student kStored[] = {
    {{"981H2005", "Hugo", "Perez", "Lopez", "12", "B", "Ingles", "Calle 5-10/B.", "4", "Buena",
      "Titularse", "Estudiar", "Abcdefghijklmnopqrstuvwxy", "Ruiz Gil"},
     {2, 3, 4, 1, 2}},
    {{"982H1006", "Ana", "Gomez", "Diaz", "3", "A", "", "Av. Sur 2", "2", "Regular", "Viajar",
      "Trabajar", "Rosa", "Mora"},
     {1, 2, 3, 2, 4}},
    {{"991H2007", "Luis", "Vera", "Rios", "8", "C", "Piano", "Norte 1", "6", "Mala", "Ser feliz",
      "Graduarse", "Pedro", "Solis"},
     {2, 1, 1, 1, 1}},
};

// ---- Adding --------------------------------------------------------------

using AltasCase = e2e::AddCase<Student>;

// Each script begins in the matricula field of an empty register. After it come thirteen texts
// from Nombre on, five choice groups, then the buttons, and {Up} from Nombre wraps to Aceptar.
// {Left} of Aceptar is Salir and {Right} is Cancelar. Storing takes two keys, {Enter} on Aceptar
// and one more {Enter} before the next matricula can be typed; {Esc} there leaves.
TEST(AlumnosE2E, AltasCases) {
  // The input runs past the limits: 123 is kept as 12, BC as B, Lo9pez as Lopez, and the z of the
  // tutor is dropped as a 26th letter. In the groups, each starting on option 1, Up wraps to the
  // last option, so the choices end as 2, 3, 4, 1, 2.
  const std::string complete =
      // Hugo: "H" typed in a name is a letter; digits are refused; the
      // semester takes 2 digits, the group 1 letter, the tutor 25 letters.
      mat("981H2005") + "{Enter}" + "Hugo{Enter}Perez{Enter}Lo9pez{Enter}123{Enter}BC{Enter}" +
      "Ingles{Enter}Calle 5-10/B.{Enter}4{Enter}Buena{Enter}Titularse{Enter}Estudiar{Enter}" +
      "Abcdefghijklmnopqrstuvwxyz{Enter}Ruiz Gil{Enter}" +
      // Sexo "H" (Up) to F; N. Soc. "P" (Down) twice to Bajo; Edo. Civ. Up
      // to Divorc.; Trabaja left at Si; Escol. Down to Sec.; then Aceptar.
      "H{Enter}PP{Enter}{Up}{Enter}{Enter}{Down}{Enter}{Enter}" + "{Enter}";
  // Expected students stand newest first, as saving turns the list round. A group passed with
  // {Enter} stores 1 and a group never reached stores 0, which is why the short {Up}{Enter} cases
  // expect {}. The 19 Enters of the first case are 13 texts, 5 groups and Aceptar. In the case
  // that forgets the button, {Up}{Up} lands on Escol., {Down} takes option 2, and five {Left} lead
  // back over the other four groups to Apellidos, whose {Enter} now only moves on.
  const AltasCase cases[] = {
      {"complete, then a second through every field with Enter",
       complete + mat("981H2006") + "{Enter}" + repeat("{Enter}", 19) + "{Enter}" + "{Esc}",
       {{{"981H2006"}, {1, 1, 1, 1, 1}}, kStored[0]}},
      {"incomplete with Enter: message 14, next pass; groups never visited stay 0",
       "98{Enter}{Enter}" + mat("981H2006") + "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{{"981H2006"}, {}}}},
      {"incomplete with Esc leaves", "98{Esc}", {}},
      {"duplicate with Enter: message 13, next pass",
       mat("981H2006") + "{Enter}{Up}{Enter}{Enter}" + mat("981H2006") + "{Enter}{Enter}" +
           mat("981H2007") + "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{{"981H2007"}, {}}, {{"981H2006"}, {}}}},
      {"duplicate with Esc: message 13, then leaves",
       mat("981H2006") + "{Enter}{Up}{Enter}{Enter}" + mat("981H2006") + "{Esc}{Enter}",
       {{{"981H2006"}, {}}}},
      {"differs in one character: accepted",
       mat("981H2006") + "{Enter}{Up}{Enter}{Enter}" + mat("981H2016") +
           "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{{"981H2016"}, {}}, {{"981H2006"}, {}}}},
      {"complete with Esc goes on to the fields",
       mat("981H2007") + "{Esc}Maria{Up}{Enter}{Enter}{Esc}",
       {{{"981H2007", "Maria"}, {}}}},
      {"Cancelar keeps every value and goes back to Nombre",
       mat("981H2008") + "{Enter}Ana{Enter}Rey{Up}{Up}{Right}{Enter}X{Up}{Enter}{Enter}{Esc}",
       {{{"981H2008", "AnaX", "Rey"}, {}}}},
      {"Aceptar remembered: Enter in a text field stores at once",
       mat("981H2009") + "{Enter}{Up}{Down}Luis{Enter}{Enter}{Esc}",
       {{{"981H2009", "Luis"}, {}}}},
      {"Aceptar remembered: Down through the texts, Enter in Apellidos stores",
       mat("981H2009") + "{Enter}{Up}{Down}" + repeat("{Down}", 12) + "Vera{Enter}{Enter}{Esc}",
       {{{"981H2009", "", "", "", "", "", "", "", "", "", "", "", "", "Vera"}, {}}}},
      {"Salir remembered: Enter in a text field leaves",
       mat("981H2010") + "{Enter}{Up}{Left}{Down}Pedro{Enter}",
       {}},
      {"a choice group entered forgets the remembered button (Escol. keeps Sec.)",
       mat("981H2011") + "{Enter}{Up}{Up}{Down}" + repeat("{Left}", 5) + "Sol{Enter}" +
           repeat("{Enter}", 5) + "{Enter}{Enter}{Esc}",
       {{{"981H2011", "", "", "", "", "", "", "", "", "", "", "", "", "Sol"}, {1, 1, 1, 1, 2}}}},
      {"a group visited again starts on the option chosen before",
       mat("981H2015") + "{Enter}" + repeat("{Down}", 13) + "{Down}{Right}{Left}{Enter}" +
           repeat("{Enter}", 4) + "{Enter}{Enter}{Esc}",
       {{{"981H2015"}, {2, 1, 1, 1, 1}}}},
      {"Tab and Shift+Tab move to the next and the previous field",
       mat("981H2017") + "{Enter}Ana{Tab}Lopez{Shift+Tab}X{Up}{Enter}{Enter}{Esc}",
       {{{"981H2017", "AnaX", "Lopez"}, {}}}},
      {"Tab through the groups keeps each choice, Shift+Tab from the buttons",
       mat("981H2018") + "{Enter}" + repeat("{Down}", 13) + "{Down}{Tab}{Tab}{Down}" +
           repeat("{Tab}", 3) + "{Shift+Tab}{Down}{Tab}{Enter}{Enter}{Esc}",
       {{{"981H2018"}, {2, 1, 2, 1, 2}}}},
      {"Left and Right in a text field keep it",
       mat("981H2012") + "{Enter}Ab{Left}c{Right}d{Up}{Enter}{Enter}{Esc}",
       {{{"981H2012", "Abcd"}, {}}}},
      {"Enter on Salir leaves, nothing stored",
       mat("981H2013") + "{Enter}Eva{Up}{Left}{Enter}",
       {}},
      {"Esc in the middle of a field drops the student",
       mat("981H2014") + "{Enter}Juan{Enter}Pe{Esc}",
       {}},
  };
  // The matricula 981H2006 is added afresh in several cases without message 13, so no case may see
  // the students of another.
  runAddCases(cases, alumno(kAltas), expectFile);
}

// ---- Modifying, deleting, looking up ---------------------------------------

using StoredCase = e2e::StoredCase<Student>;  // on alumnos.dat

void runStoredCases(const std::vector<StoredCase>& cases) {
  e2e::runStoredCases("alumnos.dat", cases, fileOf, expectFile);
}

Student withChoices(Student s, std::vector<int> c) {
  s.choices = std::move(c);
  return s;
}
// The field number counts from the matricula as 0, so 4 is semestre and 12 the tutor. The text
// must already exist: a student listed with fewer texts is not lengthened.
Student withText(Student s, int field, std::string text) {
  s.texts[field] = std::move(text);
  return s;
}

// Here, unlike in adding, {Esc} keeps what has been typed, so several scripts end in the middle of
// a field. {Enter} on Aceptar leads straight to the next matricula, without the second {Enter}
// that adding needs.
TEST(AlumnosE2E, ModificacionesCases) {
  const Student& a = kStored[0];
  const std::string find = alumno(kModificaciones) + mat(a.texts[0]) + "{Enter}";
  // The stored text is already in its field, so typed letters are appended. Three {Down} from
  // Nombre reach semestre: two Backspaces clear 12, 7 is typed, and 15 Enters pass the ten texts
  // from semestre on and the five groups. In the full-semester case the 3 is refused, {Bksp}
  // leaves 1 and 5 makes 15; eight {Down} reach the tutor, where only five of seven z fit, 25 + 5
  // = 30. The choices {0, 9, 5, 3, 0} become all 1 once their groups are passed.
  runStoredCases({
      {"Enter through every field and Aceptar: texts and choices kept",
       {a},
       find + repeat("{Enter}", 18) + "{Enter}{Esc}",
       {a}},
      {"semestre changed alone, Enter through the rest, Aceptar: stored choices kept",
       {withChoices(a, {2, 2, 1, 2, 3})},
       find + repeat("{Down}", 3) + "{Bksp}{Bksp}7" + repeat("{Enter}", 15) + "{Enter}{Esc}",
       {withText(withChoices(a, {2, 2, 1, 2, 3}), 4, "7")}},
      {"a group starts on its stored option: Down moves on from there",
       {a},
       find + repeat("{Down}", 13) + "{Down}{Enter}{Down}{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}",
       {withChoices(a, {1, 1, 4, 1, 2})}},
      {"a choice outside the group's options starts on the first",
       {withChoices(a, {0, 9, 5, 3, 0})},
       find + repeat("{Down}", 13) + repeat("{Enter}", 5) + "{Enter}{Esc}",
       {withChoices(a, {1, 1, 1, 1, 1})}},
      {"Esc in the middle of a field keeps what was typed",
       {a},
       find + "X{Enter}{Bksp}{Bksp}Q{Esc}",
       {withText(withText(a, 1, "HugoX"), 2, "PerQ")}},
      {"full semester takes no digit until Backspace; the tutor takes 30 letters",
       {a},
       find + repeat("{Down}", 3) + "3{Bksp}5" + repeat("{Down}", 8) + "zzzzzzz{Esc}",
       {withText(withText(a, 4, "15"), 12, "Abcdefghijklmnopqrstuvwxyzzzzz")}},
      {"no button remembered: Enter in Nombre only moves on",
       {a},
       find + "{Up}{Down}{Enter}Z{Esc}",
       {withText(a, 2, "PerezZ")}},
      {"unknown matricula: message 15, next pass",
       {a},
       alumno(kModificaciones) + mat("981H2999") + "{Enter}{Enter}" + mat(a.texts[0]) +
           "{Enter}W{Esc}",
       {withText(a, 1, "HugoW")}},
      {"unknown matricula ended with Esc: message 15, then leaves",
       {a},
       alumno(kModificaciones) + mat("981H2999") + "{Esc}{Enter}",
       {a}},
      {"Aceptar ends the pass with the changes kept",
       {a, kStored[1]},
       find + "Y{Up}{Enter}" + mat(kStored[1].texts[0]) + "{Enter}Z{Up}{Right}{Enter}",
       {withText(kStored[1], 1, "AnaZ"), withText(a, 1, "HugoY")}},
  });
}

TEST(AlumnosE2E, BajasCases) {
  const Student &a = kStored[0], &b = kStored[1], &c = kStored[2];
  // alumnos.dat a, b, c loads as the list a, b, c (first a, last c); each
  // save writes the list last first.
  auto del = [](const Student& s) {
    return alumno(kBajas) + mat(s.texts[0]) + "{Enter}{Enter}{Enter}{Esc}";
  };
  // The first, last, middle and sole record are each removed once, since each leaves different
  // neighbours to join. With a gone from a, b, c, the list b, c is saved as c, b. The cases that
  // remove nothing still expect b, a, because the file is rewritten all the same.
  runStoredCases({
      {"first", {a, b, c}, del(a), {c, b}},
      {"last", {a, b, c}, del(c), {b, a}},
      {"middle", {a, b, c}, del(b), {c, a}},
      {"only", {a}, del(a), {}},
      {"Cancelar removes nothing",
       {a, b},
       alumno(kBajas) + mat(a.texts[0]) + "{Enter}{Right}{Enter}{Esc}",
       {b, a}},
      {"Left from Aceptar is Salir: leaves, removes nothing",
       {a, b},
       alumno(kBajas) + mat(a.texts[0]) + "{Enter}{Left}{Enter}",
       {b, a}},
      {"two in one visit",
       {a, b, c},
       alumno(kBajas) + mat(a.texts[0]) + "{Enter}{Enter}{Enter}" + mat(c.texts[0]) +
           "{Enter}{Enter}{Enter}{Esc}",
       {b}},
      {"empty register: message 15", {}, alumno(kBajas) + mat(a.texts[0]) + "{Esc}{Enter}", {}},
  });
}

// {Right} of Aceptar is Salir here, whereas in deleting it is Cancelar. Looking up changes no
// student, yet two records come back as b, a, since the run saves the list anyway.
TEST(AlumnosE2E, ConsultasChangesNothing) {
  const Student &a = kStored[0], &b = kStored[1];
  runStoredCases({
      {"Aceptar goes on, Right then Enter is Salir",
       {a, b},
       alumno(kConsultas) + mat(a.texts[0]) + "{Enter}{Enter}" + mat(b.texts[0]) +
           "{Enter}{Right}{Enter}",
       {b, a}},
      {"unknown matricula: message 15",
       {a},
       alumno(kConsultas) + "9812999{Enter}{Enter}{Esc}",
       {a}},
  });
}

TEST(AlumnosE2E, RecordOrderIsReversedByEachSaveAndLoad) {
  const Student &a = kStored[0], &b = kStored[1], &c = kStored[2];
  auto add = [](const Student& s) {
    return mat(s.texts[0]) + "{Enter}" + s.texts[1] + "{Up}{Enter}{Enter}";
  };
  auto bare = [](const Student& s) { return Student{{s.texts[0], s.texts[1]}, {}}; };
  e2e::DataDir dir;
  // The list a, b is saved as b, a.
  expectRun(dir.run(login() + alumno(kAltas) + add(a) + add(b) + "{Esc}" + kQuit));
  expectFile(dir, {bare(b), bare(a)});
  // Loaded as b, a and with c added at the end, the list b, a, c is saved as c, a, b.
  expectRun(dir.run(login() + alumno(kAltas) + add(c) + "{Esc}" + kQuit));
  expectFile(dir, {bare(c), bare(a), bare(b)});
  // Even a run that only logs in and quits turns the order round: c, a, b becomes b, a, c.
  expectRun(dir.run(login() + kQuit));
  expectFile(dir, {bare(b), bare(a), bare(c)});
}

// The length byte and the digits of the matricula are separate literals because \x takes every hex
// digit that follows it and would swallow 981.
TEST(AlumnosE2E, OddBytesFromElsewhereGoThroughEveryScreen) {
  // Length bytes above their capacities, choices outside their values and
  // bytes of every kind; the first record keeps a well-formed matricula.
  const std::string bytes = e2e::oddRecords(sizeof(AlumnoRec),
                                            "\x08"
                                            "981H2005",
                                            12345);
  e2e::DataDir dir;
  dir.write("alumnos.dat", bytes);
  const std::string find = mat("981H2005") + "{Enter}";
  // One run goes through lookup, listing with printing, modifying and deleting, in this order. The
  // 19 Enters are 13 texts, 5 groups and Aceptar, so every odd text and choice is visited in the
  // form. The record with the known matricula is deleted last, since lookup and modifying have to
  // find it.
  auto r = dir.run(login() + alumno(kConsultas) + find + "{Esc}" + alumno(kListado, false) +
                   "{Right}{Enter}{Enter}{PgDn}{Enter}{Esc}" + alumno(kModificaciones, false) +
                   find + repeat("{Enter}", 19) + "{Esc}" + alumno(kBajas, false) + find +
                   "{Enter}{Enter}{Esc}" + kQuit);
  e2e::expectCleanRun(r);
  // Three records came in and one was deleted; the printout was made before that and so still
  // holds all three.
  EXPECT_EQ(dir.read("alumnos.dat").size(), 2 * sizeof(AlumnoRec));
  // 19 lines for each of the three records.
  EXPECT_EQ(e2e::printedLines(dir.read(e2e::kPrinterFile)), 3u * 19);
}

// ---- Listing and printing -----------------------------------------------------

std::string printed(const Student& s) {
  // Choices print as their numbers, not as words, and escolaridad is not among them: the eleventh
  // line is the same for every student. The empty last line separates one student from the next.
  const AlumnoRec r = toRec(s);
  auto n = [](uint8_t v) { return std::to_string(v); };
  const std::string lines[19] = {"Matricula: " + r.matricula.str(),
                                 "Nombre: " + r.nombre.str(),
                                 "Apellido Paterno: " + r.apellidoPaterno.str(),
                                 "Apellido Materno: " + r.apellidoMaterno.str(),
                                 "Sexo: " + n(r.sexo),
                                 "Semestre: " + r.semestre.str(),
                                 "Grupo: " + r.grupo.str(),
                                 "Niv. Socieconomico: " + n(r.nivelSocioeconomico),
                                 "Estado Civil: " + n(r.estadoCivil),
                                 "Trabaja: " + n(r.trabaja),
                                 "<A> Privada <B> Publica",
                                 "Otros Estudios: " + r.otrosEstudios.str(),
                                 "Domicilio Actual: " + r.domicilioActual.str(),
                                 "Personas con que vive: " + r.personasConQueVive.str(),
                                 "Actitud familia: " + r.actitudFamiliar.str(),
                                 "Metas en la vida: " + r.metasEnLaVida.str(),
                                 "Planes inmediatos: " + r.planesInmediatos.str(),
                                 "Tutor: " + r.tutor.str(),
                                 ""};
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// ---- Typing speed ---------------------------------------------------------

// A name typed far faster than the cursor blinks (a key every 3 ms of
// program time, a Backspace among them) arrives whole and in order, and the
// field looks exactly as when the same keys come 100 ms apart.
TEST(AlumnosE2E, NameTypedInABurstArrivesInOrderAndLooksAsTypedSlowly) {
  // The twenty keys make 18 characters, since q and its Backspace cancel out. At 3 ms apart they
  // take 60 ms in all, at 100 ms two seconds.
  const std::vector<std::string> keys = {"M", "a", "r", "i", "a",      " ", "F", "e", "r", "n",
                                         "a", "n", "d", "q", "{Bksp}", "a", " ", "L", "u", "z"};
  const std::string name = "Maria Fernanda Luz";
  auto typed = [&](int gapMs) {
    std::string script;
    for (const std::string& k : keys) script += "{wait " + std::to_string(gapMs) + "}" + k;
    return script;
  };
  std::vector<uint8_t> shots[2];
  const int gaps[] = {3, 100};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(gaps[i]);
    e2e::DataDir dir;
    expectRun(dir.run(login() + alumno(kAltas) + mat("981H2005") + "{Enter}" + typed(gaps[i]) +
                      "{shot nombre}{Up}{Enter}{Enter}{Esc}" + kQuit));
    expectFile(dir, {{{"981H2005", name}, {}}});
    shots[i] = e2e::readShot(dir.shots() / "nombre.png");
    // A shot is one byte per pixel, row by row; a missing or short one stops the test here, before
    // it is indexed below.
    ASSERT_EQ(shots[i].size(), std::size_t(gfx::kWidth * gfx::kHeight));
  }
  EXPECT_TRUE(shots[0] == shots[1]) << "the burst and the slow typing look different";

  // Each character in dark grey in its 6-pixel cell of the Nombre box, and
  // nothing after the name: the Backspace took the "q" and the cursor is gone.
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  const alumnos::FormField& f = alumnos::kFormFields[1];
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A blank lights no pixel, so the lit check below would fail on it.
    if (name[i] == ' ') continue;
    // The F, at i = 6, starts 36 pixels into the value. Bounding the check to cellX .. cellX + 5
    // keeps the neighbouring letters out of it.
    const int cellX = f.valueX + 6 * static_cast<int>(i);
    const e2e::TextCheck c = e2e::checkText(shots[0], cellX, f.valueY, name.substr(i, 1),
                                            gfx::kDarkGrey, cellX, cellX + 5);
    // Without this, a comparison that found nothing to compare would pass.
    EXPECT_GT(c.lit, 0) << name[i];
    EXPECT_EQ(c.wrong, 0) << name[i];
  }
  // With 18 characters the strip starts at valueX + 108 and is two cells wide: the place of the
  // next character and the one after it.
  const int end = f.valueX + 6 * static_cast<int>(name.size());
  long inked = 0;
  for (int y = f.valueY; y <= f.valueY + 10; ++y)
    for (int x = end; x < end + 12; ++x) inked += shots[0][y * gfx::kWidth + x] != gfx::kWhite;
  EXPECT_EQ(inked, 0);
}

// The stored student is loaded first and Eva is added after it; printing runs from the end of the
// list, so she comes first. In the listing {Right}{Enter}{Enter} prints and {Esc} leaves. Her
// groups were never visited, so they print as 0.
TEST(AlumnosE2E, PrintoutListsEveryStudentLastAddedFirst) {
  const Student& a = kStored[0];
  e2e::DataDir dir;
  dir.write("alumnos.dat", fileOf({a}));
  // One student added in this run with no choice visited; it prints first.
  expectRun(dir.run(login() + alumno(kAltas) + mat("982H2100") +
                    "{Enter}Eva{Up}{Enter}{Enter}{Esc}" + alumno(kListado, false) +
                    "{Right}{Enter}{Enter}{Esc}" + kQuit));
  EXPECT_EQ(dir.read(e2e::kPrinterFile),
            printed({{"982H2100", "Eva"}, {0, 0, 0, 0, 0}}) + printed(a));
}

TEST(AlumnosE2E, ListingPagesOfThirtyStudents) {
  std::vector<Student> thirty;
  for (int i = 0; i < 30; ++i) {
    // 100 + i keeps three digits, so the matriculas run from 981H2100 to 981H2129, eight
    // characters each.
    thirty.push_back({{"981H2" + std::to_string(100 + i), "N" + std::to_string(i)}, {}});
  }
  e2e::DataDir dir;
  dir.write("alumnos.dat", fileOf(thirty));
  expectRun(dir.run(login() + alumno(kListado) + "{shot p1}{PgDn}{shot p2}{PgUp}{shot back}{Esc}" +
                    kQuit));
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  // A page holds 21 rows: the first runs from 981H2129 down to 981H2109, and the second holds the
  // remaining nine, from 981H2108 to 981H2100. PgUp has to bring back both the position line and
  // the first row of page one.
  struct Page {
    const char* shot;
    std::string position;
    std::string firstMatricula;  // row 1: the listing saves the loaded list last first
  } pages[] = {{"p1", "Mostrando Registro 1 al 21", "981H2129"},
               {"p2", "Mostrando Registro 22 al 30", "981H2108"},
               {"back", "Mostrando Registro 1 al 21", "981H2129"}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.shot);
    std::vector<uint8_t> s = e2e::readShot((dir.shots() / (std::string(p.shot) + ".png")).string());
    ASSERT_EQ(s.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    // The oracle: the same texts drawn alone in the same style.
    struct Expect {
      int x, y;
      std::string text;
      uint8_t colour;
    } texts[] = {{15, 442, p.position, gfx::kBlue}, {25, 110, p.firstMatricula, gfx::kLightGreen}};
    for (const Expect& e : texts) {
      const e2e::TextCheck c = e2e::checkText(s, e.x, e.y, e.text, e.colour);
      EXPECT_GT(c.lit, 0);
      EXPECT_EQ(c.wrong, 0) << e.text;
    }
  }
}

}  // namespace
