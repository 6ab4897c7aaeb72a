// RecordFile, loadFile, saveFile and openRegister on real files: file order,
// reversed saves with zero link bytes, short reads, unopenable files, failed
// saves that leave the old file whole, and the emergency save.
#include "store/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "profesores/profesor_rec.h"
#include "store/node_pool.h"
#include "store/runtime_error.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

std::string zeroLinks(std::string b) {
  return b.replace(80, 8, std::string(8, '\0'));
}

// One tutor record as an outside program would write it: the key, a name,
// and link bytes holding whatever `link` says.
std::string tutorBytes(const std::string& rfc, const std::string& nombre, char link = 0) {
  std::string b(sizeof(TutorRec), '\x5a');  // bytes past each length are junk
  b[0] = static_cast<char>(rfc.size());
  b.replace(1, rfc.size(), rfc);
  b[14] = static_cast<char>(nombre.size());
  b.replace(15, nombre.size(), nombre);
  b[40] = 0;
  b[71] = 0;
  b.replace(80, 8, std::string(8, link));
  return b;
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvi-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path path(const char* name = "tutor.dat") const { return dir_ / name; }
  std::vector<std::string> dirEntries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    return out;
  }
  fs::path dir_;
};

TEST_F(RecordFileTest, MissingFileIsCreatedEmptyAndSavedEmpty) {
  store::RecordFile f(path().string(), sizeof(TutorRec));
  RecordList<TutorRec> l;
  store::openRegister(f, l);
  EXPECT_TRUE(fs::exists(path()));
  EXPECT_EQ(l.first(), nullptr);
  store::saveFile(f, l);
  EXPECT_EQ(fs::file_size(path()), 0u);
  f.close();
}

TEST_F(RecordFileTest, LoadKeepsFileOrderAndSaveReversesIt) {
  std::string r1 = tutorBytes("R1", "uno", '\x11');
  std::string r2 = tutorBytes("R2", "dos", '\xff');
  std::string r3 = tutorBytes("R3", "tres", '\x7e');
  testfiles::writeFile(path(), r1 + r2 + r3);

  store::RecordFile f(path().string(), sizeof(TutorRec));
  RecordList<TutorRec> l;
  store::openRegister(f, l);
  ASSERT_NE(l.first(), nullptr);
  EXPECT_EQ(l.first()->rfc.str(), "R1");
  EXPECT_EQ(l.last()->rfc.str(), "R3");
  EXPECT_EQ(RecordList<TutorRec>::prev(l.last())->rfc.str(), "R2");
  EXPECT_EQ(l.last()->nombre.str(), "tres");
  EXPECT_FALSE(l.changed());

  store::saveFile(f, l);
  EXPECT_EQ(testfiles::readFile(path()), zeroLinks(r3) + zeroLinks(r2) + zeroLinks(r1));

  // The file stays open on the new contents, positioned after the last record.
  EXPECT_TRUE(f.atEnd());
  EXPECT_EQ(f.size(), 3u);
  f.seek(0);
  TutorRec back;
  f.read(&back);
  EXPECT_EQ(back.rfc.str(), "R3");
  EXPECT_FALSE(f.atEnd());

  // Loading and saving again restores the first order; no temporary file stays.
  f.close();
  store::RecordFile g(path().string(), sizeof(TutorRec));
  RecordList<TutorRec> m;
  store::openRegister(g, m);
  store::saveFile(g, m);
  g.close();
  EXPECT_EQ(testfiles::readFile(path()), zeroLinks(r1) + zeroLinks(r2) + zeroLinks(r3));
  EXPECT_EQ(dirEntries(), std::vector<std::string>{"tutor.dat"});
}

