// The emergency save before a run-time error ends the program: every changed
// register is saved, except the one whose file failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "app/registers.h"
#include "app/startup.h"
#include "store/runtime_error.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  bool alumnosFailed;  // the error names alumnos.dat; otherwise no file failed
  // Expected file sizes after the exit: 88 is one TutorRec, 364 one AlumnoRec, and 0 a register
  // that was not saved.
  std::uintmax_t tutorBytes;
  std::uintmax_t alumnoBytes;
  // Shown by name in test output.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class EmergencySave : public ::testing::TestWithParam<Case> {};

TEST_P(EmergencySave, SavesChangedRegistersExceptTheFailedOne) {
  const Case& c = GetParam();
  const testfiles::TempDir tmp("orvi-emergency");
  const fs::path& dir = tmp.path;
  // The block runs in a child process, because runtimeError ends the program. The appended records
  // exist only there; the parent sees just the files left in the shared temporary directory. The
  // save callback holds regs by reference, which works because runtimeError is called while regs
  // is still in scope. The exit code and the number in the message are both EIO, which is 5.
  EXPECT_EXIT(
      {
        app::Registers regs(dir.string());
        store::openRegister(regs.tutorFile, regs.tutores);
        store::openRegister(regs.asesorFile, regs.asesores);
        store::openRegister(regs.mentorFile, regs.mentores);
        store::openRegister(regs.alumnoFile, regs.alumnos);
        regs.tutores.appendRecord(TutorRec{});
        regs.alumnos.appendRecord(AlumnoRec{});
        store::setEmergencySave(
            [&](const char* failed) { app::saveChangedRegisters(regs, failed); });
        store::runtimeError(EIO, "test",
                            c.alumnosFailed ? regs.alumnoFile.path().c_str() : nullptr);
      },
      ::testing::ExitedWithCode(EIO), "^Runtime error 5 at test\\.\n");
  EXPECT_EQ(fs::file_size(dir / "tutor.dat"), c.tutorBytes);
  EXPECT_EQ(fs::file_size(dir / "alumnos.dat"), c.alumnoBytes);
  // Opened but never changed, so it stays empty. The file must still exist, as file_size throws
  // for a missing one.
  EXPECT_EQ(fs::file_size(dir / "asesor.dat"), 0u);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EmergencySave,
                         ::testing::Values(Case{"printerFailed", false, 88, 364},
                                           Case{"alumnosFailed", true, 88, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
