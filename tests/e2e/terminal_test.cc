// The password prompt on a terminal when the program's job is in the
// background: it never stops for good (SIGTERM there restores the terminal
// and ends it), never echoes what is typed, and a first start begun in the
// background does not wait at a prompt it cannot read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "support/e2e.h"

namespace {

// What the job-control helper found; it runs as a shell would, as the leader
// of a session on a fresh pseudo-terminal.
enum Outcome : int {
  kOk = 0,
  kNoPrompt = 10,  // the prompt never turned echo off
  kStopped = 11,   // orvi stopped (and would wait for ever)
  kWrongEnd = 12,  // orvi did not end as expected
  kEchoLeftOff = 13,
  kEchoed = 14,  // the typed text came back on the terminal
  kNoMessage = 15,
  kSetUp = 16,
};

const char* describe(int outcome) {
  switch (outcome) {
    case kOk:
      return "ok";
    case kNoPrompt:
      return "the prompt never turned echo off";
    case kStopped:
      return "orvi stopped";
    case kWrongEnd:
      return "orvi did not end as expected";
    case kEchoLeftOff:
      return "the terminal was left without echo";
    case kEchoed:
      return "the typed password was echoed";
    case kNoMessage:
      return "the expected text is not on the terminal";
    default:
      return "the pseudo-terminal could not be set up";
  }
}

std::string drain(int master) {
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

// In the helper: waits for orvi to stop or end. kStopped when it stopped
// (then it is killed), else its wait status in `status`.
int awaitEnd(pid_t orvi, int& status) {
  while (waitpid(orvi, &status, WUNTRACED) < 0) {
  }
  if (WIFSTOPPED(status)) {
    kill(orvi, SIGKILL);
    waitpid(orvi, nullptr, 0);
    return kStopped;
  }
  return kOk;
}

// A new session whose controlling terminal is a new pseudo-terminal: its
// two ends, or false when one step fails.
bool openSessionTerminal(int& master, int& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || setsid() < 0) return false;
  slave = open(ptsname(master), O_RDWR);
  return slave >= 0 && ioctl(slave, TIOCSCTTY, 0) == 0;
}

// In the child before orvi is started: standard input, output and error on
// the terminal, no display to open a window on.
void standOnTerminal(int master, int slave) {
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  close(master);
  close(slave);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
}

// The helper: a session on a new pseudo-terminal with orvi as a job of its
// own. `args` go to orvi; with `foreground` the job first holds the
// terminal, and is sent to the background once its prompt is up.
int helper(const std::string& args, bool foreground, const std::string& expect) {
  int master = -1, slave = -1;
  if (!openSessionTerminal(master, slave)) return kSetUp;
  signal(SIGTTOU, SIG_IGN);  // the helper hands the terminal around
  pid_t orvi = fork();
  if (orvi == 0) {
    setpgid(0, 0);
    if (foreground) tcsetpgrp(slave, getpid());
    signal(SIGTTOU, SIG_DFL);
    standOnTerminal(master, slave);
    execl("/bin/sh", "sh", "-c", ("exec " + std::string(ORVI_BINARY) + " " + args).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(orvi, orvi);
  int status = 0;
  if (foreground) {
    tcsetpgrp(slave, orvi);
    struct termios t {};
    bool quiet = false;
    for (int i = 0; i < 2000 && !quiet; ++i) {  // at most 20 s
      quiet = tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO) == 0;
      if (!quiet) usleep(10000);
    }
    if (!quiet) {
      kill(orvi, SIGKILL);
      return kNoPrompt;
    }
    if (write(master, "abc", 3) != 3) return kSetUp;
    // The shell takes the terminal back (as after Ctrl-Z and bg), then
    // `kill %1`: SIGTERM and SIGCONT to the job.
    tcsetpgrp(slave, getpgrp());
    kill(-orvi, SIGTERM);
    kill(-orvi, SIGCONT);
    if (awaitEnd(orvi, status) != kOk) return kStopped;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) return kWrongEnd;
    if (tcgetattr(slave, &t) != 0 || (t.c_lflag & ECHO) == 0) return kEchoLeftOff;
  } else {
    if (awaitEnd(orvi, status) != kOk) return kStopped;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) return kWrongEnd;
  }
  const std::string out = drain(master);
  if (out.find("abc") != std::string::npos) return kEchoed;
  if (out.find(expect) == std::string::npos) return kNoMessage;
  return kOk;
}

int runHelper(const std::string& args, bool foreground, const std::string& expect) {
  pid_t pid = fork();
  if (pid == 0) _exit(helper(args, foreground, expect));
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSetUp;
}

