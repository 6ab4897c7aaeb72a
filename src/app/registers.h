// The four registers of the program: each one's list and data file, owned by
// the shell from start-up to shutdown.
#pragma once

#include "alumnos/alumno_fields.h"
#include "alumnos/alumno_rec.h"
#include "mentores/mentor_fields.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_fields.h"
#include "profesores/profesor_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace app {

struct Registers {
  RecordList<TutorRec> tutores;
  RecordList<AsesorRec> asesores;
  RecordList<MentorRec> mentores;
  RecordList<AlumnoRec> alumnos;
  store::RecordFile tutorFile;
  store::RecordFile asesorFile;
  store::RecordFile mentorFile;
  store::RecordFile alumnoFile;
  explicit Registers(const std::string& dataDir);
};

// The data files' names in the data directory.
inline constexpr const char* kTutorFileName = profesores::kTutorFileName;
inline constexpr const char* kAsesorFileName = profesores::kAsesorFileName;
inline constexpr const char* kMentorFileName = mentores::kFileName;
inline constexpr const char* kAlumnoFileName = alumnos::kFileName;

// The program's registers, set up by start-up (or by a test).
Registers& registers();
void setRegisters(Registers* r);

}  // namespace app