TEST_F(RecordFileTest, SaveKeepsTheFilePermissions) {
  testfiles::writeFile(path(), tutorBytes("R1", "uno"));
  fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
  store::RecordFile f(path().string(), sizeof(TutorRec));
  RecordList<TutorRec> l;
  store::openRegister(f, l);
  store::saveFile(f, l);
  EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RecordFileTest, TrailingPartialRecordEndsWithError100) {
  std::string bytes = tutorBytes("R1", "uno") + tutorBytes("R2", "dos") + "x";
  testfiles::writeFile(path(), bytes);
  EXPECT_EXIT(
      {
        store::RecordFile f(path().string(), sizeof(TutorRec));
        RecordList<TutorRec> l;
        store::openRegister(f, l);
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at [^\n]*tutor\\.dat\\.\n");
  EXPECT_EQ(testfiles::readFile(path()), bytes);
}

// Large loads, ending on and beside the edges of a read run and of a 2 MB
// chunk, with or without a trailing partial record.
struct BigLoadCase {
  const char* name;
  std::size_t records;
  std::size_t extraBytes;  // a trailing partial record
  // Shown by name in test output.
  friend void PrintTo(const BigLoadCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::size_t kRun = store::kLoadRunBytes / sizeof(TutorRec);
constexpr std::size_t kSlots = store::ChunkLayout::of(sizeof(TutorRec)).slots;

class BigLoad : public RecordFileTest, public ::testing::WithParamInterface<BigLoadCase> {};

TEST_P(BigLoad, KeepsFileOrderOrEndsWithError100) {
  const BigLoadCase& c = GetParam();
  std::vector<std::string> recs;
  std::string bytes;
  for (std::size_t i = 0; i < c.records; ++i) {
    recs.push_back(tutorBytes("R" + std::to_string(i), "n" + std::to_string(i % 97), '\xa5'));
    bytes += recs.back();
  }
  bytes += std::string(c.extraBytes, '\x01');
  testfiles::writeFile(path(), bytes);

  if (c.extraBytes != 0) {
    EXPECT_EXIT(
        {
          store::RecordFile f(path().string(), sizeof(TutorRec));
          RecordList<TutorRec> l;
          store::openRegister(f, l);
        },
        ::testing::ExitedWithCode(100), "^Runtime error 100 at [^\n]*tutor\\.dat\\.\n");
    EXPECT_EQ(testfiles::readFile(path()), bytes);
    return;
  }

  store::RecordFile f(path().string(), sizeof(TutorRec));
  RecordList<TutorRec> l;
  store::openRegister(f, l);
  std::size_t i = 0;
  for (TutorRec* r = l.first(); r != nullptr; r = RecordList<TutorRec>::next(r), ++i) {
    ASSERT_LT(i, recs.size());
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(r), sizeof *r), zeroLinks(recs[i]));
  }
  EXPECT_EQ(i, recs.size());
  for (TutorRec* r = l.last(); r != nullptr; r = RecordList<TutorRec>::prev(r)) --i;
  EXPECT_EQ(i, 0u);
  std::string lastKey = "R" + std::to_string(c.records - 1);
  EXPECT_EQ(l.findRecord(std::string_view(lastKey)), l.last());
  EXPECT_EQ(l.findRecord(std::string_view("R0")), l.first());
  EXPECT_FALSE(l.changed());

  store::saveFile(f, l);
  f.close();
  std::string reversed;
  for (auto it = recs.rbegin(); it != recs.rend(); ++it) reversed += zeroLinks(*it);
  EXPECT_EQ(testfiles::readFile(path()), reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BigLoad,
    ::testing::Values(BigLoadCase{"runLessOne", kRun - 1, 0}, BigLoadCase{"run", kRun, 0},
                      BigLoadCase{"runPlusOne", kRun + 1, 0}, BigLoadCase{"chunk", kSlots, 0},
                      BigLoadCase{"chunkPlusOne", kSlots + 1, 0},
                      BigLoadCase{"threeChunks", 2 * kSlots + kRun + 3, 0},
                      BigLoadCase{"runAndAByte", kRun, 1},
                      BigLoadCase{"chunkAndMost", kSlots, sizeof(TutorRec) - 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFileTest, ExistingFileThatCannotBeOpenedIsLeftAlone) {
  fs::create_directory(path());  // fails to open as a file, even for root
  testfiles::writeFile(path() / "inside", "keep");
  EXPECT_EXIT(
      {
        store::RecordFile f(path().string(), sizeof(TutorRec));
        RecordList<TutorRec> l;
        store::openRegister(f, l);
      },
      ::testing::ExitedWithCode(EISDIR), "^Runtime error 21 at ");
  EXPECT_TRUE(fs::is_directory(path()));
  EXPECT_EQ(testfiles::readFile(path() / "inside"), "keep");
}

// A save that fails half way (the limit cuts a write short: 101) or at once
// (nothing may be written: the system's EFBIG) leaves the old file whole and
// no temporary file behind.
TEST_F(RecordFileTest, FailedSaveLeavesTheOldFileWhole) {
  struct Case {
    rlim_t limit;
    int records;
    int code;
    const char* report;
  };
  // The save writes about 1 MB at a time: 11,916 tutors make the first
  // write, and a limit just there refuses the second one outright.
  const Case cases[] = {
      {1000, 40, 101, "^Runtime error 101 at saveFile tutor\\.dat\\.\n"},
      {11916 * sizeof(TutorRec), 13000, EFBIG, "^Runtime error 27 at saveFile tutor\\.dat\\.\n"},
  };
  std::string old;
  for (int i = 0; i < 5; ++i) old += tutorBytes("OLD" + std::to_string(i), "viejo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    testfiles::writeFile(path(), old);
    EXPECT_EXIT(
        {
          store::RecordFile f(path().string(), sizeof(TutorRec));
          RecordList<TutorRec> l;
          store::openRegister(f, l);
          TutorRec r;
          for (int i = 0; i < c.records; ++i) {
            r.rfc.assign("NEW" + std::to_string(i));
            l.appendRecord(r);
          }
          // The records do not fit under the file-size limit.
          std::signal(SIGXFSZ, SIG_IGN);
          struct rlimit lim;
          lim.rlim_cur = lim.rlim_max = c.limit;
          setrlimit(RLIMIT_FSIZE, &lim);
          store::saveFile(f, l);
        },
        ::testing::ExitedWithCode(c.code), c.report);
    EXPECT_EQ(testfiles::readFile(path()), old);
    EXPECT_EQ(dirEntries(), std::vector<std::string>{"tutor.dat"});
  }
}

// The emergency save: a register whose save fails inside it is skipped, and
// the others are still saved; the exit code is the first error's.
TEST_F(RecordFileTest, EmergencySaveSkipsAFailingRegisterOnly) {
  fs::path a = path("tutor.dat");
  fs::path b = dir_ / "gone" / "asesor.dat";  // its directory vanishes
  fs::create_directory(dir_ / "gone");
  EXPECT_EXIT(
      {
        store::RecordFile fa(a.string(), sizeof(TutorRec));
        store::RecordFile fb(b.string(), sizeof(TutorRec));
        RecordList<TutorRec> la;
        RecordList<TutorRec> lb;
        store::openRegister(fb, lb);
        store::openRegister(fa, la);
        la.appendRecord(TutorRec{});
        lb.appendRecord(TutorRec{});
        fs::remove(b);
        fs::remove(dir_ / "gone");
        store::setEmergencySave([&](const char*) {
          bool bSaved = store::emergencyStep([&] { store::saveFile(fb, lb); });
          bool aSaved = store::emergencyStep([&] { store::saveFile(fa, la); });
          if (bSaved || !aSaved) std::abort();
        });
        store::runtimeError(5, "printer");
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5 at printer\\.\n");
  EXPECT_EQ(fs::file_size(a), sizeof(TutorRec));
}

// A save killed half way leaves the old file whole and nothing beside it:
// the new file has no name until it is complete. Where the file system
// has no unnamed files, the named one a kill strands is removed by the next
// start, which leaves every file that is not a save's of ours alone.
TEST_F(RecordFileTest, KilledSaveLeavesNoTemporaryFile) {
  std::string old = tutorBytes("OLD", "viejo");
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed);
    testfiles::writeFile(path(), old);
    EXPECT_EXIT(
        {
          store::useUnnamedTempFiles(unnamed);
          store::RecordFile f(path().string(), sizeof(TutorRec));
          RecordList<TutorRec> l;
          store::openRegister(f, l);
          f.replaceWith([&](store::RecordFile::Writer& w) {
            TutorRec r;
            for (int i = 0; i < 30000; ++i) w.write(&r);  // past the first 1 MB write
            std::raise(SIGKILL);
          });
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(testfiles::readFile(path()), old);
    if (unnamed) {
      EXPECT_EQ(dirEntries(), std::vector<std::string>{"tutor.dat"});
    }
  }
  for (const char* other : {".tutor.dat.tmp-12x", ".asesor.dat.tmp-7", "tutor.dat.tmp-7",
                            ".tutor.dat.tmp-", ".tutor.dat.new-7"}) {
    testfiles::writeFile(dir_ / other, "not ours");
  }
  ASSERT_EQ(dirEntries().size(), 7u);  // the killed save's file is there
  store::removeStaleTempFiles(dir_.string(), {"tutor.dat", "mentor.dat"});
  std::vector<std::string> left = dirEntries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{".asesor.dat.tmp-7", ".tutor.dat.new-7", ".tutor.dat.tmp-",
                                      ".tutor.dat.tmp-12x", "tutor.dat", "tutor.dat.tmp-7"}));
}

// A data file that is a link is saved through it: the link stays, and the
// file it points at (in another directory) holds the new records.
TEST_F(RecordFileTest, LinkedDataFileIsSavedThroughTheLink) {
  fs::create_directory(dir_ / "elsewhere");
  fs::path target = dir_ / "elsewhere" / "tutores.bin";
  testfiles::writeFile(target, tutorBytes("R1", "uno"));
  fs::create_symlink("elsewhere/tutores.bin", path());
  fs::create_symlink("tutor.dat", path("second-link.dat"));
  for (bool unnamed : {true, false}) {
    store::useUnnamedTempFiles(unnamed);
    store::RecordFile f(path("second-link.dat").string(), sizeof(TutorRec));
    RecordList<TutorRec> l;
    store::openRegister(f, l);
    TutorRec r;
    r.rfc.assign(unnamed ? "R2" : "R3");
    l.appendRecord(r);
    store::saveFile(f, l);
    f.close();
  }
  store::useUnnamedTempFiles(true);
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_TRUE(fs::is_symlink(path("second-link.dat")));
  EXPECT_EQ(fs::read_symlink(path()), "elsewhere/tutores.bin");
  std::string bytes = testfiles::readFile(target);
  ASSERT_EQ(bytes.size(), 3 * sizeof(TutorRec));
  EXPECT_EQ(bytes.substr(1, 2), "R3");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), fs::directory_iterator()), 1);
}

}  // namespace
