// Messages in the window: the notices of start-up and of the run-time error
// report, their Spanish texts composed from office_texts.h, and the queue
// the title screen empties.
#include "app/window_notices.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/startup.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "printer/printer.h"
#include "store/backups.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "store/runtime_error.h"
#include "ui/notice.h"
#include "ui/office_texts.h"
#include "ui/widgets.h"

namespace app {

namespace office = ui::office;

namespace {

// Oldest notice first, each one a list of lines. The list is built on first use, so a notice can
// be queued at any point of start-up.
std::vector<std::vector<std::string>>& queued() {
  static std::vector<std::vector<std::string>> q;
  return q;
}

// What errorNotice needs beyond the code, place and file it is called with.
// tellRuntimeErrorsInWindow and setPrinterOpening fill it in beforehand.
struct ErrorContext {
  std::string dataDir;
  std::string printer;
  bool printerOpening = false;
};
ErrorContext& errorContext() {
  static ErrorContext c;
  return c;
}

// substr stops at the end of s, so a text shorter than the prefix compares unequal and needs no
// length check.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Where printouts go, as the user named it: the file's path or "|COMMAND".
std::string printerName() {
  const ErrorContext& c = errorContext();
  // The order of the tests matters: a command and the word "pdf" must be recognised before the
  // rest is taken as a path. With /d as the data directory, an empty setting gives /d/LPT1.txt,
  // "pdf" gives /d/impresiones, "out.txt" gives /d/out.txt, and "/tmp/p" stays as it is.
  if (c.printer.empty()) return fullPath(c.dataDir) + "/LPT1.txt";
  if (c.printer[0] == '|') return c.printer;
  if (c.printer == "pdf") return fullPath(c.dataDir) + "/impresiones";
  if (c.printer[0] == '/') return c.printer;
  return fullPath(c.dataDir) + "/" + c.printer;
}

// What the failed operation was doing, from the report's place ("saveFile
// alumnos.dat", "journal orvi.journal", "heap").
std::string placeInWords(const std::string& place) {
  // "saveFile alumnos.dat" splits into the verb "saveFile" and the name "alumnos.dat". Without a
  // blank, as in "heap", find returns npos, so the verb is the whole place and the name is empty.
  const std::size_t blank = place.find(' ');
  const std::string verb = place.substr(0, blank);
  const std::string what = blank == std::string::npos ? "" : place.substr(blank + 1);
  // "journal index" is left out here because the next test words it as a memory failure.
  if (verb == "journal" && what != "index") return ui::fillIn(office::kAtJournal, {what});
  if (verb == "heap" || place == "journal index" || verb == "setPassword") {
    return std::string(office::kAtMemory);
  }
  // A single word not matched above has no name to put into a sentence, so it is shown unchanged.
  if (what.empty()) return place;
  if (verb == "saveFile" || verb == "write" || verb == "close") {
    return ui::fillIn(office::kAtSave, {what});
  }
  if (verb == "open" || verb == "create") return ui::fillIn(office::kAtOpen, {what});
  // Other verbs followed by a name, "loadFile" and "read" among them, are worded as reading.
  return ui::fillIn(office::kAtRead, {what});
}

// The day's backup of dataFile, else its latest one; empty when none.
std::string backupOf(const std::string& dataFile, bool& ofToday) {
  // Copies are looked for as backups/DAY/NAME beside the data file, DAY being an ISO date.
  const std::string dir = store::dirOf(dataFile) + "/backups";
  const std::string name = store::baseOf(dataFile);
  const platform::Date t = platform::today();
  const std::string today = store::isoDay({t.year, t.month, t.day});
  std::string latest;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      store::Day day;
      struct stat st {};
      const std::string path = dir + "/" + e->d_name + "/" + name;
      // Only directories named as a day and holding this file as a regular file count, so a newer
      // backup without it is passed over. ISO days sort as text in date order: "2024-10-02" is
      // greater than "2024-09-30".
      if (store::parseIsoDay(e->d_name, day) && ::stat(path.c_str(), &st) == 0 &&
          S_ISREG(st.st_mode) && (latest.empty() || std::string(e->d_name) > latest)) {
        latest = e->d_name;
      }
      // Today's copy wins even over a directory with a later date, which the comparison above
      // would prefer, and ends the search.
      if (e->d_name == today && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        latest = today;
        break;
      }
    }
    ::closedir(d);
  }
  // With no copy found, latest is empty and differs from today, so ofToday is false.
  ofToday = latest == today;
  return latest.empty() ? "" : fullPath(dir) + "/" + latest + "/" + name;
}

