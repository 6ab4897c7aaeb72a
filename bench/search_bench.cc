// The search screen under load: the time from each key typed into BUSCAR
// to its results drawn, with registers of many students and 10,000 of each
// other kind; and data files of the same registers for a whole run's peak
// memory (see search_bench.sh).
//   search_bench keys STUDENTS OTHERS SURNAME   per-key times, milliseconds
//   search_bench write DIR STUDENTS OTHERS     the four data files in DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "overview/buscar.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "store/record_list.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kGiven[] = {"Ana",   "Luis",   "Maria", "Jose",   "Carmen", "Juan",  "Rosa",
                              "Pedro", "Lucia",  "Jorge", "Elena",  "Miguel", "Sofia", "Raul",
                              "Laura", "Javier", "Marta", "Carlos", "Isabel", "Diego"};
// \xA4 is the n with tilde in code page 437. A hex escape runs on through every hex digit that
// follows, so the literals are split before the "a" of Pe\xA4a and the "ez" of Nu\xA4ez; the "o"
// in Mu\xA4oz is no hex digit and needs no split. Changing this table's length or order changes
// the people generated, since pick indexes by remainder.
const char* const kSurnames[] = {"Garcia",
                                 "Lopez",
                                 "Martinez",
                                 "Gonzalez",
                                 "Rodriguez",
                                 "Hernandez",
                                 "Perez",
                                 "Sanchez",
                                 "Ramirez",
                                 "Torres",
                                 "Flores",
                                 "Rivera",
                                 "Gomez",
                                 "Diaz",
                                 "Reyes",
                                 "Morales",
                                 "Cruz",
                                 "Ortiz",
                                 "Gutierrez",
                                 "Chavez",
                                 "Ramos",
                                 "Ruiz",
                                 "Mendoza",
                                 "Alvarez",
                                 "Castillo",
                                 "Jimenez",
                                 "Moreno",
                                 "Romero",
                                 "Herrera",
                                 "Medina",
                                 "Aguilar",
                                 "Vargas",
                                 "Castro",
                                 "Guzman",
                                 "Fernandez",
                                 "Salazar",
                                 "Soto",
                                 "Mu\xA4oz",
                                 "Pe\xA4"
                                 "a",
                                 "Rojas",
                                 "Delgado",
                                 "Vazquez",
                                 "Silva",
                                 "Navarro",
                                 "Campos",
                                 "Molina",
                                 "Ibarra",
                                 "Nu\xA4"
                                 "ez",
                                 "Carrillo",
                                 "Velasco"};

// Takes one number from rng per call, so adding, dropping or moving a call shifts every later
// choice. The reference is to the table's own entry.
template <typename T, std::size_t N>
const T& pick(const T (&a)[N], std::mt19937& rng) {
  return a[rng() % N];
}

// The i-th matricula of the 400,000 the editor can make (a register larger
// than that repeats keys, as a file from elsewhere may).
std::string matricula(std::size_t i) {
  i %= 400000;
  char m[9];
  // 123456 gives 30, then 2 (61 is odd), H, 2 (123 is odd) and 456: "302H2456". That is always 8
  // characters, and m has room for them and the closing null.
  std::snprintf(m, sizeof m, "%02zu%cH%c%03zu", i / 4000 % 100, "12"[i / 2000 % 2],
                "12"[i / 1000 % 2], i % 1000);
  return m;
}
// A 13-character key, distinct for the first 84,000 values of i, after which the digit groups come
// round again together. For i = 1234 and 'T': 50 + 34, 1 + 24 % 12, 1 + 2 % 28 and 234 give
// "TXYZ840103234".
std::string rfc(std::size_t i, char first) {
  char r[14];
  std::snprintf(r, sizeof r, "%cXYZ%02zu%02zu%02zu%03zu", first, 50 + i % 50, 1 + i / 50 % 12,
                1 + i / 600 % 28, i % 1000);
  return r;
}

struct Registers {
  RecordList<AlumnoRec> alumnos;
  RecordList<MentorRec> mentores;
  RecordList<TutorRec> tutores;
  RecordList<AsesorRec> asesores;

  // The fixed seed makes the same two counts build the same registers on each run, so timings and
  // files can be compared. Students draw first from the shared rng, so a different number of them
  // also changes the names of the others.
  Registers(std::size_t students, std::size_t others) {
    std::mt19937 rng(16);
    for (std::size_t i = 0; i < students; ++i) {
      AlumnoRec r{};
      r.matricula.assign(matricula(i));
      r.nombre.assign(pick(kGiven, rng));
      r.apellidoPaterno.assign(pick(kSurnames, rng));
      r.apellidoMaterno.assign(pick(kSurnames, rng));
      r.semestre.assign(std::to_string(1 + i % 9));
      r.sexo = static_cast<uint8_t>(rng() % 3);
      alumnos.appendRecord(r);
    }
    for (std::size_t i = 0; i < others; ++i) {
      MentorRec m{};
      // Steps of 7 spread the mentors over the keys without a repeat in the first 400,000, as 7
      // and 400,000 share no factor. Keys below the student count are also students' keys: 10,000
      // mentors reach up to number 69,993.
      m.matricula.assign(matricula(i * 7));
      m.nombre.assign(pick(kGiven, rng));
      m.apellidoPaterno.assign(pick(kSurnames, rng));
      m.apellidoMaterno.assign(pick(kSurnames, rng));
      m.semestre.assign("5");
      mentores.appendRecord(m);
      // The tutor and the asesor of one i share this name, so a search that finds one by name has
      // the other to match too; their keys differ in the first letter.
      std::string name =
          std::string(pick(kGiven, rng)) + " " + pick(kSurnames, rng) + " " + pick(kSurnames, rng);
      TutorRec t{};
      t.rfc.assign(rfc(i, 'T'));
      t.nombre.assign(name);
      t.formacionProfesional.assign("Ingenieria");
      tutores.appendRecord(t);
      AsesorRec a{};
      a.rfc.assign(rfc(i, 'A'));
      a.nombre.assign(name);
      a.formacionProfesional.assign("Contaduria");
      asesores.appendRecord(a);
    }
  }
};

