// The three commands on the command line. Their messages go through
// i18n::tr(); what they print for a spreadsheet (CSV) does not.
#include "app/history_commands.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/registers.h"
#include "app/restore.h"
#include "app/settings.h"
#include "app/startup.h"
#include "store/history.h"
#include "store/i18n.h"
#include "store/journal.h"
#include "store/lock.h"

namespace app {

namespace {

using i18n::tr;
using i18n::trn;

// Exit status of a command that was understood but could not be carried out, or whose check
// failed: a leftover journal, a refused restore, a broken history chain, output that could not be
// flushed.
constexpr int kRefusedExit = 1;

// One CSV field, quoted when it must be (RFC 4180).
std::string csvField(std::string_view v) {
  // Only a comma, a quote or a line break calls for quoting. Inside the quotes each quote is
  // doubled: a"b,c becomes "a""b,c".
  if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
  std::string out = "\"";
  for (char c : v) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Prints one row for each backup folder and one column for each register. The headings follow
// restoreRegisters() and the cells follow d.files, so both must keep the same order.
int runBackupsCommand(const CommandLine& cl) {
  const std::vector<BackupDay> days = listBackupDays(cl.dataDir);
  if (days.empty()) {
    std::printf("%s\n", tr("no backups yet"));
    return 0;
  }
  // The first column is at least 10 wide and grows to the longest folder name.
  std::size_t width = 10;
  for (const BackupDay& d : days) width = std::max(width, d.name.size());
  std::printf("%-*s", static_cast<int>(width), tr("folder"));
  for (const RestoreRegister& r : restoreRegisters()) std::printf("  %9s", r.name);
  std::printf("\n");
  bool partial = false;
  for (const BackupDay& d : days) {
    std::printf("%-*s", static_cast<int>(width), d.name.c_str());
    for (const BackupFile& f : d.files) {
      // A present file with 12 records shows "12", or "12*" when it is not whole; a missing one
      // shows "-".
      std::string cell = f.present ? std::to_string(f.records) + (f.whole ? "" : "*") : "-";
      partial = partial || (f.present && !f.whole);
      std::printf("  %9s", cell.c_str());
    }
    std::printf("\n");
  }
  std::printf("(%s", tr("records of each register; - no file"));
  // The asterisk is explained only when some row has used it.
  if (partial) std::printf("; * %s", tr("not a whole number of records, cannot be restored"));
  std::printf(")\n");
  return 0;
}

// The order matters: the lock comes first, so that the journal check, the restore and the pruning
// all happen while this run holds the data directory.
int runRestoreCommand(const CommandLine& cl) {
  std::string message;
  if (!store::lockDataDir(cl.dataDir, message)) {
    say(message);
    return kUsageExit;
  }
  const std::string journal = cl.dataDir + "/" + store::kJournalFileName;
  std::error_code ec;
  // symlink_status does not follow links, so a journal that is a dangling link still counts as
  // present and stops the restore.
  if (std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) {
    say("orvi: " +
        i18n::format(tr("%s holds changes of a run that did not end through its saves; start "
                        "orvi on the data once to recover them, then try again"),
                     journal));
    return kRefusedExit;
  }
  Settings s;
  // Read before anything is replaced: the settings give the backup rule for startBackups and the
  // number of months the history keeps.
  if (!readSettings(cl.dataDir, s, message)) {
    say(message);
    return kUsageExit;
  }
  startBackups(s);

  RestoreRequest req;
  req.dataDir = cl.dataDir;
  req.day = cl.restoreDay;
  for (const std::string& name : cl.restoreRegisters) {
    if (const RestoreRegister* r = restoreRegisterNamed(name)) {
      // A register named twice is taken once, in the place where it first appeared. Comparing
      // pointers is enough, since equal names look up the same entry.
      bool twice = false;
      for (const RestoreRegister* had : req.registers) twice = twice || had == r;
      if (!twice) req.registers.push_back(r);
    }
  }
  // Taken once, so the restore and the pruning at the end work from the same moment.
  req.now = Registers::systemHistoryTime();
  store::History history(cl.dataDir, Registers::systemHistoryTime);
  // Runs before open(), and both before restoreBackup, which works with this same history object.
  history.recoverReplacement();
  history.open();
  RestoreResult result = restoreBackup(req, history);
  // Each problem gets its own line on stderr, then the summary. The return comes before prune, so
  // a refused restore does not shorten the history.
  if (!result.done) {
    for (const std::string& p : result.problems) say("orvi: " + p);
    say(std::string("orvi: ") + tr("nothing was restored"));
    return kRefusedExit;
  }
  // The first seven characters of the time are its year and month, YYYY-MM.
  history.prune(s.historyMonths, req.now.substr(0, 7));
  std::printf("%s\n", i18n::format(tr("restored backups/%s (the files it replaced are kept in "
                                      "backups/%s)"),
                                   req.day, result.keptAs)
                          .c_str());
  for (const RestoreCount& c : result.counts) {
    // The casts match the %llu of the message on every platform. The plural form is chosen by the
    // count before the restore, not the one after.
    const auto before = static_cast<unsigned long long>(c.before);
    const auto after = static_cast<unsigned long long>(c.after);
    std::printf("%s\n", i18n::format(trn("%s: %llu record before, %llu after",
                                         "%s: %llu records before, %llu after", before),
                                     std::string(c.reg->name), before, after)
                            .c_str());
  }
  return 0;
}

// Only reads: it takes no lock and needs no settings. With historyVerify it checks the chain and
// ignores the filters; otherwise it prints the lines that pass all of them.
int runHistoryCommand(const CommandLine& cl) {
  const std::string dir = cl.dataDir + "/" + store::kHistoryDir;
  if (cl.historyVerify) {
    std::size_t lines = 0;
    // The empty month means from the beginning, so the count covers the whole history; it is
    // printed only when the chain proves intact.
    store::forEachHistoryLine(dir, "",
                              [&](std::string_view, const std::string&, std::size_t) { ++lines; });
    // An empty result means the chain holds; otherwise the string tells where it breaks and opens
    // the message.
    if (std::optional<std::string> broken = store::verifyHistory(dir)) {
      std::printf("%s\n", i18n::format(tr("%s: this line does not fit the chain: it or a line "
                                          "before it was changed, removed or moved"),
                                       *broken)
                              .c_str());
      return kRefusedExit;
    }
    std::printf("%s\n",
                i18n::format(trn("intact (%zu line)", "intact (%zu lines)", lines), lines).c_str());
    return 0;
  }
  const bool csv = cl.format == "csv";
  // A coarse start: the month of the wanted day. Earlier days of that month still come through and
  // are dropped line by line below.
  const std::string fromMonth = cl.historySince.empty() ? "" : cl.historySince.substr(0, 7);
  std::string out;
  if (csv) out = "time,register,key,operation,detail\r\n";
  store::HistoryLine l;
  store::forEachHistoryLine(
      dir, fromMonth, [&](std::string_view line, const std::string&, std::size_t) {
        // A line that cannot be parsed is left out of the listing without a message, although the
        // count for the check above includes it.
        if (!store::parseHistoryLine(line, l)) return;
        if (!cl.historyKey.empty() && l.key != cl.historyKey) return;
        if (!cl.historyRegister.empty() && l.reg != cl.historyRegister) return;
        // Compares the YYYY-MM-DD part as text, which sorts as dates do because every field has a
        // fixed width. The day asked for is itself included.
        if (!cl.historySince.empty() && l.time.compare(0, 10, cl.historySince) < 0) return;
        if (csv) {
          out += csvField(l.time) + "," + csvField(l.reg) + "," + csvField(l.key) + "," +
                 csvField(l.operation) + "," + csvField(l.detail) + "\r\n";
        } else {
          out += l.time + "  " + l.reg + "  " + l.key + "  " + l.operation;
          if (!l.detail.empty()) out += "  " + l.detail;
          out += "\n";
        }
        // Written out whenever it passes 65536 bytes, so a long history does not pile up in
        // memory.
        if (out.size() > (1u << 16)) {
          std::fwrite(out.data(), 1, out.size(), stdout);
          out.clear();
        }
      });
  std::fwrite(out.data(), 1, out.size(), stdout);
  // stdout is buffered, so a full disk or a closed pipe may show only at this flush; the exit
  // status then tells the caller that the output is incomplete.
  if (std::fflush(stdout) != 0) return kRefusedExit;
  return 0;
}

}  // namespace app