// Called through the hook that tellRuntimeErrorsInWindow installs. It picks one of three wordings:
// a damaged data file, a printer failure, or any other error with its number and place. A null
// placeText is treated as empty.
void errorNotice(int code, const char* placeText, const char* failedFile) {
  const std::string place = placeText != nullptr ? placeText : "";
  std::vector<std::string> lines;
  // The blank in each prefix makes sure a name follows the verb. A short read elsewhere gets the
  // general wording below.
  const bool loading = startsWith(place, "loadFile ") || startsWith(place, "read ");
  if (code == store::kShortRead && failedFile != nullptr && loading) {
    // A data file that is not a whole number of records: which one, and
    // where a good copy of it may be.
    const std::string name = store::baseOf(failedFile);
    bool ofToday = false;
    const std::string backup = backupOf(failedFile, ofToday);
    lines.push_back(ui::fillIn(office::kFileDamaged[0], {name}));
    lines.emplace_back(office::kFileDamaged[1]);
    if (backup.empty()) {
      lines.emplace_back(office::kNoBackup);
      say(std::string("orvi: ") + name + ": " +
          i18n::tr("damaged (not a whole number of records); it has no backup"));
    } else {
      lines.push_back(
          ui::fillIn(ofToday ? office::kBackupOfToday : office::kLatestBackup, {backup}));
      say(std::string("orvi: ") + name + ": " +
          i18n::tr("damaged (not a whole number of records); its latest backup is") + " " + backup);
    }
  } else if (startsWith(place, "printer")) {
    // The same printer error reads as "cannot open" or "failed" depending on the flag set around
    // the opening.
    const bool opening = errorContext().printerOpening;
    lines.push_back(
        ui::fillIn(opening ? office::kPrinterCannotOpen : office::kPrinterFailed, {printerName()}));
    lines.push_back(place == "printer command" ? std::string(office::kCommandFailed)
                                               : causeInWords(code));
  } else {
    lines.push_back(ui::fillIn(office::kRuntimeError, {std::to_string(code)}) + " " +
                    placeInWords(place));
    lines.push_back(causeInWords(code));
  }
  // Closes the message in all three cases. The result of noticeBeforeEnd is not used, so without a
  // window the error is simply not shown there.
  lines.emplace_back(office::kConfirmedKept);
  noticeBeforeEnd(lines);
}

}  // namespace

std::string fullPath(const std::string& dir) {
  char real[PATH_MAX];
  // realpath fails for a directory that does not exist, and the name is then returned as given.
  if (::realpath(dir.c_str(), real) == nullptr) return dir;
  return real;
}

bool noticeBeforeEnd(const std::vector<std::string>& lines) {
  // Remembers whether this call opened the graphics, so that only then are they closed below. A
  // window already in use stays open, with its screen not cleared.
  const bool opened = !gfx::graphicsActive();
  if (opened) {
    if (platform::backend() == nullptr) return false;
    int16_t driver = 0, mode = 0;
    gfx::initgraph(driver, mode, "bgi");
    if (!gfx::graphicsActive()) return false;
    gfx::setbkcolor(gfx::kLightGrey);
    gfx::cleardevice();
    ui::drawBanner();
  }
  try {
    // A quit request is caught here so that closegraph still runs and the caller can carry on
    // ending the program.
    ui::showNotice(lines, office::kCloseEnd);
  } catch (const platform::QuitRequested&) {
    // Closing the window (or a key script's end) closes the message too.
  }
  if (opened) gfx::closegraph();
  return true;
}

void queueNotice(std::vector<std::string> lines) {
  queued().push_back(std::move(lines));
}

void showQueuedNotices() {
  while (!queued().empty()) {
    // The notice leaves the queue before it is shown. If a quit request unwinds from showNotice,
    // this one is not shown again, while those behind it stay queued.
    std::vector<std::string> lines = std::move(queued().front());
    queued().erase(queued().begin());
    ui::showNotice(lines, office::kCloseGoOn);
  }
}

void tellRuntimeErrorsInWindow(const std::string& dataDir, const std::string& printer) {
  // The context is filled before the hook is installed, so errorNotice finds the directory and
  // printer in place from its first call.
  errorContext().dataDir = dataDir;
  errorContext().printer = printer;
  store::setErrorNotice(errorNotice);
}

