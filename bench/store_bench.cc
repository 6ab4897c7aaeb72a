// Store benchmark: makes a students' file of N records, and times loading
// and saving it with the store's own loadFile and saveFile; reports the
// process's peak memory. store_bench.sh sets these figures against cat and dd.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  store::installOutOfMemoryHandler();
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "gen") == 0) {
    return generate(argv[2], std::atol(argv[3]),
                    argc == 5 && std::strcmp(argv[4], "distinct") == 0);
  }
  if (argc != 3 || (std::strcmp(argv[1], "load") != 0 && std::strcmp(argv[1], "loadsave") != 0)) {
    std::fprintf(stderr, "usage: store_bench gen FILE N [distinct] | load FILE | loadsave FILE\n");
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
  if (std::strcmp(argv[1], "loadsave") == 0) {
    auto t1 = std::chrono::steady_clock::now();
    store::saveFile(file, list);
    std::printf("save_s %.4f\n", seconds(t1));
    file.close();
  }
  return 0;
}
