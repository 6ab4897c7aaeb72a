// orvi.conf at start-up: a clear password of the older form taken over as
// its hashes, damaged password lines and files others may write refused
// (never read as "no password"), a FIFO in its place refused at once, lines
// not understood reported with their numbers, and word values in any case.
// Each refusal is said on standard error and in the window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/graphics.h"
#include "support/e2e.h"
#include "support/e2e_registers.h"
#include "support/notice_probe.h"
#include "ui/notice.h"
#include "ui/office_texts.h"

namespace {

namespace fs = std::filesystem;
namespace office = ui::office;
using e2e::DataDir;

using testfiles::entries;

// The window's notices are compared with this resolved path, because a data directory reached
// through a symbolic link would otherwise give a different text. When the path cannot be resolved,
// for example because it does not exist, it comes back as given.
std::string real(const fs::path& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) != nullptr ? buf : p.string();
}

// The password line of the test directories' orvi.conf (two hashes of clave1).
std::string hashLine(const DataDir& d) {
  // Precondition: the file has a "password = " line; without one the position is npos and substr
  // throws. The newline is left out, so callers add their own when they build a new file from the
  // line.
  const std::string conf = d.read("orvi.conf");
  const std::size_t at = conf.find("password = ");
  return conf.substr(at, conf.find('\n', at) - at);
}

// Sets up the graphics in the test process before each test. The ASSERT is fatal, so if the set-up
// fails gtest leaves out the test body.
class Conf : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
};

TEST_F(Conf, ClearPasswordOfTheOlderFormIsTakenOverOnceAsItsHashes) {
  // The samples cover lower, mixed and upper case, and a value with a blank and a slash inside:
  // two words alone must not make a line count as two hashes.
  for (const char* clear : {"clave1", "Clave1", "ab 1/", "AB12"}) {
    SCOPED_TRACE(clear);
    DataDir d(false);
    d.write("orvi.conf",
            std::string("# old settings\nprinter = |cat >/dev/null\npassword = ") + clear + "\n");
    // "Clave1" gives "clave1" for the first run and "CLAVE1" for the second, so both runs together
    // show that case does not count at login. The casts to unsigned char are needed because
    // tolower and toupper are undefined for negative char values.
    std::string lower = clear, upper = clear;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first Enter closes the notice; only then do the typed letters reach the password field.
    e2e::RunResult r = d.run("{shot taken}{Enter}" + lower + "{Enter}{shot menu}{Esc}");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("written in clear"), std::string::npos) << r.err;
    // The probe's answer is compared with an empty string, so whatever else it returns is printed
    // with the failure.
    EXPECT_EQ(probe::notice(d.shots() / "taken.png",
                            {std::string(office::kPasswordTakenOver[0]),
                             std::string(office::kPasswordTakenOver[1])},
                            office::kCloseGoOn),
              "");
    // Hashes only, in a private file; the other settings kept.
    e2e::expectOnlyHashesOf(d, clear);
    // Reads back what the run wrote. The settings have to be made current before passwordMatches,
    // which is given only the typed text.
    app::Settings s = app::loadSettings(d.data().string());
    EXPECT_TRUE(s.clearPassword.empty());
    EXPECT_EQ(s.printer, "|cat >/dev/null");
    app::setCurrentSettings(s);
    EXPECT_TRUE(app::passwordMatches(lower));
    EXPECT_TRUE(app::passwordMatches(upper));
    // Said once: the next start has nothing to take over.
    r = d.run(upper + "{Enter}{Esc}");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("written in clear"), std::string::npos) << r.err;
  }
}

// A password line that is neither two hashes nor a clear password stops the
// start: nobody gets to choose a new password, nothing is written.
TEST_F(Conf, DamagedPasswordLineStopsTheStart) {
  // Only the source of a sound password line; each case then gets a directory of its own.
  DataDir good;
  const std::string line = hashLine(good);
  // The last blank separates the two hashes, so cutting there turns "password = H1 H2" into
  // "password = H1".
  const std::string first = line.substr(0, line.rfind(' '));
  struct Case {
    const char* name;
    std::string conf;
    std::string_view say;
  } cases[] = {
      {"second hash cut off", first + "\n", office::kConfBadPassword},
      {"second hash cut short", line.substr(0, line.size() - 20) + "\n", office::kConfBadPassword},
      {"a third word", line + " otra\n", office::kConfBadPassword},
      {"empty", "password =\n", office::kConfBadPassword},
      {"blanks only", "password =    \n", office::kConfBadPassword},
      {"too long for the field", "password = clave12\n", office::kConfBadPassword},
      {"two lines", line + "\n" + line + "\n", office::kConfTwoPasswords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d(false);
    d.write("orvi.conf", c.conf);
    // The keys after the shot would choose a new password if the program offered that. The
    // unchanged file and the directory listing below show that it did not: only the lock file has
    // been added, and no data files.
    e2e::RunResult r = d.run("{shot refused}nueva{Enter}nueva{Enter}{Esc}");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("orvi.conf"), std::string::npos) << r.err;
    EXPECT_EQ(d.read("orvi.conf"), c.conf);
    EXPECT_EQ(entries(d.data()), (std::vector<std::string>{"orvi.conf", "orvi.lock"}));
    const std::string path = real(d.data()) + "/orvi.conf";
    EXPECT_EQ(
        probe::notice(d.shots() / "refused.png",
                      {ui::fillIn(c.say, {path}), std::string(office::kConfSetPasswordAgain)}),
        "");
  }
}

