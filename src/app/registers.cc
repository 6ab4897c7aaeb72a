// The four registers: their data files in the data directory, and the
// program-wide access the menus and screens use.
#include "app/registers.h"

#include <cerrno>

namespace app {

namespace {
Registers* current = nullptr;
}

Registers::Registers(const std::string& dataDir)
    : tutorFile(dataDir + "/" + kTutorFileName, sizeof(TutorRec)),
      asesorFile(dataDir + "/" + kAsesorFileName, sizeof(AsesorRec)),
      mentorFile(dataDir + "/" + kMentorFileName, sizeof(MentorRec)),
      alumnoFile(dataDir + "/" + kAlumnoFileName, sizeof(AlumnoRec)) {}

Registers& registers() {
  if (current == nullptr) store::runtimeError(EFAULT, "registers");
  return *current;
}

void setRegisters(Registers* r) {
  current = r;
}

}  // namespace app
