// Key-script scenarios: run the real program headless in a fresh data
// directory, then look at its files, its printout and its screenshots.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"

namespace e2e {

namespace fs = std::filesystem;

// The administrator's password of every scenario's data directory.
inline constexpr const char* kPassword = "clave1";

// The default printer file of the program under test: the scenarios run
// under Wine check the Windows program's impresora.txt.
#ifndef ORVI_PRINTER_FILE
#define ORVI_PRINTER_FILE "LPT1.txt"
#endif
inline constexpr const char* kPrinterFile = ORVI_PRINTER_FILE;

using testfiles::readFile;
using testfiles::writeFile;

struct RunResult {
  int exitCode = -1;
  std::string err;  // standard error
  std::string out;  // standard output
};

// Runs a shell command line, capturing both streams and the exit code.
inline RunResult runCommand(const std::string& command, const fs::path& scratch) {
  fs::path out = scratch / "stdout.txt";
  fs::path err = scratch / "stderr.txt";
  std::string line = command + " >" + out.string() + " 2>" + err.string();
  int status = std::system(line.c_str());
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

// A fresh data directory with the password set, removed afterwards.
class DataDir {
 public:
  explicit DataDir(bool withPassword = true) {
    fs::create_directories(data());
    if (withPassword) fs::copy_file(passwordConf(), data() / "orvi.conf");
  }

  fs::path root() const { return tmp_.path; }
  fs::path data() const { return root() / "data"; }
  fs::path shots() const { return root() / "shots"; }
  fs::path file(const std::string& name) const { return data() / name; }
  std::string read(const std::string& name) const { return readFile(file(name)); }
  void write(const std::string& name, std::string_view bytes) const {
    writeFile(file(name), bytes);
  }

  // Runs orvi headless on the key script; extra arguments go last.
  RunResult run(std::string_view script, const std::string& today = "2002-03-05",
                const std::string& extra = "") const {
    writeFile(root() / "keys.txt", script);
    fs::create_directories(shots());
    std::string cmd = std::string(ORVI_BINARY) + " --headless --data-dir " + data().string() +
                      " --keys " + (root() / "keys.txt").string() + " --shots " + shots().string() +
                      " --today " + today + " " + extra;
    return runCommand(cmd, root());
  }

 private:
  // orvi.conf with kPassword, made once per test program by the program
  // itself and copied into each directory; its directory goes when the test
  // program ends.
  static fs::path passwordConf() {
    struct ConfDir {
      fs::path dir;
      pid_t owner = getpid();  // a forked death-test child leaves it alone
      ConfDir() {
        std::string tmpl = (fs::temp_directory_path() / "orvi-e2e-conf-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        dir = tmpl;
        std::string cmd = "printf '%s\\n%s\\n' " + std::string(kPassword) + " " + kPassword +
                          " | " + ORVI_BINARY + " --set-password --data-dir " + dir.string() +
                          " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) std::abort();
      }
      ~ConfDir() {
        if (getpid() != owner) return;
        std::error_code ec;
        fs::remove_all(dir, ec);
      }
    };
    static const ConfDir conf;
    return conf.dir / "orvi.conf";
  }

  testfiles::TempDir tmp_{"orvi-e2e"};
};

// Runs orvi with `args` on the directory's data, --data-dir last.
inline RunResult orvi(const DataDir& d, const std::string& args) {
  return runCommand(std::string(ORVI_BINARY) + " " + args + " --data-dir " + d.data().string(),
                    d.root());
}

// What setting a password leaves in orvi.conf: a private file that holds its
// hashes and none of its typed, lower-case or upper-case forms in clear.
inline void expectOnlyHashesOf(const DataDir& d, const std::string& typed) {
  struct stat st;
  ASSERT_EQ(stat(d.file("orvi.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string lower = typed, upper = typed;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  const std::string conf = d.read("orvi.conf");
  for (const std::string& clear : {typed, lower, upper}) {
    EXPECT_EQ(conf.find(clear), std::string::npos) << clear;
  }
}

}  // namespace e2e
