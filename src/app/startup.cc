// Start-up and shutdown. Start-up: key script, lock, settings, printer,
// registers (tutores, asesores, mentores, alumnos), graphics. Shutdown:
// closegraph, saves (asesores, tutores, mentores, alumnos), closes
// (mentores, tutores, asesores, alumnos).
#include "app/startup.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/interactive.h"
#include "app/printer.h"
#include "app/registers.h"
#include "app/settings.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/sdl_window.h"
#include "store/lock.h"
#include "store/record_file.h"
#include "store/runtime_error.h"

namespace app {

namespace {

constexpr int kUsageExit = 2;

void say(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

// --- Reading a password -----------------------------------------------------

// A signal while echo is off puts the terminal back before the program dies.
struct termios savedTerminal;
volatile sig_atomic_t echoOff = 0;

extern "C" void restoreTerminalAndDie(int sig) {
  if (echoOff) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
  signal(sig, SIG_DFL);
  raise(sig);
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
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  sigaction(SIGHUP, &sa, &oldHup);
  echoOff = 1;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  bool ok = readLine(out);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
  echoOff = 0;
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  std::fputc('\n', stderr);
  return ok;
}

// Asks for a new password twice and checks it. False with a message.
bool askNewPassword(std::string& password, std::string& error) {
  bool terminal = isatty(STDIN_FILENO);
  std::string first, second;
  bool ok = terminal ? readSecret("New password: ", first) && readSecret("Again: ", second)
                     : readLine(first) && readLine(second);
  if (!ok) {
    error = "orvi: the password is read twice, one line each; input ended early";
    return false;
  }
  if (!isTypablePassword(first)) {
    error =
        "orvi: a password is 1 to 6 letters, digits, blanks or \"/\"; nothing else can be "
        "typed at the password prompt";
    return false;
  }
  if (first != second) {
    error = "orvi: the two passwords differ; nothing was changed";
    return false;
  }
  password = first;
  return true;
}

// --- The registers ----------------------------------------------------------

std::unique_ptr<Registers>& programRegisters() {
  static std::unique_ptr<Registers> r;
  return r;
}

// Graphics go first, so that the report and anything after it reach the
// terminal the way the ordinary shutdown leaves it.
void emergencySave(const char* failedFile) {
  if (gfx::graphicsActive()) gfx::closegraph();
  if (programRegisters()) saveChangedRegisters(*programRegisters(), failedFile);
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
  if (!readSettings(cl.dataDir, s, error)) {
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
    say("orvi: cannot write " + cl.dataDir + "/orvi.conf");
    return kUsageExit;
  }
  return 0;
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

  if (!store::lockDataDir(cl.dataDir, message)) {
    say(message);
    return kUsageExit;
  }

  Settings s;
  if (!readSettings(cl.dataDir, s, message)) {
    say(message);
    return kUsageExit;
  }
  if (s.passwordLowerHash.empty()) {
    if (cl.headless || !isatty(STDIN_FILENO)) {
      say("orvi: no password is set for the data in " + cl.dataDir +
          "; set one with: orvi --set-password --data-dir " + cl.dataDir);
      return kUsageExit;
    }
    say("orvi: first start in " + cl.dataDir +
        ": choose the administrator's password (1 to 6 letters, digits, blanks or /).");
    std::string password;
    if (!askNewPassword(password, message)) {
      say(message);
      return kUsageExit;
    }
    setPassword(s, password);
    if (!saveSettings(cl.dataDir, s)) {
      say("orvi: cannot write " + cl.dataDir + "/orvi.conf");
      return kUsageExit;
    }
  }
  setCurrentSettings(s);
  platform::installQuitSignals();

  openPrinter(cl.dataDir, s.printer);

  auto& regs = programRegisters();
  regs = std::make_unique<Registers>(cl.dataDir);
  setRegisters(regs.get());
  store::openRegister(regs->tutorFile, regs->tutores);
  store::openRegister(regs->asesorFile, regs->asesores);
  store::openRegister(regs->mentorFile, regs->mentores);
  store::openRegister(regs->alumnoFile, regs->alumnos);
  store::setEmergencySave(emergencySave);

  std::unique_ptr<platform::Backend> backend;
  if (cl.headless) {
    backend =
        std::make_unique<platform::HeadlessBackend>(std::move(*script), cl.shotsDir, cl.today);
  } else {
    backend = std::make_unique<platform::SdlWindowBackend>();
  }
  platform::setBackend(backend.get());

  int16_t driver = 0;
  int16_t mode = 0;
  gfx::initgraph(driver, mode, "bgi");
  int exitCode = 0;
  try {
    runInteractive();
  } catch (const platform::QuitRequested& quit) {
    exitCode = quit.exitCode();
  }
  gfx::closegraph();

  store::saveFile(regs->asesorFile, regs->asesores);
  store::saveFile(regs->tutorFile, regs->tutores);
  store::saveFile(regs->mentorFile, regs->mentores);
  store::saveFile(regs->alumnoFile, regs->alumnos);
  regs->mentorFile.close();
  regs->tutorFile.close();
  regs->asesorFile.close();
  regs->alumnoFile.close();

  store::setEmergencySave(nullptr);
  platform::setBackend(nullptr);
  setRegisters(nullptr);
  regs.reset();
  return exitCode;
}

int orviMain(int argc, char** argv) {
  store::installOutOfMemoryHandler();
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cl;
  std::string error;
  if (!parseCommandLine(args, cl, error)) {
    say("orvi: " + error);
    std::fputs(usageText().c_str(), stderr);
    return kUsageExit;
  }
  if (cl.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("orvi %s\n", ORVI_VERSION);
    return 0;
  }
  if (cl.setPassword) return runSetPassword(cl);
  return runProgram(cl);
}

}  // namespace app
