// The registers read for a command (find, report) the way `orvi export`
// reads a register, beside a running program too: through
// exchange::openSnapshot, the export's own step, so that the commands
// read what the export reads.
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

// 0, or 1 when a register cannot be read (said on standard error). With
// `only`, the other registers stay empty.
int readRegisters(const std::string& dataDir, ReadRegisters& out,
                  std::optional<exchange::Register> only = std::nullopt);

}  // namespace overview
