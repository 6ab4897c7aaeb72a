// Reading the registers for a command, through the export's own steps.
#include "overview/read_registers.h"

#include "exchange/data_dir.h"
#include "exchange/register_table.h"

namespace overview {

namespace {

template <typename Rec>
void load(const std::string& dataDir, const exchange::RegisterInfo<Rec>& info,
          RecordList<Rec>& list) {
  store::RecordFile file(exchange::dataPath(dataDir, info.fileName), sizeof(Rec));
  exchange::loadIfPresent(file, list);
}

}  // namespace

int readRegisters(const std::string& dataDir, ReadRegisters& out,
                  std::optional<exchange::Register> only) {
  if (int refused = exchange::takeDataDir(dataDir)) return refused;
  auto wanted = [&](exchange::Register r) { return !only || *only == r; };
  if (wanted(exchange::Register::kAlumnos)) load(dataDir, exchange::kAlumnos, out.alumnos);
  if (wanted(exchange::Register::kMentores)) load(dataDir, exchange::kMentores, out.mentores);
  if (wanted(exchange::Register::kTutores)) load(dataDir, exchange::kTutores, out.tutores);
  if (wanted(exchange::Register::kAsesores)) load(dataDir, exchange::kAsesores, out.asesores);
  return 0;
}

}  // namespace overview
