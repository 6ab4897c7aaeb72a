// The data directory as other people and other runs leave it: temporary
// files of killed saves, data files that are links, and a directory a group
// shares.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

const std::vector<std::string> kDataFiles = {"tutor.dat", "asesor.dat", "mentor.dat",
                                             "alumnos.dat"};

std::string studentRecord(const std::string& matricula) {
  std::string b(364, '\0');
  b[0] = static_cast<char>(matricula.size());
  b.replace(1, matricula.size(), matricula);
  return b;
}

TEST(DataDir, StartRemovesTheTemporaryFilesOfKilledSaves) {
  DataDir d;
  d.write("alumnos.dat", studentRecord("2002001"));
  for (const auto& name : kDataFiles) d.write("." + name + ".tmp-4711", std::string(5000, 'x'));
  d.write(".alumnos.dat.tmp-note", "not a save's");
  d.write("alumnos.dat.tmp-4711", "not a save's");
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const auto& name : kDataFiles) EXPECT_FALSE(fs::exists(d.file("." + name + ".tmp-4711")));
  EXPECT_EQ(d.read(".alumnos.dat.tmp-note"), "not a save's");
  EXPECT_EQ(d.read("alumnos.dat.tmp-4711"), "not a save's");
  EXPECT_EQ(d.read("alumnos.dat"), studentRecord("2002001"));
}

TEST(DataDir, DataFileThatIsALinkIsSavedThroughIt) {
  DataDir d;
  fs::create_directories(d.root() / "elsewhere");
  fs::path target = d.root() / "elsewhere" / "alumnos.dat";
  e2e::writeFile(target, studentRecord("2002001") + studentRecord("2002002"));
  fs::create_symlink(target, d.file("alumnos.dat"));
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(d.file("alumnos.dat")));
  EXPECT_EQ(e2e::readFile(target), studentRecord("2002002") + studentRecord("2002001"));
}

// A directory a group shares (set-group-id, group write), its file 0664: a
// run by another member with umask 077 leaves that file the group's and
// 0664, and makes what it creates the group's, 0660 (folders 2770).
TEST(DataDir, SharedDirectoryKeepsItsGroupAndMode) {
  DataDir d;
  d.write("alumnos.dat", studentRecord("2002001"));
  if (chown(d.data().c_str(), static_cast<uid_t>(-1), 4242) != 0 ||
      chown(d.file("alumnos.dat").c_str(), 4243, 4242) != 0) {
    GTEST_SKIP() << "cannot give files away here";
  }
  chmod(d.data().c_str(), 02770);
  chmod(d.file("alumnos.dat").c_str(), 0664);
  e2e::writeFile(d.root() / "keys.txt", "{quit}");
  e2e::RunResult r =
      e2e::runCommand("umask 077; " + std::string(ORVI_BINARY) + " --headless --data-dir " +
                          d.data().string() + " --keys " + (d.root() / "keys.txt").string(),
                      d.root());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const std::string name :
       {"alumnos.dat", "tutor.dat", "asesor.dat", "mentor.dat", "orvi.lock", "LPT1.txt"}) {
    struct stat st;
    ASSERT_EQ(stat(d.file(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_gid, 4242u) << name;
    EXPECT_EQ(st.st_mode & 07777, name == "alumnos.dat" ? 0664u : 0660u) << name;
  }
  struct stat st;
  ASSERT_EQ(stat(d.file("alumnos.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4243u);  // root, running it, gives the file back
  ASSERT_EQ(stat(d.file("backups").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 4242u);
  EXPECT_EQ(st.st_mode & 07777, 02770u);
}

}  // namespace
