// The four registers as the export and import see them: name, data file,
// record type and fields, and the call of a generic step with the right
// record type.
#pragma once

#include <span>
#include <string>
#include <utility>

#include "alumnos/alumno_fields.h"
#include "exchange/exchange.h"
#include "mentores/mentor_fields.h"
#include "profesores/profesor_fields.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace exchange {

template <typename Rec>
struct RegisterInfo {
  using Record = Rec;
  const char* name;
  const char* fileName;
  std::span<const rules::Field> fields;
};

inline constexpr RegisterInfo<AlumnoRec> kAlumnos{"alumnos", alumnos::kFileName,
                                                  alumnos::kAlumnoFields};
inline constexpr RegisterInfo<MentorRec> kMentores{"mentores", mentores::kFileName,
                                                   mentores::kMentorFields};
inline constexpr RegisterInfo<TutorRec> kTutores{"tutores", profesores::kTutorFileName,
                                                 profesores::kTutorFields};
inline constexpr RegisterInfo<AsesorRec> kAsesores{"asesores", profesores::kAsesorFileName,
                                                   profesores::kAsesorFields};

// Calls f(info) with the RegisterInfo of reg.
template <typename F>
decltype(auto) withRegister(Register reg, F&& f) {
  switch (reg) {
    case Register::kAlumnos:
      return f(kAlumnos);
    case Register::kMentores:
      return f(kMentores);
    case Register::kTutores:
      return f(kTutores);
    case Register::kAsesores:
      break;
  }
  return f(kAsesores);
}

inline std::string dataPath(const std::string& dataDir, const char* fileName) {
  return dataDir + "/" + fileName;
}

// Loads a register's file as the program does, when there is one; a missing
// file is an empty register and is not created.
template <typename Rec>
void loadIfPresent(store::RecordFile& file, RecordList<Rec>& list) {
  if (file.open()) store::loadFile(file, list);
}

}  // namespace exchange
