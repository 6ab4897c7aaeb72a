// Student data are nobody else's: under umask 022 every file the program
// makes is 0600 in a private data directory and 0660 (the directory's
// group) in one a group shares; folders 0700 and 2770; orvi.conf 0600 and
// 0640. A file that was there keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "store/journal.h"
#include "support/e2e_registers.h"
#include "support/keyed_records.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

// A student "Ana" with this matricula.
std::string studentRecord(const std::string& matricula) {
  return e2e::one<AlumnoRec>(matricula, "Ana");
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  if (lstat(p.c_str(), &st) != 0) ADD_FAILURE() << "missing " << p;
  return st.st_mode & 07777;
}

e2e::RunResult runUmask022(const DataDir& d, const std::string& args) {
  return e2e::runCommand("umask 022; " + std::string(ORVI_BINARY) + " " + args, d.root());
}

TEST(FileModes, WhatTheProgramMakesIsPrivateOrTheGroupsOnly) {
  struct Case {
    const char* name;
    mode_t dirMode;
    mode_t file, folder, conf;
  };
  for (const Case& c :
       {Case{"private", 0755, 0600, 0700, 0600}, Case{"group-shared", 02770, 0660, 02770, 0640},
        Case{"group-writable", 0775, 0660, 0770, 0640}}) {
    SCOPED_TRACE(c.name);
    DataDir d(false);
    ASSERT_EQ(chmod(d.data().c_str(), c.dirMode), 0);
    const std::string dirArg = " --data-dir " + d.data().string();
    e2e::RunResult r = runUmask022(d, "--set-password" + dirArg + " <<'EOF'\n" + e2e::kPassword +
                                          "\n" + e2e::kPassword + "\nEOF\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(modeOf(d.file("orvi.conf")), c.conf);
    // The user's own file, and a damaged journal, so that its copy is made.
    d.write("alumnos.dat", studentRecord("011H1001"));
    ASSERT_EQ(chmod(d.file("alumnos.dat").c_str(), 0640), 0);
    d.write(store::kJournalFileName, std::string(4096, 'X'));
    chmod(d.file(store::kJournalFileName).c_str(), 0600);
    d.write("orvi.conf", d.read("orvi.conf") + "printer = pdf\n");
    // Enter first closes the window's message on the journal found.
    e2e::writeFile(
        d.root() / "keys.txt",
        "{Enter}" + e2e::login() + e2e::menuEntry("{Right}", e2e::kAltas) + "{Esc}{Esc}");
    r = runUmask022(
        d, "--headless --today 2002-03-05 --keys " + (d.root() / "keys.txt").string() + dirArg);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The next day's save backs up the files the first run made; then a
    // printout (its path shown, closed with Enter) and an export.
    e2e::writeFile(d.root() / "keys.txt", e2e::login() + e2e::menuEntry("{Right}", e2e::kListado) +
                                              "{Right}{Enter}{Enter}{Enter}{Esc}" + e2e::kQuit);
    r = runUmask022(
        d, "--headless --today 2002-03-06 --keys " + (d.root() / "keys.txt").string() + dirArg);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* format : {"csv", "xlsx", "ods"}) {
      r = runUmask022(d, std::string("export alumnos --format ") + format + " --output " +
                             d.file(std::string("salida.") + format).string() + dirArg);
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    EXPECT_EQ(modeOf(d.file("alumnos.dat")), 0640u);
    for (const char* f : {"mentor.dat", "tutor.dat", "asesor.dat", "orvi.lock",
                          "orvi.journal.unreplayed", "salida.csv", "salida.xlsx", "salida.ods",
                          "backups/2002-03-06/tutor.dat", "backups/2002-03-06/.orvi-backup"}) {
      EXPECT_EQ(modeOf(d.file(f)), c.file) << f;
    }
    EXPECT_EQ(modeOf(d.file("backups")), c.folder);
    EXPECT_EQ(modeOf(d.file("backups/2002-03-06")), c.folder);
    EXPECT_EQ(modeOf(d.file("impresiones")), c.folder);
    int pdfs = 0;
    for (const auto& e : fs::directory_iterator(d.file("impresiones"))) {
      EXPECT_EQ(modeOf(e.path()), c.file) << e.path();
      ++pdfs;
    }
    EXPECT_EQ(pdfs, 1);
  }
}

TEST(FileModes, TheTextPrinterFileIsPrivateAndAnExistingFileKeepsItsMode) {
  DataDir d;
  d.write("alumnos.dat", studentRecord("011H1001"));
  ASSERT_EQ(chmod(d.file("alumnos.dat").c_str(), 0644), 0);
  e2e::writeFile(d.root() / "keys.txt", "{quit}");
  const e2e::RunResult r = runUmask022(d, "--headless --keys " + (d.root() / "keys.txt").string() +
                                              " --data-dir " + d.data().string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(modeOf(d.file("LPT1.txt")), 0600u);
  EXPECT_EQ(modeOf(d.file("alumnos.dat")), 0644u);
}

}  // namespace
