// orvi.conf: reading and atomic writing of the settings, and the password
// kept as two Argon2id hashes (lower-case and upper-case forms).
#include "app/settings.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "store/data_dir.h"
#include "store/runtime_error.h"
#include "ui/editors.h"

namespace app {

namespace {

constexpr const char* kConfName = "orvi.conf";

Settings& current() {
  static Settings s;
  return s;
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// False with a message for a value that cannot be used.
bool parseConf(std::istream& in, Settings& out, std::string& error) {
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = trim(std::string_view(t).substr(0, eq));
    std::string value = trim(std::string_view(t).substr(eq + 1));
    if (key == "password") {
      std::istringstream words(value);
      std::string lower, upper, extra;
      // Anything but exactly two hashes counts as no password set.
      if (words >> lower >> upper && !(words >> extra)) {
        out.passwordLowerHash = lower;
        out.passwordUpperHash = upper;
      }
    } else if (key == "printer") {
      out.printer = value;
    } else if (key == "backups") {
      if (value.empty() || value.size() > 6 ||
          value.find_first_not_of("0123456789") != value.npos) {
        error = "backups wants a number of days (0 turns backups off), not \"" + value + "\"";
        return false;
      }
      out.backups = std::stoi(value);
    } else if (key == "letters") {
      if (value == "ascii") {
        out.letters = rules::Letters::kAscii;
      } else if (value == "es") {
        out.letters = rules::Letters::kEs;
      } else {
        error = "letters is ascii or es, not \"" + value + "\"";
        return false;
      }
    }
  }
  return true;
}

bool ensureSodium() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string hashOf(const std::string& text) {
  if (!ensureSodium()) store::runtimeError(store::kOutOfMemory, "setPassword");
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    store::runtimeError(store::kOutOfMemory, "setPassword");
  }
  return out;
}

bool verify(const std::string& hash, std::string_view typed) {
  if (hash.empty() || !ensureSodium()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

std::string caseForm(std::string_view text, bool upper) {
  std::string s(text);
  for (char& c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
  }
  return s;
}

}  // namespace

bool readSettings(const std::string& dataDir, Settings& out, std::string& error) {
  out = Settings{};
  std::string path = dataDir + "/" + kConfName;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = "orvi: cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "orvi: cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::istringstream in(text);
  std::string bad;
  if (!parseConf(in, out, bad)) {
    error = "orvi: " + path + ": " + bad;
    return false;
  }
  return true;
}

Settings loadSettings(const std::string& dataDir) {
  Settings s;
  std::string ignored;
  if (!readSettings(dataDir, s, ignored)) s = Settings{};
  return s;
}

unsigned confModeFor(const std::string& dataDir) {
  struct stat st;
  if (::stat(dataDir.c_str(), &st) != 0) return 0600;
  return store::newFileModeIn(st.st_mode) == 0660 ? 0640 : 0600;
}

bool saveSettings(const std::string& dataDir, const Settings& settings) {
  std::string text =
      "# ORVI settings. password: Argon2id hashes of the lower-case and\n"
      "# upper-case forms (set with orvi --set-password).\n";
  if (!settings.passwordLowerHash.empty()) {
    text += "password = " + settings.passwordLowerHash + " " + settings.passwordUpperHash + "\n";
  }
  if (!settings.printer.empty()) text += "printer = " + settings.printer + "\n";
  if (settings.letters == rules::Letters::kAscii) text += "letters = ascii\n";
  if (settings.backups != store::kDefaultBackupDays) {
    text += "backups = " + std::to_string(settings.backups) + "\n";
  }

  std::string path = dataDir + "/" + kConfName;
  std::string tmp = dataDir + "/." + kConfName + ".tmp-" + std::to_string(getpid());
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Private, or readable by the group that shares the directory (every
  // member logs in with its hashes); never writable by anyone else.
  struct stat dirStat;
  if (::stat(dataDir.c_str(), &dirStat) == 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), dirStat.st_gid) != 0) {
    // Not a member of the directory's group: the file keeps the user's.
  }
  bool ok = ::fchmod(fd, confModeFor(dataDir)) == 0;
  const char* p = text.data();
  std::size_t left = text.size();
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dir = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool isTypablePassword(std::string_view password) {
  if (password.empty() || password.size() > 6) return false;
  for (char c : password) {
    unsigned char u = static_cast<unsigned char>(c);
    bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
              u == ' ' || u == '/';
    if (!ok) return false;
  }
  return true;
}

void setPassword(Settings& settings, std::string_view password) {
  settings.passwordLowerHash = hashOf(caseForm(password, false));
  settings.passwordUpperHash = hashOf(caseForm(password, true));
}

const Settings& settings() {
  return current();
}

void setCurrentSettings(Settings settings) {
  ui::setLetters(settings.letters);
  current() = std::move(settings);
}

bool passwordMatches(std::string_view typed) {
  const Settings& s = current();
  return verify(s.passwordLowerHash, typed) || verify(s.passwordUpperHash, typed);
}

}  // namespace app