void setPrinterOpening(bool opening) {
  // The flag keeps its value until the next call. It has to be cleared once the printer is open,
  // or later failures would be told as failures to open.
  errorContext().printerOpening = opening;
}

void tellPrintoutsInWindow() {
  printer::setPrintoutWritten([](const std::string& path) {
    // Without a window nothing is said here, so a printout made outside graphics does not wait for
    // Enter.
    if (!gfx::graphicsActive()) return;
    ui::showNotice(
        {std::string(office::kPdfWritten[0]), ui::fillIn(office::kPdfWritten[1], {path})},
        office::kCloseGoOn);
  });
}

std::string causeInWords(int code) {
  // System error numbers and the store's own codes share this switch, so their values must differ
  // from one another. A code not listed is shown by its number.
  switch (code) {
    case ENOSPC:
    case EDQUOT:
    case store::kShortWrite:
      return std::string(office::kDiskFull);
    case EACCES:
    case EPERM:
      return std::string(office::kPermissionDenied);
    case EROFS:
      return std::string(office::kReadOnlyDisk);
    case EFBIG:
      return std::string(office::kFileTooLarge);
    case EIO:
      return std::string(office::kIoError);
    case ENOENT:
      return std::string(office::kNoSuchFile);
    case EISDIR:
      return std::string(office::kIsADirectory);
    case EINVAL:  // what the data directory refuses as not a regular file
      return std::string(office::kNotAFile);
    case ELOOP:  // and as a link
      return std::string(office::kIsALink);
    case store::kShortRead:
      return std::string(office::kShortRead);
    case store::kOutOfMemory:
    case ENOMEM:
      return std::string(office::kOutOfMemory);
    default:
      return ui::fillIn(office::kOtherError, {std::to_string(code)});
  }
}

std::vector<std::string> confRefusal(const std::string& dataDir, const ConfError& why) {
  const std::string path = fullPath(dataDir) + "/orvi.conf";
  switch (why.problem) {
    case ConfProblem::kUnreadable:
      return {ui::fillIn(office::kConfUnreadable, {path, causeInWords(why.errnoValue)})};
    case ConfProblem::kNotRegular:
      return {ui::fillIn(office::kConfNotRegular, {path})};
    case ConfProblem::kUnsafeOwner:
      return {ui::fillIn(office::kConfOwner, {path}), std::string(office::kConfOwnerFix)};
    case ConfProblem::kOthersWrite:
      return {ui::fillIn(office::kConfOthersWrite, {path}),
              std::string(office::kConfOthersWriteFix)};
    case ConfProblem::kBadPassword:
      return {ui::fillIn(office::kConfBadPassword, {path}),
              std::string(office::kConfSetPasswordAgain)};
    case ConfProblem::kTwoPasswords:
      return {ui::fillIn(office::kConfTwoPasswords, {path}),
              std::string(office::kConfSetPasswordAgain)};
    case ConfProblem::kBadValue:
    case ConfProblem::kNone:
      // These two leave the switch for the return below, the only wording that uses the line, key
      // and value.
      break;
  }
  return {ui::fillIn(office::kConfBadValue, {path, std::to_string(why.line), why.key, why.value})};
}

std::vector<std::string> confWarningLines(const std::vector<ConfWarning>& warnings) {
  std::vector<std::string> lines;
  for (const ConfWarning& w : warnings) {
    lines.push_back(w.kind == ConfWarning::kNoEquals
                        ? ui::fillIn(office::kConfNoEquals, {std::to_string(w.line)})
                        : ui::fillIn(office::kConfUnknownKey, {std::to_string(w.line), w.key}));
  }
  // The closing line is added once, after the last warning. No warnings give an empty list, so a
  // caller can tell that there is nothing to show.
  if (!lines.empty()) lines.emplace_back(office::kConfLinesIgnored);
  return lines;
}

void sayConfWarnings(const std::string& dataDir, const std::vector<ConfWarning>& warnings) {
  const std::string path = confPath(dataDir);
  for (const ConfWarning& w : warnings) {
    if (w.kind == ConfWarning::kNoEquals) {
      // Written as path:line: message, one line for each warning, for example "orvi: PATH:7: " and
      // then the text.
      say("orvi: " + path + ":" + std::to_string(w.line) + ": " +
          i18n::tr("no \"=\" on this line; it is ignored"));
    } else {
      say("orvi: " + path + ":" + std::to_string(w.line) + ": " +
          i18n::tr("unknown setting; it is ignored:") + " " + w.key);
    }
  }
}

}  // namespace app
