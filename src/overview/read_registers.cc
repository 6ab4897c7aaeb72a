// Reading the registers for a command: each one's snapshot, copied into a
// list in the list's order.
#include "overview/read_registers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exchange/register_table.h"
#include "store/i18n.h"

namespace overview {

namespace {

// Appends the snapshot's records in their order. A failure partway returns false with the records
// read so far still in the list, so a caller must not use the list then.
template <typename Info>
bool load(const std::string& dataDir, const Info& info, RecordList<typename Info::Record>& list) {
  using Rec = typename Info::Record;
  store::RegisterSnapshot snap;
  if (!exchange::openSnapshot(dataDir, info, snap)) return false;
  list.reserveIndex(snap.size());
  for (std::size_t i = 0; i < snap.size(); ++i) {
    const void* p = snap.record(i);
    if (p == nullptr) {
      std::fprintf(stderr, i18n::tr("orvi: cannot read %s: %s\n"), info.fileName,
                   std::strerror(errno));
      return false;
    }
    Rec r;
    // The snapshot hands out untyped bytes, so a record must hold at least sizeof r of them, laid
    // out as Rec. The copy in r no longer depends on p.
    std::memcpy(static_cast<void*>(&r), p, sizeof r);
    list.appendRecord(r);
  }
  return true;
}

}  // namespace

int readRegisters(const std::string& dataDir, ReadRegisters& out,
                  std::optional<exchange::Register> only) {
  auto wanted = [&](exchange::Register r) { return !only || *only == r; };
  // The first failure clears ok, and the registers after it are not tried; with `only` set, the
  // ones passed over leave ok as it was.
  bool ok = true;
  if (ok && wanted(exchange::Register::kAlumnos))
    ok = load(dataDir, exchange::kAlumnos, out.alumnos);
  if (ok && wanted(exchange::Register::kMentores))
    ok = load(dataDir, exchange::kMentores, out.mentores);
  if (ok && wanted(exchange::Register::kTutores))
    ok = load(dataDir, exchange::kTutores, out.tutores);
  if (ok && wanted(exchange::Register::kAsesores))
    ok = load(dataDir, exchange::kAsesores, out.asesores);
  return ok ? 0 : 1;
}

}  // namespace overview
