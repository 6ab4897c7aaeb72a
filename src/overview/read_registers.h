// The registers read for a command (find, report) the way `orvi export`
// reads a register: the data directory taken as exchange::takeDataDir
// takes it (its lock, no journal left over), each file loaded by
// exchange::loadIfPresent. One place, so that the commands follow the
// export's reading.
#pragma once

#include <optional>
#include <string>

#include "exchange/exchange.h"
#include "overview/buscar.h"

namespace overview {

struct ReadRegisters {
  alumnos::AlumnoList alumnos;
  mentores::MentorList mentores;
  profesores::TutorList tutores;
  profesores::AsesorList asesores;
  Lists lists() const { return {alumnos, mentores, tutores, asesores}; }
};

// 0, or the exit code of a data directory that cannot be taken (said on
// standard error). With `only`, the other registers stay empty.
int readRegisters(const std::string& dataDir, ReadRegisters& out,
                  std::optional<exchange::Register> only = std::nullopt);

}  // namespace overview