// As ssh does: settings that others may write are not trusted.
TEST_F(Conf, FileOthersMayWriteIsRefused) {
  struct Case {
    const char* name;
    mode_t mode;
    // A uid of 0 leaves the owner as it is, so that case tests the mode alone. The last case does
    // the reverse: mode 0600 lets nobody else write, and the foreign owner is by itself enough for
    // the refusal.
    uid_t owner;  // 0: the test's own user
    std::vector<std::string_view> say;
  } cases[] = {
      {"group may write", 0620, 0, {office::kConfOthersWrite, office::kConfOthersWriteFix}},
      {"all may write", 0602, 0, {office::kConfOthersWrite, office::kConfOthersWriteFix}},
      {"another user's", 0600, 54321, {office::kConfOwner, office::kConfOwnerFix}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    const std::string conf = d.read("orvi.conf");
    ASSERT_EQ(::chmod(d.file("orvi.conf").c_str(), c.mode), 0);
    if (c.owner != 0) {
      // A gid of -1 leaves the group unchanged. The skip ends the whole test, so this case has to
      // stay last: the two mode cases have been checked by then.
      if (::chown(d.file("orvi.conf").c_str(), c.owner, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "giving a file away needs root";
      }
    }
    // The script holds a full, correct login, so exit code 2 shows that the refusal comes before
    // the password can count.
    e2e::RunResult r = d.run("{shot refused}" + e2e::login() + "{Esc}");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("orvi.conf"), std::string::npos) << r.err;
    EXPECT_EQ(entries(d.data()), (std::vector<std::string>{"orvi.conf", "orvi.lock"}));
    EXPECT_EQ(d.read("orvi.conf"), conf);
    const std::string path = real(d.data()) + "/orvi.conf";
    EXPECT_EQ(probe::notice(d.shots() / "refused.png",
                            {ui::fillIn(c.say[0], {path}), std::string(c.say[1])}),
              "");
  }
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
// here. If the program waited, timeout would end it after 20 seconds with exit code 124 and the
// check for 2 would fail.
TEST_F(Conf, FifoInItsPlaceIsRefusedWithoutWaiting) {
  DataDir d(false);
  // mkfifo fails if the name exists, so the directory has to start without an orvi.conf.
  ASSERT_EQ(::mkfifo(d.file("orvi.conf").c_str(), 0600), 0);
  e2e::writeFile(d.root() / "keys.txt", "{shot refused}");
  e2e::RunResult r = e2e::runCommand(
      "timeout 20 " + std::string(ORVI_BINARY) + " --headless --data-dir " + d.data().string() +
          " --keys " + (d.root() / "keys.txt").string() + " --shots " + d.root().string(),
      d.root());
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.root() / "refused.png",
                          {ui::fillIn(office::kConfNotRegular, {real(d.data()) + "/orvi.conf"})}),
            "");
}

TEST_F(Conf, UnreadableIsShownInTheWindow) {
  DataDir d;
  // Root reads every file: the run then goes without the capabilities that
  // pass over a file's mode (the same user, wherever the build lives).
  std::string prefix;
  // The bounding set limits what a root process gets when it executes a program, so the two
  // capabilities have to be dropped before the binary starts. Without this, root would read the
  // file despite mode 0 and nothing would be refused.
  if (geteuid() == 0) prefix = "setpriv --bounding-set=-dac_override,-dac_read_search ";
  ASSERT_EQ(::chmod(d.file("orvi.conf").c_str(), 0), 0);
  e2e::writeFile(d.root() / "keys.txt", "{shot refused}");
  fs::create_directories(d.shots());
  e2e::RunResult r = e2e::runCommand(
      prefix + ORVI_BINARY + " --headless --data-dir " + d.data().string() + " --keys " +
          (d.root() / "keys.txt").string() + " --shots " + d.shots().string(),
      d.root());
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("cannot read it"), std::string::npos) << r.err;
  // The window gives the system's reason in Spanish, while standard error is matched in English.
  EXPECT_EQ(probe::notice(d.shots() / "refused.png",
                          {ui::fillIn(office::kConfUnreadable,
                                      {real(d.data()) + "/orvi.conf", "Permiso denegado"})}),
            "");
}

