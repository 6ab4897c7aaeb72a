// Settings in orvi.conf (data directory, mode 0600, "key = value" lines):
// `password` holds Argon2id hashes of the lower-case and upper-case forms of
// the administrator's password, never the password itself; `printer` says
// where printouts go; `backups` how many days dated backups of the data
// files are kept (0: none are made); `letters` which letters the letter
// fields take; `scale` how the window fits the picture to its size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/backups.h"
#include "store/value_rules.h"

namespace app {

// A line of orvi.conf that was not understood: the run goes on without it.
struct ConfWarning {
  enum Kind { kUnknownKey, kNoEquals } kind = kUnknownKey;
  int line = 0;     // 1 for the first line
  std::string key;  // the unknown key (kUnknownKey)
};

// How the window shows the 640 x 480 picture: by whole multiples only, or
// filling the largest 4:3 area of the window.
enum class Scale { kWhole, kFit };

struct Settings {
  std::string passwordLowerHash;  // empty when no password is set
  std::string passwordUpperHash;
  // A password line of the older form, the password itself in clear; start-up
  // replaces it with its hashes. Empty when there is none.
  std::string clearPassword;
  std::string printer;  // empty: LPT1.txt in the data directory
  int backups = store::kDefaultBackupDays;
  rules::Letters letters = rules::kDefaultLetters;  // "ascii" or "es"
  Scale scale = Scale::kWhole;
  std::vector<ConfWarning> warnings;  // from reading; never written
};

// Reads dataDir/orvi.conf; a missing file gives empty settings.
Settings loadSettings(const std::string& dataDir);
// Why readSettings refused orvi.conf.
enum class ConfProblem {
  kNone,
  kUnreadable,    // cannot be opened or read (errnoValue says why)
  kNotRegular,    // a FIFO, a directory, a device...
  kUnsafeOwner,   // not the user's or root's
  kOthersWrite,   // group or world may write it
  kBadPassword,   // a password line that is neither two hashes nor a clear password
  kTwoPasswords,  // more than one password line
  kBadValue,      // a value that cannot be used (key says which)
};
struct ConfError {
  ConfProblem problem = ConfProblem::kNone;
  int errnoValue = 0;
  int line = 0;
  std::string key, value;
};

// As loadSettings, but false with a message when orvi.conf exists and
// cannot be read (start-up must not mistake it for a first start), is not a
// regular file, may be written by others than its user, or holds a value
// that cannot be used. `why` (when given) says which, for the window. With
// `skipPassword` the password lines are passed over (the password is about
// to be set anew).
bool readSettings(const std::string& dataDir, Settings& out, std::string& error,
                  ConfError* why = nullptr, bool skipPassword = false);
// The path of orvi.conf in dataDir.
std::string confPath(const std::string& dataDir);
// Whether text is a well-formed Argon2id hash string.
bool isArgon2idHash(std::string_view text);
// Whether the password is written wholly in lower or wholly in upper case
// (blanks, digits and "/" count as either): the only forms the password
// field accepts.
bool isSingleCasePassword(std::string_view password);
// Writes dataDir/orvi.conf (atomically) with confModeFor(dataDir). False on
// failure.
bool saveSettings(const std::string& dataDir, const Settings& settings);
// orvi.conf's mode: 0600 in a private directory, 0640 in one a group shares
// (group write or set-group-id on it).
unsigned confModeFor(const std::string& dataDir);

// Whether a password can be typed in the password field: 1 to 6 letters,
// digits, blanks or "/".
bool isTypablePassword(std::string_view password);
// Stores the hashes of the lower-case and upper-case forms of password.
void setPassword(Settings& settings, std::string_view password);

// The settings of this run, loaded at start-up.
const Settings& settings();
void setCurrentSettings(Settings settings);

// Whether typed equals the password in wholly lower or wholly upper case.
bool passwordMatches(std::string_view typed);

}  // namespace app
