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
#include <vector>

#include "store/data_dir.h"
#include "store/i18n.h"
#include "store/runtime_error.h"
#include "ui/editors.h"

namespace app {

namespace {

// Turns orvi.conf into a Settings and back, and makes and checks the password hashes. readSettings
// judges the opened file first, reads it whole and leaves the lines to parseConf; saveSettings
// composes the text anew and swaps it in by rename. The settings of the run live in one static
// object that setCurrentSettings fills, and passwordMatches looks only there. So a changed
// password takes three calls: setPassword changes the caller's copy, saveSettings puts it on disk,
// and setCurrentSettings makes it count in this run.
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

std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// False with a message (and `why`) for a value that cannot be used. Values
// that are words (letters, scale, the printer's "pdf") are read without
// regard to case; paths, commands and hashes as written.
bool parseConf(std::istream& in, Settings& out, std::string& error, ConfError& why,
               bool skipPassword) {
  std::string line;
  bool passwordSeen = false;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    // Only the first "=" divides the line: the hashes hold more of them, as in "password =
    // $argon2id$v=19...".
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) {
      out.warnings.push_back({ConfWarning::kNoEquals, number, {}});
      continue;
    }
    std::string key = lowerCase(trim(std::string_view(t).substr(0, eq)));
    std::string value = trim(std::string_view(t).substr(eq + 1));
    std::string word = lowerCase(value);
    why.line = number;
    why.key = key;
    why.value = value;
    // Comes before the other password tests, so a damaged or repeated line does not stop a new
    // password from being set.
    if (key == "password" && skipPassword) {
      continue;
    } else if (key == "password") {
      if (passwordSeen) {
        why.problem = ConfProblem::kTwoPasswords;
        error = i18n::tr("the password is set on more than one line; keep one");
        return false;
      }
      passwordSeen = true;
      std::istringstream words(value);
      std::string lower, upper, extra;
      // Exactly two words count: a third one makes the last extraction succeed, and the line falls
      // through to the tests below.
      if (words >> lower >> upper && !(words >> extra) && isArgon2idHash(lower) &&
          isArgon2idHash(upper)) {
        out.passwordLowerHash = lower;
        out.passwordUpperHash = upper;
      } else if (isTypablePassword(value)) {
        out.clearPassword = value;  // the older form: taken over at start-up
      } else {
        // Never "no password": that would let whoever starts the program
        // choose one.
        why.problem = ConfProblem::kBadPassword;
        error = i18n::tr(
            "the password line is damaged (it must hold two Argon2id hashes); set the "
            "password again with --set-password");
        return false;
      }
    } else if (key == "printer") {
      out.printer = word == "pdf" ? word : value;
    } else if (key == "backups") {
      // At most six digits means at most 999999, so stoi below cannot overflow or throw; the digit
      // test also refuses signs and inner blanks.
      if (value.empty() || value.size() > 6 ||
          value.find_first_not_of("0123456789") != value.npos) {
        why.problem = ConfProblem::kBadValue;
        error = i18n::format(
            i18n::tr("backups wants a number of days (0 turns backups off), not \"%s\""), value);
        return false;
      }
      out.backups = std::stoi(value);
    } else if (key == "letters") {
      if (word == "ascii") {
        out.letters = rules::Letters::kAscii;
      } else if (word == "es") {
        out.letters = rules::Letters::kEs;
      } else {
        why.problem = ConfProblem::kBadValue;
        error = i18n::format(i18n::tr("letters is ascii or es, not \"%s\""), value);
        return false;
      }
    } else if (key == "scale") {
      if (word == "whole") {
        out.scale = Scale::kWhole;
      } else if (word == "fit") {
        out.scale = Scale::kFit;
      } else {
        why.problem = ConfProblem::kBadValue;
        error = std::string(i18n::tr("scale is whole or fit, not")) + " \"" + value + "\"";
        return false;
      }
    } else {
      out.warnings.push_back({ConfWarning::kUnknownKey, number, key});
    }
  }
  // Drops the line, key and value noted for the last setting read, so success carries no
  // leftovers.
  why = ConfError{};
  return true;
}

