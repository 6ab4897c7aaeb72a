// The user's data directory: the XDG rules for where it is, and its making
// on first start.
#include "app/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/cli.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test, putting it back after.
class EnvVar {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may not survive a
  // change to the environment. A null value unsets the variable, while an empty string sets it to
  // empty; the XDG cases need both. Only the pointer to the name is kept, so the name must outlive
  // the object.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty old_ means the variable did not exist, so it is removed again rather than left set to
  // nothing.
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDataDir, FollowsXdgDataHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* xdg;
    const char* want;
  } cases[] = {
      {"/srv/xdg", "/srv/xdg/orvi"},
      {nullptr, "/home/ana/.local/share/orvi"},
      {"", "/home/ana/.local/share/orvi"},
      {"relative/dir", "/home/ana/.local/share/orvi"},
  };
  // Fixes the fallback path, so the expected results do not depend on who runs the test.
  EnvVar home("HOME", "/home/ana");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    // Lives for one pass of the loop, so each case starts from the original environment.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(app::userDataDir(), c.want);
  }
}

TEST(UserDataDir, IsMadeWithItsParentsPrivate) {
  const testfiles::TempDir tmp("orvi-datadir");
  // Neither share nor orvi exists yet, so one call has to make both levels.
  const fs::path dir = tmp.path / "share" / "orvi";
  std::string error;
  ASSERT_TRUE(app::makeDataDir(dir.string(), error)) << error;
  for (const fs::path& p : {dir, dir.parent_path()}) {
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 is full access for the
    // owner and none for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  EXPECT_TRUE(app::makeDataDir(dir.string(), error));  // already there
  // A file in the way is reported, not taken for the directory.
  const fs::path blocked = tmp.path / "file";
  {
    std::FILE* f = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // A regular file cannot hold a directory, so this fails, and the error must name the whole path
  // asked for.
  EXPECT_FALSE(app::makeDataDir((blocked / "orvi").string(), error));
  EXPECT_NE(error.find((blocked / "orvi").string()), std::string::npos) << error;
}

TEST(UserDataDir, AskedByUserDataUnlessADataDirIsGiven) {
  struct Case {
    std::vector<std::string> args;
    bool userData;
    // Stays at the default "." when userData is true, so callers must look at userData before
    // using it.
    std::string dataDir;
  } cases[] = {
      {{"--user-data"}, true, "."},
      {{"--user-data", "--data-dir", "d"}, false, "d"},
      {{"--data-dir=d", "--user-data"}, false, "d"},
      {{"--user-data", "--set-password"}, true, "."},
  };
  for (const Case& c : cases) {
    app::CommandLine cl;
    std::string error;
    ASSERT_TRUE(app::parseCommandLine(c.args, cl, error)) << error;
    EXPECT_EQ(cl.userData, c.userData) << c.args[0];
    EXPECT_EQ(cl.dataDir, c.dataDir) << c.args[0];
  }
}

}  // namespace
