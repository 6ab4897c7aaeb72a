// Store benchmark: makes a students' file of N records, and times loading
// and saving it with the store's own loadFile and saveFile; reports the
// process's peak memory. store_bench.sh sets these figures against cat and dd.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long peakKb() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// With `distinct`, every matricula differs (and none is one a user can type,
// which always holds an "H"); otherwise 10,000 of them repeat over the file.
int generate(const char* path, long n, bool distinct) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  AlumnoRec r;
  for (long i = 0; i < n; ++i) {
    char key[24];
    if (distinct) {
      std::snprintf(key, sizeof key, "%08ld", i % 100000000);
    } else {
      std::snprintf(key, sizeof key, "%04ld1%03ld", 2000 + i / 1000 % 10, i % 1000);
    }
    r.matricula.assign(key);
    r.nombre.assign("Nombre " + std::to_string(i));
    r.apellidoPaterno.assign("Paterno");
    r.apellidoMaterno.assign("Materno");
    r.metasEnLaVida.assign("Terminar la carrera y trabajar");
    r.sexo = 1 + i % 2;
    if (std::fwrite(&r, sizeof r, 1, f) != 1) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

// findRecord against the walk from last it replaced: every 97th record's
// key, then a key nobody holds (the walk's worst case), as a duplicate check.
void lookups(const RecordList<AlumnoRec>& list) {
  std::vector<ShortString<8>> keys;
  std::size_t i = 0;
  list.forEachFromLast([&](const AlumnoRec& r) {
    if (i++ % 97 == 0) keys.push_back(r.matricula);
  });
  const ShortString<8> missing("981H2005");
  std::size_t found = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (const auto& k : keys) found += list.findRecord(k) != nullptr;
  for (std::size_t j = 0; j < keys.size(); ++j) found += list.findRecord(missing) != nullptr;
  double indexed = seconds(t0) / (2 * keys.size());
  const int walks = 5;
  t0 = std::chrono::steady_clock::now();
  for (int j = 0; j < walks; ++j) {
    const AlumnoRec* hit = nullptr;
    list.forEachFromLast([&](const AlumnoRec& r) {
      if (hit == nullptr && r.matricula == missing) hit = &r;
    });
    found += hit != nullptr;
  }
  double walked = seconds(t0) / walks;
  std::printf("lookups %zu found %zu\nfind_ns %.1f\nwalk_missing_ms %.3f\n", 2 * keys.size(), found,
              indexed * 1e9, walked * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  store::installOutOfMemoryHandler();
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "gen") == 0) {
    return generate(argv[2], std::atol(argv[3]),
                    argc == 5 && std::strcmp(argv[4], "distinct") == 0);
  }
  const bool find = argc == 3 && std::strcmp(argv[1], "find") == 0;
  if (argc != 3 ||
      (std::strcmp(argv[1], "load") != 0 && std::strcmp(argv[1], "loadsave") != 0 && !find)) {
    std::fprintf(
        stderr,
        "usage: store_bench gen FILE N [distinct] | load FILE | loadsave FILE | find FILE\n");
    return 2;
  }
  long before = peakKb();
  store::RecordFile file(argv[2], sizeof(AlumnoRec));
  RecordList<AlumnoRec> list;
  auto t0 = std::chrono::steady_clock::now();
  store::openRegister(file, list);
  double load = seconds(t0);
  long afterLoad = peakKb();
  std::size_t n = 0;
  list.forEachFromLast([&](const AlumnoRec&) { ++n; });
  std::printf("records %zu\nload_s %.4f\npeak_before_kb %ld\npeak_loaded_kb %ld\n", n, load, before,
              afterLoad);
  if (find) lookups(list);
  if (std::strcmp(argv[1], "loadsave") == 0) {
    auto t1 = std::chrono::steady_clock::now();
    store::saveFile(file, list);
    std::printf("save_s %.4f\n", seconds(t1));
    file.close();
  }
  return 0;
}
