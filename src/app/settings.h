// Settings in orvi.conf (data directory, mode 0600, "key = value" lines):
// `password` holds Argon2id hashes of the lower-case and upper-case forms of
// the administrator's password, never the password itself; `printer` says
// where printouts go; `backups` how many days dated backups of the data
// files are kept (0: none are made); `letters` which letters the letter
// fields take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/backups.h"
#include "store/value_rules.h"

namespace app {

struct Settings {
  std::string passwordLowerHash;  // empty when no password is set
  std::string passwordUpperHash;
  std::string printer;  // empty: LPT1.txt in the data directory
  int backups = store::kDefaultBackupDays;
  rules::Letters letters = rules::kDefaultLetters;  // "ascii" or "es"
};

// Reads dataDir/orvi.conf; a missing file gives empty settings.
Settings loadSettings(const std::string& dataDir);
// As loadSettings, but false with a message when orvi.conf exists and
// cannot be read (start-up must not mistake it for a first start) or holds
// a value that cannot be used.
bool readSettings(const std::string& dataDir, Settings& out, std::string& error);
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
