// The backup folders and the restore: every file read and checked whole
// before anything is changed; the live files kept by hard links (saves
// replace a file, they never rewrite it, so a link keeps its bytes), or by
// copies where links cannot be made.
#include "app/restore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "alumnos/alumno_fields.h"
#include "alumnos/alumno_rec.h"
#include "mentores/mentor_fields.h"
#include "mentores/mentor_rec.h"
#include "platform/cp437.h"
#include "profesores/profesor_fields.h"
#include "profesores/profesor_rec.h"
#include "store/backups.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "store/record_file.h"
#include "store/register_history.h"
#include "store/runtime_error.h"
#include "store/shared_files.h"

namespace app {

namespace {

using i18n::tr;

constexpr const char* kBackupsDir = "backups";
constexpr std::string_view kBeforeRestore = "-before-restore-";

const RestoreRegister kRegisters[] = {
    {"alumnos", alumnos::kFileName, sizeof(AlumnoRec), alumnos::kAlumnoFields},
    {"mentores", mentores::kFileName, sizeof(MentorRec), mentores::kMentorFields},
    {"tutores", profesores::kTutorFileName, sizeof(TutorRec), profesores::kTutorFields},
    {"asesores", profesores::kAsesorFileName, sizeof(AsesorRec), profesores::kAsesorFields},
};

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads a regular file (not through a link) whole; 0 or the error number.
int readRegular(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EINVAL;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 0;
}

// Copies from to a new file to, flushed; 0 or the error number.
int copyInto(const std::string& from, const std::string& to) {
  std::string bytes;
  if (int err = readRegular(from, bytes); err != 0) return err;
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  struct stat st;
  if (::stat(from.c_str(), &st) == 0) store::keepOwnership(fd, st);
  int err = 0;
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(to.c_str());
  return err;
}

// Makes dir (inside parent) unless it is there; 0 or the error number.
int makeDir(const std::string& dir, const std::string& parent, bool mustBeNew) {
  if (::mkdir(dir.c_str(), 0777) != 0) return errno == EEXIST && !mustBeNew ? 0 : errno;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    store::shareNewFile(fd, parent);
    ::close(fd);
  }
  return store::syncDirectory(parent);
}

std::string errorText(int err) {
  return err == EINVAL ? tr("not a regular file") : std::strerror(err);
}

// Keeps the live data files of dataDir in a new folder of backups/ named
// after now; the folder's name, or an empty string with the problem said.
std::string keepLiveFiles(const std::string& dataDir, const std::string& now,
                          std::vector<std::string>& problems) {
  const std::string root = dataDir + "/" + kBackupsDir;
  // "YYYY-MM-DD HH:MM:SS" -> "YYYY-MM-DD-before-restore-HHMMSS"
  std::string name = now.substr(0, 10) + std::string(kBeforeRestore) + now.substr(11, 2) +
                     now.substr(14, 2) + now.substr(17, 2);
  int err = makeDir(root, dataDir, false);
  std::string folder;
  for (int n = 1; err == 0; ++n) {
    folder = n == 1 ? name : name + "-" + std::to_string(n);
    err = makeDir(root + "/" + folder, root, true);
    if (err != EEXIST) break;
    err = 0;
  }
  for (const RestoreRegister& r : kRegisters) {
    if (err != 0) break;
    const std::string live = dataDir + "/" + r.fileName;
    const std::string kept = root + "/" + folder + "/" + r.fileName;
    struct stat st;
    if (::stat(live.c_str(), &st) != 0) continue;  // nothing to keep
    if (::linkat(AT_FDCWD, live.c_str(), AT_FDCWD, kept.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      err = (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOTSUP)
                ? copyInto(live, kept)
                : errno;
    }
  }
  if (err == 0) err = store::syncDirectory(root + "/" + folder);
  if (err != 0) {
    problems.push_back(i18n::format(tr("cannot keep the live files in %s: %s"), root + "/" + folder,
                                    std::string(std::strerror(err))));
    return {};
  }
  return folder;
}

}  // namespace

std::span<const RestoreRegister> restoreRegisters() {
  return kRegisters;
}

const RestoreRegister* restoreRegisterNamed(std::string_view name) {
  for (const RestoreRegister& r : kRegisters) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

bool isBackupFolderName(std::string_view name) {
  store::Day d;
  if (name.size() < 10 || !store::parseIsoDay(std::string(name.substr(0, 10)), d)) return false;
  if (name.size() == 10) return true;
  std::string_view rest = name.substr(10);
  if (rest.substr(0, kBeforeRestore.size()) != kBeforeRestore) return false;
  rest = rest.substr(kBeforeRestore.size());
  if (rest.size() < 6 || !allDigits(rest.substr(0, 6))) return false;
  rest = rest.substr(6);
  return rest.empty() || (rest[0] == '-' && allDigits(rest.substr(1)));
}

std::vector<BackupDay> listBackupDays(const std::string& dataDir) {
  std::vector<BackupDay> days;
  const std::string root = dataDir + "/" + kBackupsDir;
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return days;
  while (dirent* e = ::readdir(dir)) {
    if (isBackupFolderName(e->d_name)) days.push_back(BackupDay{e->d_name, {}});
  }
  ::closedir(dir);
  for (BackupDay& day : days) {
    for (std::size_t i = 0; i < std::size(kRegisters); ++i) {
      struct stat st;
      const std::string path = root + "/" + day.name + "/" + kRegisters[i].fileName;
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      BackupFile& f = day.files[i];
      f.present = true;
      f.records = static_cast<uint64_t>(st.st_size) / kRegisters[i].recordSize;
      f.whole = static_cast<uint64_t>(st.st_size) % kRegisters[i].recordSize == 0;
    }
  }
  // Newest first: by date, and a day's folders made by restores (later in
  // the day than its backup) before the day's backup.
  std::sort(days.begin(), days.end(),
            [](const BackupDay& a, const BackupDay& b) { return a.name > b.name; });
  return days;
}

RestoreResult restoreBackup(const RestoreRequest& req, store::History& history) {
  RestoreResult result;
  std::vector<const RestoreRegister*> chosen = req.registers;
  if (chosen.empty()) {
    for (const RestoreRegister& r : kRegisters) chosen.push_back(&r);
  }
  const std::string folder = std::string(kBackupsDir) + "/" + req.day;
  struct stat st;
  if (!isBackupFolderName(req.day) || ::lstat((req.dataDir + "/" + folder).c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    result.problems.push_back(i18n::format(tr("no backup folder %s"), folder));
    return result;
  }

  // Every file read and checked before anything changes.
  std::vector<std::string> bytes(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const RestoreRegister& r = *chosen[i];
    const std::string path = folder + "/" + r.fileName;
    if (int err = readRegular(req.dataDir + "/" + path, bytes[i]); err != 0) {
      result.problems.push_back(path + ": " + errorText(err));
    } else if (bytes[i].size() % r.recordSize != 0) {
      result.problems.push_back(
          i18n::format(tr("%s: %zu bytes, not a whole number of records of %zu bytes"), path,
                       bytes[i].size(), r.recordSize));
    }
  }
  if (!result.problems.empty()) return result;

  for (const RestoreRegister* r : chosen) {
    RestoreCount c{r, 0, 0};
    if (::stat((req.dataDir + "/" + r->fileName).c_str(), &st) == 0) {
      c.before = static_cast<uint64_t>(st.st_size) / r->recordSize;
    }
    result.counts.push_back(c);
  }
  result.keptAs = keepLiveFiles(req.dataDir, req.now, result.problems);
  if (result.keptAs.empty()) return result;

  // The history lines of the restored records, kept durably before the
  // first file is replaced, written after the last.
  std::vector<store::History::Group> groups;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const RestoreRegister& r = *chosen[i];
    store::RegisterHistory words(history, r.name, r.fields, cp437::toUtf8);
    std::vector<store::HistoryLine> lines;
    for (std::size_t at = 0; at < bytes[i].size(); at += r.recordSize) {
      lines.push_back(words.line(bytes[i].data() + at, store::kOpRestauracion, folder));
    }
    groups.push_back(store::History::Group{req.dataDir + "/" + r.fileName, bytes[i].size(),
                                           store::History::replacementHash(bytes[i]),
                                           history.make(lines)});
  }
  history.beginReplacement(groups);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const RestoreRegister& r = *chosen[i];
    store::RecordFile file(req.dataDir + "/" + r.fileName, r.recordSize);
    if (!file.open()) file.create();
    file.replaceWith([&](store::RecordFile::Writer& w) {
      for (std::size_t at = 0; at < bytes[i].size(); at += r.recordSize) {
        w.write(bytes[i].data() + at);
      }
    });
    file.close();
    result.counts[i].after = bytes[i].size() / r.recordSize;
  }
  history.endReplacement(groups);
  result.done = true;
  return result;
}

}  // namespace app