// sodium_init returns 0 the first time and 1 when already done, so only a negative value is a
// failure. The static runs it once.
bool ensureSodium() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// Each call draws a new random salt, so equal texts give different strings; a hash can only be
// tested with verify, not compared.
std::string hashOf(const std::string& text) {
  if (!ensureSodium()) store::runtimeError(store::kOutOfMemory, "setPassword");
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    store::runtimeError(store::kOutOfMemory, "setPassword");
  }
  return out;
}

// An unset password, whose hash is empty, matches nothing, not even an empty entry.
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

std::string confPath(const std::string& dataDir) {
  return dataDir + "/" + kConfName;
}

bool readSettings(const std::string& dataDir, Settings& out, std::string& error, ConfError* whyOut,
                  bool skipPassword) {
  // Starting from the defaults means that a missing file, or a key left out of it, gives the
  // default value.
  out = Settings{};
  ConfError ignored;
  ConfError& why = whyOut != nullptr ? *whyOut : ignored;
  why = ConfError{};
  std::string path = confPath(dataDir);
  auto refuse = [&](ConfProblem problem, int err, const std::string& text) {
    why.problem = problem;
    why.errnoValue = err;
    error = "orvi: " + path + ": " + text;
    return false;
  };
  // Never blocking: a FIFO in its place must not hang the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    int err = errno;
    return refuse(ConfProblem::kUnreadable, err,
                  std::string(i18n::tr("cannot read it")) + ": " + std::strerror(err));
  }
  struct stat st {};
  // The checks look at the open descriptor, not the path, so they hold for the very file that is
  // read below even if the name is given to another file meanwhile.
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return refuse(ConfProblem::kUnreadable, err,
                  std::string(i18n::tr("cannot read it")) + ": " + std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(ConfProblem::kNotRegular, 0, i18n::tr("not a regular file"));
  }
  // As ssh does with its files: settings others could write are not trusted,
  // since whoever writes them chooses the password.
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    ::close(fd);
    return refuse(ConfProblem::kUnsafeOwner, 0,
                  i18n::tr("owned by another user; it must be yours or root's"));
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    return refuse(ConfProblem::kOthersWrite, 0,
                  i18n::tr("others may write it; make it writable by its owner alone "
                           "(chmod go-w)"));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return refuse(ConfProblem::kUnreadable, err,
                    std::string(i18n::tr("cannot read it")) + ": " + std::strerror(err));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::istringstream in(text);
  std::string bad;
  if (!parseConf(in, out, bad, why, skipPassword)) {
    error = "orvi: " + path + ":" + std::to_string(why.line) + ": " + bad;
    return false;
  }
  return true;
}

Settings loadSettings(const std::string& dataDir) {
  Settings s;
  std::string ignored;
  // A refused file may have filled s in part, so it is reset to the defaults.
  if (!readSettings(dataDir, s, ignored)) s = Settings{};
  return s;
}

unsigned confModeFor(const std::string& dataDir) {
  struct stat st;
  if (::stat(dataDir.c_str(), &st) != 0) return 0600;
  // Group write is taken away because readSettings refuses a file the group may write; group read
  // stays, so 0660 becomes 0640. Any other mode gives 0600.
  return store::newFileModeIn(st.st_mode) == 0660 ? 0640 : 0600;
}

