// Start-up and shutdown. Start-up: key script, lock, settings, printer,
// registers (tutores, asesores, mentores, alumnos), graphics. Shutdown:
// closegraph, saves (asesores, tutores, mentores, alumnos), closes
// (mentores, tutores, asesores, alumnos).
#include "app/startup.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_name.h"
#include "app/data_dir.h"
#include "app/history_commands.h"
#include "app/interactive.h"
#include "app/new_password.h"
#include "app/register_loader.h"
#include "app/registers.h"
#include "app/settings.h"
#include "app/window_notices.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/program_files.h"
#include "platform/sdl_window.h"
#include "printer/printer.h"
#include "store/backups.h"
#include "store/i18n.h"
#include "store/lock.h"
#include "store/record_file.h"
#include "store/runtime_error.h"
#include "store/shared_files.h"
#include "ui/notice.h"
#include "ui/office_texts.h"

namespace app {

namespace {

// --- Reading a password -----------------------------------------------------

// A signal while echo is off puts the terminal back before the program dies.
// SIGTTOU stays blocked meanwhile: in a background process group tcsetattr
// would otherwise stop the program, and the handler's own tcsetattr stop it
// again for good after a SIGTERM.
struct termios savedTerminal;
volatile sig_atomic_t echoOff = 0;

extern "C" void restoreTerminalAndDie(int sig) {
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Whether the password can be asked on standard input: a terminal whose
// foreground this process is (a background job would only stop there).
bool terminalToAskOn() {
  return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool readLine(std::string& out) {
  if (!std::getline(std::cin, out)) return false;
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool readSecret(const char* prompt, std::string& out) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return readLine(out);
  struct termios quiet = savedTerminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  struct sigaction sa {
  }, oldInt{}, oldTerm{}, oldHup{};
  sa.sa_handler = restoreTerminalAndDie;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTTOU}) sigaddset(&sa.sa_mask, sig);
  sigset_t ttou, oldMask;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &oldMask);
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  sigaction(SIGHUP, &sa, &oldHup);
  echoOff = 1;
  // The password is never read with echo on: when echo cannot be turned
  // off, nothing is read.
  struct termios now {};
  bool ok = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0 && tcgetattr(STDIN_FILENO, &now) == 0 &&
            (now.c_lflag & ECHO) == 0 && readLine(out);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
  echoOff = 0;
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  std::fputc('\n', stderr);
  return ok;
}

// Asks for a new password twice and checks it. False with a message. On a
// terminal a text in mixed case, which the password field would never
// accept, is refused with the reason and asked for again.
bool askNewPassword(std::string& password, std::string& error) {
  const bool terminal = isatty(STDIN_FILENO);
  for (;;) {
    std::string first, second;
    bool ok = terminal ? readSecret(i18n::tr("New password: "), first) : readLine(first);
    if (ok && terminal && isTypablePassword(first) && !isSingleCasePassword(first)) {
      say(std::string("orvi: ") +
          i18n::tr("write the password all in lower case or all in upper case"));
      continue;
    }
    ok = ok && (terminal ? readSecret(i18n::tr("Again: "), second) : readLine(second));
    if (!ok) {
      error = terminal ? i18n::tr(
                             "orvi: the password was not read (input ended, or echo could not "
                             "be turned off); nothing was changed")
                       : i18n::tr(
                             "orvi: the password is read twice, one line each; input ended "
                             "early");
      return false;
    }
    if (!isTypablePassword(first)) {
      error = i18n::tr(
          "orvi: a password is 1 to 6 letters, digits, blanks or \"/\"; nothing else can be "
          "typed at the password prompt");
      return false;
    }
    if (!isSingleCasePassword(first)) {
      error = std::string("orvi: ") +
              i18n::tr(
                  "write the password all in lower case or all in upper case; nothing was "
                  "changed");
      return false;
    }
    if (first != second) {
      error = i18n::tr("orvi: the two passwords differ; nothing was changed");
      return false;
    }
    password = first;
    return true;
  }
}

// --- Graphics ---------------------------------------------------------------

std::unique_ptr<platform::Backend> makeBackend(const CommandLine& cl,
                                               std::optional<platform::KeyScript>& script) {
  if (cl.headless) {
    return std::make_unique<platform::HeadlessBackend>(std::move(*script), cl.shotsDir, cl.today);
  }
  return std::make_unique<platform::SdlWindowBackend>();
}

// initgraph with the driver directory "bgi". Its outcome is not examined:
// without graphics the first drawing ends the program with the graphics
// library's message. When no window could open, one line before it says why.
void startGraphics(platform::Backend& backend) {
  int16_t driver = 0;
  int16_t mode = 0;
  gfx::initgraph(driver, mode, "bgi");
  const auto* window = dynamic_cast<const platform::SdlWindowBackend*>(&backend);
  if (!gfx::graphicsActive() && window != nullptr && !window->failure().empty()) {
    say(i18n::format(i18n::tr("orvi: cannot open a window: %s; %s --headless --keys FILE runs "
                              "without a display"),
                     window->failure(), commandName()));
  }
}

// --- The registers ----------------------------------------------------------

std::unique_ptr<Registers>& programRegisters() {
  static std::unique_ptr<Registers> r;
  return r;
}

// The window stays open meanwhile: the run-time error's message is shown in
// it once the saves are done (window_notices.h), and then it closes.
void emergencySave(const char* failedFile) {
  if (programRegisters()) saveChangedRegisters(*programRegisters(), failedFile);
}

// A refusal at start-up: its line on standard error, then its Spanish lines
// in the window where one can be had. Returns the usage exit code.
int refuse(const std::string& line, const std::vector<std::string>& window) {
  say(line);
  noticeBeforeEnd(window);
  return kUsageExit;
}

// The data directory must exist, be a directory and let this user read and
// write it; otherwise the start stops, saying which.
bool dataDirUsable(const std::string& dataDir, int& exitCode) {
  namespace office = ui::office;
  int err = 0;
  const std::string full = fullPath(dataDir);
  switch (store::checkDataDir(dataDir, err)) {
    case store::DataDirState::kOk:
      return true;
    case store::DataDirState::kMissing:
      exitCode =
          refuse(i18n::format(i18n::tr("orvi: the data directory %s does not exist"), dataDir),
                 {ui::fillIn(office::kDirMissing, {full})});
      return false;
    case store::DataDirState::kNotADirectory:
      exitCode =
          refuse("orvi: " + dataDir + ": " + i18n::tr("the data directory is not a directory"),
                 {ui::fillIn(office::kDirNotADir, {full})});
      return false;
    case store::DataDirState::kUnreadable:
      exitCode = refuse(std::string("orvi: ") + i18n::tr("cannot read the data directory") +
                            (" " + dataDir) + ": " + std::strerror(err),
                        {ui::fillIn(office::kDirUnreadable, {full}), causeInWords(err)});
      return false;
    case store::DataDirState::kReadOnly:
      exitCode = refuse(std::string("orvi: ") + i18n::tr("the data directory is read-only") +
                            (": " + dataDir) + " (" + std::strerror(err) + ")",
                        {ui::fillIn(office::kDirReadOnly, {full}), causeInWords(err)});
      return false;
  }
  return true;
}

// A password line of the older form, the password in clear: its hashes take
// its place in orvi.conf (written whole to a new file, then renamed over).
// Said once, on standard error and over the title screen.
bool takeOverClearPassword(const std::string& dataDir, Settings& s) {
  const std::string clear = s.clearPassword;
  setPassword(s, clear);
  if (!saveSettings(dataDir, s)) return false;
  say(std::string("orvi: ") + confPath(dataDir) + ": " +
      i18n::tr("the password was written in clear; it is now kept as its hashes only"));
  queueNotice({std::string(ui::office::kPasswordTakenOver[0]),
               std::string(ui::office::kPasswordTakenOver[1])});
  return true;
}

// Printouts are stamped with the local time; a headless run with a fixed
// date counts their time of day from midnight on its virtual clock, so that
// its PDF names and headings come out the same on every run.
printer::Clock printClock(const CommandLine& cl) {
  if (!cl.headless || !cl.today) return printer::systemTime;
  const platform::Date d = *cl.today;
  return [d] {
    auto* headless = dynamic_cast<platform::HeadlessBackend*>(platform::backend());
    const uint64_t s = headless != nullptr ? headless->nowMs() / 1000 : 0;
    return printer::PrintTime{d.year,
                              d.month,
                              d.day,
                              static_cast<int>(s / 3600 % 24),
                              static_cast<int>(s / 60 % 60),
                              static_cast<int>(s % 60)};
  };
}

// The history's time stamps: the local time, or as the printouts' on a
// headless run with a fixed date.
store::History::Clock historyClock(const CommandLine& cl) {
  if (!cl.headless || !cl.today) return Registers::systemHistoryTime;
  printer::Clock clock = printClock(cl);
  return [clock] {
    const printer::PrintTime t = clock();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100,
                  t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
    return std::string(text);
  };
}

}  // namespace

