// Dated backups: the first save of each day keeps the old data files under
// backups/YYYY-MM-DD, days older than the `backups` setting go, 0 makes
// none, and a backup that cannot be made does not stop the save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

const std::vector<std::string> kDataFiles = {"tutor.dat", "asesor.dat", "mentor.dat",
                                             "alumnos.dat"};

// Records of the register's size with just a key.
std::string records(std::size_t size, const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) {
    std::string b(size, '\0');
    b[0] = static_cast<char>(k.size());
    b.replace(1, k.size(), k);
    out += b;
  }
  return out;
}

using testfiles::entries;

void addSetting(const DataDir& d, const std::string& line) {
  d.write("orvi.conf", d.read("orvi.conf") + line + "\n");
}

TEST(Backups, FirstSaveOfEachDayKeepsTheOldFiles) {
  DataDir d;
  const std::string before = records(364, {"2002001", "2002002"});
  d.write("alumnos.dat", before);
  d.write("tutor.dat", records(88, {"TUTOR"}));
  ASSERT_EQ(d.run("{quit}", "2002-03-05").exitCode, 0);
  fs::path day = d.file("backups/2002-03-05");
  // Beside the backups, the manifest of what the program wrote there.
  EXPECT_EQ(entries(day), (std::vector<std::string>{".orvi-backup", "alumnos.dat", "asesor.dat",
                                                    "mentor.dat", "tutor.dat"}));
  EXPECT_EQ(e2e::readFile(day / "alumnos.dat"), before);
  EXPECT_EQ(e2e::readFile(day / "tutor.dat"), records(88, {"TUTOR"}));
  const std::string saved = d.read("alumnos.dat");
  ASSERT_EQ(saved, records(364, {"2002002", "2002001"}));

  // Later saves the same day keep the day's first backup as it was.
  ASSERT_EQ(d.run("{quit}", "2002-03-05").exitCode, 0);
  EXPECT_EQ(e2e::readFile(day / "alumnos.dat"), before);

  // The next day's first save keeps what that day began with.
  ASSERT_EQ(d.run("{quit}", "2002-03-06").exitCode, 0);
  EXPECT_EQ(e2e::readFile(d.file("backups/2002-03-06/alumnos.dat")), before);
  EXPECT_EQ(e2e::readFile(day / "alumnos.dat"), before);
  EXPECT_EQ(entries(d.file("backups")), (std::vector<std::string>{"2002-03-05", "2002-03-06"}));
}

TEST(Backups, DaysOlderThanTheSettingAreRemoved) {
  struct Case {
    std::string setting;  // "" : the default, 30 days
    std::string today;
    std::vector<std::string> left;
  };
  const std::vector<std::string> made = {"2002-01-31", "2002-02-01", "2002-03-01",
                                         "2002-03-04", "2002-03-20", "notes"};
  const std::vector<Case> cases = {
      {"",
       "2002-03-03",
       {"2002-02-01", "2002-03-01", "2002-03-03", "2002-03-04", "2002-03-20", "notes"}},
      {"backups = 2",
       "2002-03-03",
       {"2002-03-01", "2002-03-03", "2002-03-04", "2002-03-20", "notes"}},
      {"backups = 1", "2003-01-01", {"2003-01-01", "notes"}},
      {"backups = 0", "2002-03-03", made},  // none made, none removed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + " " + c.today);
    DataDir d;
    // The day folders are the program's own, made by runs on those days;
    // "notes" is the user's.
    const std::string conf = d.read("orvi.conf");
    addSetting(d, "backups = 5000");
    for (const std::string& day : made) {
      if (day == "notes") continue;
      d.write("alumnos.dat", records(364, {"2002001"}));
      ASSERT_EQ(d.run("{quit}", day).exitCode, 0);
    }
    fs::create_directories(d.file("backups/notes"));
    d.write("backups/notes/alumnos.dat", "old");
    d.write("orvi.conf", conf + (c.setting.empty() ? "" : c.setting + "\n"));
    e2e::RunResult r = d.run("{quit}", c.today);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(entries(d.file("backups")), c.left);
    EXPECT_EQ(d.read("backups/notes/alumnos.dat"), "old");
  }
}

TEST(Backups, BackupThatCannotBeMadeDoesNotStopTheSave) {
  DataDir d;
  d.write("alumnos.dat", records(364, {"2002001", "2002002"}));
  d.write("backups", "a file where the directory would go");
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("orvi: no backup of " + d.file("alumnos.dat").string()), std::string::npos)
      << r.err;
  EXPECT_EQ(d.read("alumnos.dat"), records(364, {"2002002", "2002001"}));
}

// A data file linked to another file system cannot be hard-linked into the
// backups: it is copied.
TEST(Backups, FileOnAnotherFileSystemIsCopied) {
  DataDir d;
  std::string tmpl = "/dev/shm/orvi-backups-XXXXXX";
  if (!fs::is_directory("/dev/shm") || mkdtemp(tmpl.data()) == nullptr) GTEST_SKIP();
  fs::path other = tmpl;
  struct stat here, there;
  if (stat(d.data().c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev) {
    fs::remove_all(other);
    GTEST_SKIP() << "no second file system at hand";
  }
  const std::string before = records(364, {"2002001", "2002002"});
  e2e::writeFile(other / "alumnos.dat", before);
  fs::create_symlink(other / "alumnos.dat", d.file("alumnos.dat"));
  e2e::RunResult r = d.run("{quit}");
  std::string kept = d.read("backups/2002-03-05/alumnos.dat");
  std::string saved = e2e::readFile(other / "alumnos.dat");
  fs::remove_all(other);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(kept, before);
  EXPECT_EQ(saved, records(364, {"2002002", "2002001"}));
}

TEST(Backups, UnusableSettingIsRefusedAtStart) {
  DataDir d;
  addSetting(d, "backups = thirty");
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("backups"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(d.file("alumnos.dat")));
}

}  // namespace