// The helper for a prompt that is answered: orvi in the foreground of a new
// pseudo-terminal; each of `lines` is typed once echo is off (a prompt waits)
// and the next once echo is back on. Returns the outcome; orvi's exit status
// in `status`, what the terminal showed in `shown`.
int answerPrompts(const std::string& args, const std::vector<std::string>& lines, int& status,
                  std::string& shown) {
  int master = -1, slave = -1;
  if (!openSessionTerminal(master, slave)) return kSetUp;
  pid_t orvi = fork();
  if (orvi == 0) {
    standOnTerminal(master, slave);
    setenv("LC_ALL", "C", 1);  // the prompts and messages in English, as the source
    execl("/bin/sh", "sh", "-c", ("exec " + std::string(ORVI_BINARY) + " " + args).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The k-th prompt is up when the terminal has shown k of them and echo
  // is off.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  auto prompts = [&] {
    std::size_t n = 0;
    for (const char* p : {"password: ", "Again: "}) {
      for (std::size_t at = 0; (at = shown.find(p, at)) != std::string::npos; at += 1) ++n;
    }
    return n;
  };
  auto promptUp = [&](std::size_t k) {
    struct termios t {};
    char buf[512];
    for (int i = 0; i < 2000; ++i) {  // at most 20 s
      for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) {
        shown.append(buf, static_cast<size_t>(n));
      }
      if (prompts() >= k && tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO) == 0) return true;
      if (waitpid(orvi, &status, WNOHANG) == orvi) return false;
      usleep(10000);
    }
    return false;
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!promptUp(k + 1)) {
      kill(orvi, SIGKILL);
      return kNoPrompt;
    }
    const std::string typed = lines[k] + "\n";
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      return kSetUp;
    }
  }
  if (waitpid(orvi, &status, 0) != orvi) return kWrongEnd;
  shown += drain(master);
  return kOk;
}

// A mixed-case password on a terminal is refused with the reason and asked
// for again; the single-case one after it is set.
TEST(TerminalPrompt, MixedCasePasswordIsAskedAgain) {
  e2e::DataDir d(false);
  pid_t pid = fork();
  if (pid == 0) {
    int status = 0;
    std::string shown;
    int outcome = answerPrompts("--set-password --data-dir " + d.data().string(),
                                {"Clave1", "clave1", "clave1"}, status, shown);
    if (outcome != kOk) _exit(outcome);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _exit(kWrongEnd);
    if (shown.find("all in lower case or all in upper case") == std::string::npos) {
      _exit(kNoMessage);
    }
    _exit(kOk);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : kSetUp;
  ASSERT_EQ(outcome, kOk) << describe(outcome);
  app::setCurrentSettings(app::loadSettings(d.data().string()));
  EXPECT_TRUE(app::passwordMatches("clave1"));
  EXPECT_TRUE(app::passwordMatches("CLAVE1"));
}

// The first start on a terminal names the data directory by its full path,
// however it was given.
TEST(TerminalPrompt, FirstStartNamesTheDataDirectorysFullPath) {
  e2e::DataDir d(false);
  const std::string given = (d.root() / "data" / ".." / "data").string();
  char full[PATH_MAX];
  ASSERT_NE(realpath(d.data().c_str(), full), nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int status = 0;
    std::string shown;
    int outcome = answerPrompts("--data-dir " + given, {"clave1", "clave1"}, status, shown);
    if (outcome != kOk) _exit(outcome);
    if (shown.find(std::string("first start in ") + full + ": ") == std::string::npos) {
      _exit(kNoMessage);
    }
    _exit(kOk);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : kSetUp;
  EXPECT_EQ(outcome, kOk) << describe(outcome);
  EXPECT_TRUE(std::filesystem::exists(d.file("orvi.conf")));
}

TEST(TerminalPrompt, SigtermInTheBackgroundRestoresTheTerminalAndEnds) {
  e2e::DataDir d(false);
  int outcome = runHelper("--set-password --data-dir " + d.data().string(), true, "New password:");
  EXPECT_EQ(outcome, kOk) << describe(outcome);
  EXPECT_FALSE(std::filesystem::exists(d.file("orvi.conf")));
}

TEST(TerminalPrompt, FirstStartInABackgroundJobAsksInTheWindowNotTheTerminal) {
  // No display here, so the window says why and the graphics end the run.
  e2e::DataDir d(false);
  int outcome = runHelper("--data-dir " + d.data().string(), false, "cannot open a window");
  EXPECT_EQ(outcome, kOk) << describe(outcome);
  EXPECT_FALSE(std::filesystem::exists(d.file("orvi.conf")));
}

}  // namespace