bool saveSettings(const std::string& dataDir, const Settings& settings) {
  std::string text =
      "# ORVI settings. password: Argon2id hashes of the lower-case and\n"
      "# upper-case forms (set with orvi --set-password).\n";
  // clearPassword is not written, so setPassword must have replaced it by hashes before a save.
  if (!settings.passwordLowerHash.empty()) {
    text += "password = " + settings.passwordLowerHash + " " + settings.passwordUpperHash + "\n";
  }
  if (!settings.printer.empty()) text += "printer = " + settings.printer + "\n";
  if (settings.letters == rules::Letters::kAscii) text += "letters = ascii\n";
  if (settings.scale == Scale::kFit) text += "scale = fit\n";
  if (settings.backups != store::kDefaultBackupDays) {
    text += "backups = " + std::to_string(settings.backups) + "\n";
  }

  std::string path = dataDir + "/" + kConfName;
  std::string tmp = dataDir + "/." + kConfName + ".tmp-" + std::to_string(getpid());
  ::unlink(tmp.c_str());
  // O_EXCL makes the open fail if the name exists again, a symbolic link included, and 0600 keeps
  // the hashes private until the group and mode are set.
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
  // write may take only part of the text, so p and left move on by what it took; a count of 0 ends
  // the loop as a failure rather than spinning.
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
  // The data must reach the disk before the rename: otherwise a crash could leave the final name
  // on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that the descriptor is closed even after an earlier failure.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Syncing the directory makes the rename itself last through a crash. A failure here is not
  // reported, as the new file is already in place.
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

bool isArgon2idHash(std::string_view text) {
  // $argon2id$v=19$m=65536,t=2,p=1$SALT$HASH: six fields, the last two
  // base64 without padding, as crypto_pwhash_str writes it.
  constexpr std::string_view kPrefix = "$argon2id$v=";
  if (text.size() > crypto_pwhash_STRBYTES - 1 || text.substr(0, kPrefix.size()) != kPrefix) {
    return false;
  }
  std::vector<std::string_view> fields;
  // Starts after the leading "$", so the five fields are argon2id, v=19, the m, t and p values,
  // the salt and the hash; the last has no "$" after it and is added after the loop.
  std::size_t from = 1;
  for (std::size_t at; (at = text.find('$', from)) != text.npos; from = at + 1) {
    fields.push_back(text.substr(from, at - from));
  }
  fields.push_back(text.substr(from));
  if (fields.size() != 5) return false;
  auto only = [](std::string_view f, std::string_view allowed) {
    return !f.empty() && f.find_first_not_of(allowed) == f.npos;
  };
  // A base64 character carries six bits: 16 bytes are 128 bits and need 22 characters, 32 bytes
  // are 256 bits and need 43.
  constexpr std::string_view kBase64 =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // A 16-byte salt and a 32-byte hash, as crypto_pwhash_str makes them: a
  // hash cut short is not taken for one.
  return fields[1] == "v=19" && fields[2].substr(0, 2) == "m=" &&
         only(fields[2], "mtp=,0123456789") && fields[3].size() == 22 && only(fields[3], kBase64) &&
         fields[4].size() == 43 && only(fields[4], kBase64);
}

bool isSingleCasePassword(std::string_view password) {
  bool lower = false, upper = false;
  for (char c : password) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  return !(lower && upper);
}

// The password "abc" is kept as hashes of "abc" and "ABC". Which form the user chose is not
// recorded, so either is accepted later.
void setPassword(Settings& settings, std::string_view password) {
  settings.clearPassword.clear();
  settings.passwordLowerHash = hashOf(caseForm(password, false));
  settings.passwordUpperHash = hashOf(caseForm(password, true));
}

const Settings& settings() {
  return current();
}

// The letters go to the editors here too, so changing current() any other way would leave the two
// out of step. They are read before settings is moved from.
void setCurrentSettings(Settings settings) {
  ui::setLetters(settings.letters);
  current() = std::move(settings);
}

// typed is checked as it stands, without folding its case, so "Abc" matches neither hash. The
// second check runs only when the first fails.
bool passwordMatches(std::string_view typed) {
  const Settings& s = current();
  return verify(s.passwordLowerHash, typed) || verify(s.passwordUpperHash, typed);
}

}  // namespace app
