// Start-up and shutdown: the order in which the program takes its lock,
// settings, printer and registers, runs the interactive phase, and saves and
// closes everything again.
#pragma once

#include <string>

#include "app/cli.h"
#include "app/registers.h"
#include "app/settings.h"

namespace app {

// The program's entry: parses the arguments and runs what they ask for.
// Returns the exit code.
int orviMain(int argc, char** argv);

// What orvi export and orvi import run: the program orvi-exchange, found
// like the program's other parts (platform/program_files.h).
inline constexpr const char* kExchangeProgram = "orvi-exchange";

// The first steps of every entry: the arguments parsed into cl, --help and
// --version answered, --user-data's directory made. Returns kGoOn, or the
// exit code when there is nothing more to do.
inline constexpr int kGoOn = -1;
int startCommandLine(int argc, char** argv, CommandLine& cl);

// The exit code of a command line that cannot be carried out as given.
inline constexpr int kUsageExit = 2;

// One message line on the standard error.
void say(const std::string& line);

// One run of the program (window or headless). Returns the exit code.
int runProgram(const CommandLine& cl);

// The emergency save the run-time error report runs: saves every register
// changed since its last save, except the one whose file is failedFile
// (nullptr: none failed), in the order asesores, tutores, mentores, alumnos.
// A register whose save fails here is skipped.
void saveChangedRegisters(Registers& r, const char* failedFile);

// Dated backups as the settings ask, dated by the program's date (which a
// headless run may set).
void startBackups(const Settings& s);

// orvi --set-password: asks for the password twice (without echo on a
// terminal, two lines otherwise) and writes its hashes to orvi.conf.
int runSetPassword(const CommandLine& cl);

}  // namespace app
