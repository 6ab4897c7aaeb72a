// Export and import benchmark helper: makes a students' file of N records
// that the import takes back (well-formed matriculas, names of letters, the
// Spanish ones among them), and loads a register with the store's own
// loadFile, the yardstick exchange_bench.sh sets export and import against.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alumnos/alumno_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace {

// Letters only: i written in base 26.
std::string word(long i, const char* prefix) {
  std::string w = prefix;
  do {
    w += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i > 0);
  return w;
}

int generate(const char* path, long n) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  for (long i = 0; i < n; ++i) {
    AlumnoRec r{};
    // Two digits, 1 or 2, H, 1 or 2, three digits: 400,000 of them.
    char key[16];
    std::snprintf(key, sizeof key, "%02ld%ldH%ld%03ld", i / 4000 % 100, 1 + i / 2000 % 2,
                  1 + i / 1000 % 2, i % 1000);
    r.matricula.assign(key);
    r.nombre.assign(word(i, "Jos\x82 "));
    r.apellidoPaterno.assign(word(i / 7, "Mu\xA4oz "));
    r.apellidoMaterno.assign("Ram\xA1rez");
    r.semestre.assign(std::to_string(1 + i % 10));
    r.grupo.assign(std::string(1, static_cast<char>('A' + i % 5)));
    r.sexo = static_cast<uint8_t>(1 + i % 2);
    r.nivelSocioeconomico = static_cast<uint8_t>(i % 4);
    r.estadoCivil = static_cast<uint8_t>(1 + i % 4);
    r.trabaja = static_cast<uint8_t>(1 + i % 2);
    r.escolaridad = static_cast<uint8_t>(1 + i % 4);
    r.otrosEstudios.assign("Ingles");
    r.domicilioActual.assign("Av. Reforma " + std::to_string(i % 900));
    r.personasConQueVive.assign(std::to_string(i % 9));
    r.actitudFamiliar.assign("Buena");
    r.metasEnLaVida.assign("Terminar la carrera y trabajar");
    r.planesInmediatos.assign("Aprobar el semestre");
    r.tutor.assign(
        "Mar\xA1"
        "a Pe\xA4"
        "a");
    r.apellidosTutor.assign(
        "N\xA3\xA4"
        "ez Garc\xA1"
        "a");
    if (std::fwrite(&r, sizeof r, 1, f) != 1) return 1;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  store::installOutOfMemoryHandler();
  if (argc == 4 && std::strcmp(argv[1], "gen") == 0) return generate(argv[2], std::atol(argv[3]));
  if (argc != 3 || std::strcmp(argv[1], "load") != 0) {
    std::fprintf(stderr, "usage: exchange_bench gen FILE N | load FILE\n");
    return 2;
  }
  store::RecordFile file(argv[2], sizeof(AlumnoRec));
  RecordList<AlumnoRec> list;
  if (!file.open()) return 1;
  store::loadFile(file, list);
  return list.empty() ? 1 : 0;
}