TEST_F(Conf, BadValueIsShownInTheWindowWithItsLine) {
  DataDir d;
  const std::string conf = d.read("orvi.conf") + "letters = latin\n";
  d.write("orvi.conf", conf);
  const int line = static_cast<int>(std::count(conf.begin(), conf.end(), '\n'));
  e2e::RunResult r = d.run("{shot refused}");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("orvi.conf:" + std::to_string(line) + ": letters is ascii or es"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(probe::notice(
                d.shots() / "refused.png",
                {ui::fillIn(office::kConfBadValue, {real(d.data()) + "/orvi.conf",
                                                    std::to_string(line), "letters", "latin"})}),
            "");
}

// Lines not understood are reported with their numbers, and the run goes on.
TEST_F(Conf, UnknownKeysAndLinesWithoutEqualsAreReportedAndTheRunGoesOn) {
  DataDir d;
  const std::string conf = d.read("orvi.conf");
  const int n = static_cast<int>(std::count(conf.begin(), conf.end(), '\n'));
  // After n existing lines, "printr" is line n+1, the blank line n+2, the comment n+3 and "letters
  // es" n+4. Blank lines and comments count in the numbering but are not reported themselves.
  d.write("orvi.conf", conf + "printr = |lp\n\n# a comment\nletters es\n");
  e2e::RunResult r = d.run("{shot warned}{Enter}" + e2e::login() + "{shot menu}{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Standard error is matched with the path as the test directory gives it, not with the resolved
  // one that the window's notices show elsewhere.
  const std::string path = d.file("orvi.conf").string();
  EXPECT_NE(r.err.find(path + ":" + std::to_string(n + 1) + ": unknown setting"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("printr"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(path + ":" + std::to_string(n + 4) + ": no \"=\""), std::string::npos)
      << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "warned.png",
                          {ui::fillIn(office::kConfUnknownKey, {std::to_string(n + 1), "printr"}),
                           ui::fillIn(office::kConfNoEquals, {std::to_string(n + 4)}),
                           std::string(office::kConfLinesIgnored)},
                          office::kCloseGoOn),
            "");
  EXPECT_TRUE(fs::exists(d.file("LPT1.txt")));  // the printer setting was not taken
}

// The first two blocks call readSettings directly to see the parsed values; the run at the end
// shows that the program itself starts with such a file.
TEST_F(Conf, WordValuesAreReadInAnyCase) {
  DataDir d;
  const std::string hashes = hashLine(d);
  {
    std::string error;
    d.write("orvi.conf", hashes + "\nLetters = ES\nscale = Fit\nprinter = PDF\n");
    app::Settings s;
    ASSERT_TRUE(app::readSettings(d.data().string(), s, error)) << error;
    EXPECT_EQ(s.letters, rules::Letters::kEs);
    EXPECT_EQ(s.scale, app::Scale::kFit);
    // The word "PDF" is stored in lower case, whereas the command after "|" in the next block must
    // come back letter for letter.
    EXPECT_EQ(s.printer, "pdf");
    EXPECT_TRUE(s.warnings.empty());
  }
  {
    // Paths and commands keep their case.
    std::string error;
    d.write("orvi.conf", hashes + "\nprinter = |LP -d Aula\n");
    app::Settings s;
    ASSERT_TRUE(app::readSettings(d.data().string(), s, error)) << error;
    EXPECT_EQ(s.printer, "|LP -d Aula");
  }
  // The hashes stay in the file so that the password typed by login() still matches.
  d.write("orvi.conf", hashes + "\nletters = ES\n");
  e2e::RunResult r = d.run(e2e::login() + "{Esc}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The same kind of line stops a normal start, so --set-password has to get past it, and must keep
// the other settings while replacing it.
TEST_F(Conf, SetPasswordReplacesADamagedPasswordLine) {
  DataDir d(false);
  d.write("orvi.conf", "password = $argon2id$v=19$cut\nprinter = |cat\n");
  // The new password stands twice, one per line, and is fed to the program on standard input.
  e2e::writeFile(d.root() / "pw.txt", "nueva\nnueva\n");
  e2e::RunResult r = e2e::runCommand(std::string(ORVI_BINARY) + " --set-password --data-dir " +
                                         d.data().string() + " <" + (d.root() / "pw.txt").string(),
                                     d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  app::Settings s = app::loadSettings(d.data().string());
  EXPECT_EQ(s.printer, "|cat");
  app::setCurrentSettings(s);
  EXPECT_TRUE(app::passwordMatches("nueva"));
}

}  // namespace