void saveChangedRegisters(Registers& r, const char* failedFile) {
  auto saveIfChanged = [&](store::RecordFile& file, auto& list) {
    if (!list.changed() || !file.isOpen()) return;
    if (failedFile != nullptr && file.path() == failedFile) return;
    store::emergencyStep([&] { store::saveFile(file, list); });
  };
  saveIfChanged(r.asesorFile, r.asesores);
  saveIfChanged(r.tutorFile, r.tutores);
  saveIfChanged(r.mentorFile, r.mentores);
  saveIfChanged(r.alumnoFile, r.alumnos);
}

int runSetPassword(const CommandLine& cl) {
  Settings s;
  std::string error;
  // A damaged password line is what this replaces: it does not stop it.
  if (!readSettings(cl.dataDir, s, error, nullptr, true)) {
    say(error);
    return kUsageExit;
  }
  std::string password;
  if (!askNewPassword(password, error)) {
    say(error);
    return kUsageExit;
  }
  setPassword(s, password);
  if (!saveSettings(cl.dataDir, s)) {
    say(i18n::format(i18n::tr("orvi: cannot write %s"), cl.dataDir + "/orvi.conf"));
    return kUsageExit;
  }
  return 0;
}

// orvi export and orvi import run in a program of their own, so that the
// window program does not load the spreadsheet and CSV libraries: it takes
// the same arguments and, being exec'ed, the same standard streams.
static int runExchangeProgram(char** argv) {
  const std::string path = platform::findProgramFile(kExchangeProgram);
  if (!path.empty()) ::execv(path.c_str(), argv);
  say(path.empty() ? i18n::format(i18n::tr("orvi: export and import need %s, which is not "
                                           "installed"),
                                  kExchangeProgram)
                   : i18n::format(i18n::tr("orvi: export and import need %s, which cannot run "
                                           "(%s: %s)"),
                                  kExchangeProgram, path, std::strerror(errno)));
  return kUsageExit;
}