// Keys from a script; stamps the time each key is handed over, so that the
// time to the next key wait is what that key cost, results drawn.
class TimedKeys : public platform::Backend {
 public:
  explicit TimedKeys(std::string keys) : keys_(std::move(keys)) {}
  bool openDisplay() override { return false; }
  void closeDisplay() override {}
  bool keyPressed() override { return true; }
  uint8_t readKey() override {
    // Read before anything else, so that storing the cost isn't charged to the key.
    const Clock::time_point now = Clock::now();
    // The first call has no earlier key to charge. The cost is stored before the end of the script
    // is checked, so the last key's is kept even when the next read throws.
    if (next_ > 0) costs_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
    if (next_ == keys_.size()) throw platform::QuitRequested(3);
    // The clock is read again because push_back may have allocated since now was taken.
    last_ = Clock::now();
    return static_cast<uint8_t>(keys_[next_++]);
  }
  void delay(unsigned) override {}
  bool waitForKey(unsigned) override { return true; }
  platform::Date today() override { return {}; }
  const std::vector<double>& costs() const { return costs_; }

 private:
  std::string keys_;
  std::size_t next_ = 0;
  Clock::time_point last_;
  std::vector<double> costs_;
};

int keys(std::size_t students, std::size_t others, const std::string& surname) {
  if (!gfx::initForTests(ORVI_BENCH_BGI_DIR)) {
    std::fprintf(stderr, "search_bench: fonts not found\n");
    return 1;
  }
  // Built once, outside the timed part, and searched by all the runs.
  Registers r(students, others);
  constexpr int kRuns = 7;
  std::vector<std::vector<double>> perKey(surname.size());
  for (int run = 0; run < kRuns; ++run) {
    // The surname typed, then Esc; cost k is that of key k + 1 (the
    // screen's first drawing comes before the first key wait).
    TimedKeys backend(surname + "\x1B");
    platform::setBackend(&backend);
    overview::buscar({r.alumnos, r.mentores, r.tutores, r.asesores});
    // Unset before backend goes out of scope at the end of this pass, so no pointer to a dead
    // object stays behind.
    platform::setBackend(nullptr);
    // Reading the Esc stores the last letter's cost, so there is one cost for each letter; any
    // stored after the Esc are left out.
    for (std::size_t k = 0; k < surname.size(); ++k) perKey[k].push_back(backend.costs()[k]);
  }
  double worst = 0;
  for (std::size_t k = 0; k < surname.size(); ++k) {
    std::vector<double>& v = perKey[k];
    std::sort(v.begin(), v.end());
    // With seven sorted samples, v[3] is the true median; an even kRuns would give the upper of
    // the middle two.
    std::printf("key %zu '%c': median %.2f ms, max %.2f ms\n", k + 1, surname[k], v[v.size() / 2],
                v.back());
    // The largest of the medians, not of the maxima, so one slow run doesn't decide the figure. An
    // empty surname leaves it at 0.
    worst = std::max(worst, v[v.size() / 2]);
  }
  std::printf("worst_median_ms %.2f\n", worst);
  return 0;
}

template <typename Rec>
bool writeList(const std::string& path, const RecordList<Rec>& list) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // In the list's order, as a save would leave it read back.
  bool ok = true;
  for (const Rec* p = list.first(); p != nullptr; p = RecordList<Rec>::next(p)) {
    // fwrite stands before ok, so later records are still tried after a failure, while ok stays
    // false.
    ok = std::fwrite(p, sizeof(Rec), 1, f) == 1 && ok;
  }
  // fclose comes first so that the file is closed whatever ok says; it also reports a failure to
  // write out the last buffered bytes.
  return std::fclose(f) == 0 && ok;
}

int write(const std::string& dir, std::size_t students, std::size_t others) {
  Registers r(students, others);
  // Stops at the first file that fails, leaving those already written in place. DIR must exist, as
  // fopen doesn't create it.
  bool ok = writeList(dir + "/alumnos.dat", r.alumnos) &&
            writeList(dir + "/mentor.dat", r.mentores) &&
            writeList(dir + "/tutor.dat", r.tutores) && writeList(dir + "/asesor.dat", r.asesores);
  if (!ok) std::perror("search_bench: write");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "keys" && argc == 5) {
    // strtoull turns text without a leading number into 0, which gives an empty register rather
    // than an error.
    return keys(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), argv[4]);
  }
  if (mode == "write" && argc == 5) {
    return write(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
  }
  std::fprintf(stderr,
               "usage: search_bench keys STUDENTS OTHERS SURNAME\n"
               "       search_bench write DIR STUDENTS OTHERS\n");
  return 2;
}
