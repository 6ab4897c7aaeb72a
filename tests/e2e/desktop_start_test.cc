// Starts the way a desktop makes them: the data in the user's data
// directory (--user-data, made on first start, --data-dir still first), and
// no display at all, which one line explains before the graphics message.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

TEST(DesktopStart, UserDataLivesInXdgDataHomeMadeOnFirstStart) {
  // d has to start without an orvi.conf: the copy_file further down has no overwrite option and
  // throws when its destination exists.
  DataDir d(false);
  const fs::path xdg = d.root() / "xdg";
  const std::string env = "env XDG_DATA_HOME=" + xdg.string() + " ";
  // The same password on two lines, fed to --set-password through stdin; the key script below
  // types it once more to log in.
  e2e::writeFile(d.root() / "pw.txt", "clave1\nclave1\n");
  e2e::RunResult r = e2e::runCommand(
      env + ORVI_BINARY + " --user-data --set-password <" + (d.root() / "pw.txt").string(),
      d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(fs::exists(xdg / "orvi" / "orvi.conf"));

  e2e::writeFile(d.root() / "keys.txt", "clave1{Enter}{Esc}");
  const std::string run =
      env + ORVI_BINARY + " --headless --keys " + (d.root() / "keys.txt").string() + " --user-data";
  r = e2e::runCommand(run, d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* f : {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat"}) {
    EXPECT_TRUE(fs::exists(xdg / "orvi" / f)) << f;
    EXPECT_FALSE(fs::exists(d.root() / f)) << f;  // not the working directory
  }

  // --data-dir wins over --user-data.
  fs::copy_file(xdg / "orvi" / "orvi.conf", d.file("orvi.conf"));
  r = e2e::runCommand(run + " --data-dir " + d.data().string(), d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(d.file("alumnos.dat")));
}

TEST(DesktopStart, NoDisplaySaysWhyInOneLineBeforeTheGraphicsMessage) {
  // env is pasted behind "env -u SDL_VIDEODRIVER", and env takes its options before its
  // assignments, so a case that sets a variable must put that last.
  struct Case {
    const char* env;
    const char* why;
  } cases[] = {
      {"-u DISPLAY -u WAYLAND_DISPLAY", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:1023",
       "DISPLAY=:1023 refused the connection"},
      {"-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=orvi-none",
       "WAYLAND_DISPLAY=orvi-none refused the connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    DataDir d;
    // SDL_VIDEODRIVER goes so that a driver chosen in the caller's environment cannot open a
    // window without a display. A run that opens one all the same is ended by timeout after 20
    // seconds with exit code 124, which fails the check for 1.
    e2e::RunResult r =
        e2e::runCommand(std::string("timeout 20 env -u SDL_VIDEODRIVER ") + c.env + " " +
                            ORVI_BINARY + " --data-dir " + d.data().string() + " </dev/null",
                        d.root());
    EXPECT_EQ(r.exitCode, 1);
    const std::string first = "orvi: cannot open a window: ";
    const std::string hint =
        std::string("; ") + ORVI_BINARY + " --headless --keys FILE runs without a display\n";
    ASSERT_EQ(r.err.rfind(first, 0), 0u) << r.err;
    const std::size_t end = r.err.find('\n');
    // Without a newline end is npos and end + 1 wraps to 0: line is then empty and the checks
    // below fail rather than throw.
    const std::string line = r.err.substr(0, end + 1);
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
    // std::min keeps the start from wrapping below zero when the line is shorter than the hint;
    // substr throws on a start past the end.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), hint.size())), hint) << line;
    // Nothing but the two lines: no library noise.
    EXPECT_EQ(r.err.substr(end + 1), std::string(gfx::kNotInitializedMessage) + "\n") << r.err;
  }
}

}  // namespace