// The first start's password, chosen on the title screen and saved in
// orvi.conf. kGoOn when it was; otherwise the graphics are closed again and
// the program's exit code is returned.
static int choosePasswordOnScreen(const CommandLine& cl, platform::Backend& backend, Settings& s) {
  startGraphics(backend);
  std::string password;
  int done = kGoOn;
  try {
    if (!chooseFirstPassword(password)) done = 0;
  } catch (const platform::QuitRequested& quit) {
    done = quit.exitCode();
  }
  std::string failure;
  if (done == kGoOn) {
    setPassword(s, password);
    setCurrentSettings(s);
    if (saveSettings(cl.dataDir, s)) return kGoOn;
    failure = i18n::format(i18n::tr("orvi: cannot write %s"), cl.dataDir + "/orvi.conf");
    done = kUsageExit;
  }
  gfx::closegraph();
  platform::setBackend(nullptr);
  if (!failure.empty()) say(failure);
  return done;
}

int runProgram(const CommandLine& cl) {
  // A bad key script is refused before anything is touched.
  std::optional<platform::KeyScript> script;
  std::string message;
  if (cl.headless) {
    script.emplace();
    if (!platform::loadKeyScript(cl.keysFile, *script, message)) {
      say("orvi: " + message);
      return kUsageExit;
    }
    // Likewise a screenshot directory that cannot take the shots.
    if (!cl.shotsDir.empty() && !platform::shotsDirWritable(cl.shotsDir, message)) {
      say("orvi: " + message);
      return kUsageExit;
    }
  }
  // The window (or the headless screen) can be had from here on, so that
  // what stops the start is also said there.
  std::unique_ptr<platform::Backend> backend = makeBackend(cl, script);
  platform::setBackend(backend.get());
  struct BackendGone {
    ~BackendGone() { platform::setBackend(nullptr); }
  } backendGone;
  namespace office = ui::office;

  int refused = 0;
  if (!dataDirUsable(cl.dataDir, refused)) return refused;
  // Temporary files a killed run left are removed under the lock.
  const auto dataFiles = {kAlumnoFileName, kMentorFileName, kTutorFileName, kAsesorFileName};
  bool held = false;
  if (!store::lockDataDir(cl.dataDir, message, &held)) {
    const int err = errno;
    const std::string full = fullPath(cl.dataDir);
    std::vector<std::string> window;
    if (held) {
      window = {ui::fillIn(office::kLockHeld[0], {full}), std::string(office::kLockHeld[1])};
    } else {
      window = {
          ui::fillIn(office::kLockFailed, {full + "/" + store::kLockFileName, causeInWords(err)})};
    }
    return refuse(message, window);
  }
  store::removeStaleTempFiles(cl.dataDir, dataFiles);

  Settings s;
  ConfError why;
  if (!readSettings(cl.dataDir, s, message, &why)) {
    return refuse(message, confRefusal(cl.dataDir, why));
  }
  if (auto* window = dynamic_cast<platform::SdlWindowBackend*>(backend.get())) {
    window->setFitScale(s.scale == Scale::kFit);
  }
  sayConfWarnings(cl.dataDir, s.warnings);
  if (!s.warnings.empty()) queueNotice(confWarningLines(s.warnings));
  if (!s.clearPassword.empty() && !takeOverClearPassword(cl.dataDir, s)) {
    const int err = errno;
    return refuse(i18n::format(i18n::tr("orvi: cannot write %s"), cl.dataDir + "/orvi.conf"),
                  {ui::fillIn(office::kConfUnwritable,
                              {fullPath(cl.dataDir) + "/orvi.conf", causeInWords(err)})});
  }
  // A first start with no terminal to ask on (the desktop, a key script)
  // asks for the password on the title screen, before anything is written.
  // Either way the user who just chose it is logged in with it.
  const bool chooseOnScreen = s.passwordLowerHash.empty() && (cl.headless || !terminalToAskOn());
  const bool loggedIn = s.passwordLowerHash.empty();
  if (s.passwordLowerHash.empty() && !chooseOnScreen) {
    say("orvi: " + i18n::format(i18n::tr("first start in %s: choose the administrator's password "
                                         "(1 to 6 letters, digits, blanks or /, all in lower "
                                         "case or all in upper case)."),
                                fullPath(cl.dataDir)));
    std::string password;
    if (!askNewPassword(password, message)) {
      say(message);
      return kUsageExit;
    }
    setPassword(s, password);
    if (!saveSettings(cl.dataDir, s)) {
      say(i18n::format(i18n::tr("orvi: cannot write %s"), cl.dataDir + "/orvi.conf"));
      return kUsageExit;
    }
  }
  setCurrentSettings(s);
  startBackups(s);
  platform::installQuitSignals();
  tellRuntimeErrorsInWindow(cl.dataDir, s.printer);
  tellPrintoutsInWindow();

  if (chooseOnScreen) {
    if (int done = choosePasswordOnScreen(cl, *backend, s); done != kGoOn) return done;
  }

  setPrinterOpening(true);
  printer::openStream(cl.dataDir, s.printer, printClock(cl));
  setPrinterOpening(false);

  auto& regs = programRegisters();
  regs = std::make_unique<Registers>(cl.dataDir, historyClock(cl));
  setRegisters(regs.get());
  if (!gfx::graphicsActive()) startGraphics(*backend);
  // The registers load from when the window is open (opening it and
  // loading do not contend); the title screen shows at once, and its
  // notices and the password follow once the load is done, so that a load
  // error or a recovered journal is told there as before.
  RegisterLoader loader(*regs, s.historyMonths);
  auto loaded = [&] {
    loader.finish();
    store::setEmergencySave(emergencySave);
  };
  auto titleShown = [&] {
    platform::present();
    loaded();
  };
  // Without a window the first drawing ends the run: the load is done by then.
  if (!gfx::graphicsActive()) loaded();
  int exitCode = 0;
  try {
    runInteractive(loggedIn, titleShown);
  } catch (const platform::QuitRequested& quit) {
    exitCode = quit.exitCode();
  }
  loaded();
  gfx::closegraph();

  regs->journal.savingAll();
  store::saveFile(regs->asesorFile, regs->asesores);
  store::saveFile(regs->tutorFile, regs->tutores);
  store::saveFile(regs->mentorFile, regs->mentores);
  store::saveFile(regs->alumnoFile, regs->alumnos);
  regs->mentorFile.close();
  regs->tutorFile.close();
  regs->asesorFile.close();
  regs->alumnoFile.close();
  regs->journal.finish();

  store::setEmergencySave(nullptr);
  store::setErrorNotice(nullptr);
  platform::setBackend(nullptr);
  setRegisters(nullptr);
  regs.reset();
  return exitCode;
}

int orviMain(int argc, char** argv) {
  CommandLine cl;
  if (int done = startCommandLine(argc, argv, cl); done != kGoOn) return done;
  if (cl.setPassword) return runSetPassword(cl);
  if (cl.command == CommandLine::Command::kBackups) return runBackupsCommand(cl);
  if (cl.command == CommandLine::Command::kRestore) return runRestoreCommand(cl);
  if (cl.command == CommandLine::Command::kHistory) return runHistoryCommand(cl);
  if (cl.command != CommandLine::Command::kRun) return runExchangeProgram(argv);
  return runProgram(cl);
}

}  // namespace app
