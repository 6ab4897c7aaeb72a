// The change journal on real files: CRC-32C's check value, the position
// index against a plain vector, changes recovered after a "crash" (objects
// dropped without saving), a torn or damaged last entry ignored at every
// cut, cut-back at saves, a crash between a save and its cut-back, and a
// data file that is not the one the journal was kept against.
#include "store/journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "profesores/profesor_rec.h"
#include "store/crc32c.h"
#include "store/position_index.h"
#include "store/record_file.h"
#include "store/register_journal.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(Crc32c, StandardCheckValue) {
  EXPECT_EQ(store::crc32c("123456789", 9), 0xE3069283u);
  // Continued in pieces gives the same.
  EXPECT_EQ(store::crc32c("6789", 4, store::crc32c("12345", 5)), 0xE3069283u);
}

TEST(PositionIndex, AgreesWithAVectorThroughAppendsAndRemovals) {
  std::vector<int> slots(5000);
  std::vector<const void*> model;
  for (int i = 0; i < 300; ++i) model.push_back(&slots[static_cast<std::size_t>(i)]);
  store::PositionIndex index;
  index.reset(model.size());
  EXPECT_FALSE(index.built());
  index.build(model);
  std::mt19937 rng(7);
  std::size_t nextSlot = 300;
  for (int step = 0; step < 6000; ++step) {
    if (model.empty() || (rng() % 3 == 0 && nextSlot < slots.size())) {
      const void* r = &slots[nextSlot++];
      index.appended(r);
      model.push_back(r);
    } else {
      std::size_t at = rng() % model.size();
      ASSERT_EQ(index.positionOf(model[at]), at) << "step " << step;
      ASSERT_EQ(index.at(at), model[at]) << "step " << step;
      index.removed(model[at]);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_EQ(index.size(), model.size());
  }
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(index.positionOf(model[i]), i);
    EXPECT_EQ(index.at(i), model[i]);
  }
}

TutorRec tutor(const std::string& rfc, const std::string& nombre = "") {
  TutorRec r;
  r.rfc.assign(rfc);
  r.nombre.assign(nombre);
  return r;
}
AsesorRec asesor(const std::string& rfc, const std::string& nombre = "") {
  AsesorRec r;
  r.rfc.assign(rfc);
  r.nombre.assign(nombre);
  return r;
}

// Records of a list from first to last, as "RFC:nombre".
template <typename Rec>
std::vector<std::string> contents(const RecordList<Rec>& l) {
  std::vector<std::string> out;
  l.forEachFromLast(
      [&](const Rec& r) { out.insert(out.begin(), r.rfc.str() + ":" + r.nombre.str()); });
  return out;
}

// Two registers with their journal, started as the program starts them.
struct Session {
  explicit Session(const fs::path& dir)
      : tutorFile((dir / "tutor.dat").string(), sizeof(TutorRec)),
        asesorFile((dir / "asesor.dat").string(), sizeof(AsesorRec)),
        journal(dir.string()),
        tutorJournal(journal, 1, tutorFile, tutores),
        asesorJournal(journal, 2, asesorFile, asesores) {
    found = journal.open();
    tutorJournal.open(journal.recoveryOf(1));
    asesorJournal.open(journal.recoveryOf(2));
    if (found) {
      replayed = journal.replay();
      journal.endReplay();
    }
  }
  RecordList<TutorRec> tutores;
  RecordList<AsesorRec> asesores;
  store::RecordFile tutorFile;
  store::RecordFile asesorFile;
  store::Journal journal;
  store::RegisterJournal<TutorRec> tutorJournal;
  store::RegisterJournal<AsesorRec> asesorJournal;
  bool found = false;
  std::size_t replayed = 0;
};

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvi-journal-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::unique_ptr<Session> start() { return std::make_unique<Session>(dir_); }
  fs::path journalPath() const { return dir_ / store::kJournalFileName; }
  // A modify as the screens make it: in place, under a ChangeGuard.
  template <typename Rec>
  static void rename(RecordList<Rec>& l, const std::string& rfc, const std::string& nombre) {
    Rec* r = l.findRecord(std::string_view(rfc));
    ASSERT_NE(r, nullptr);
    ChangeGuard guard(l, *r);
    r->nombre.assign(nombre);
  }

  fs::path dir_;
};

TEST_F(JournalTest, ChangesSurviveACrashAndTheJournalGoesAtTheLastSave) {
  {
    auto s = start();
    EXPECT_FALSE(s->found);
    s->tutores.appendRecord(tutor("A"));
    s->tutores.appendRecord(tutor("B"));
    s->tutores.appendRecord(tutor("C"));
    store::saveFile(s->tutorFile, s->tutores);  // file: C B A
    // Until the ordinary end the journal says the list is its file reversed.
    EXPECT_TRUE(fs::exists(journalPath()));
    s->journal.finish();
    EXPECT_FALSE(fs::exists(journalPath()));
  }
  std::vector<std::string> want;
  {
    auto s = start();  // list A.. reversed: C B A
    EXPECT_FALSE(s->found);
    s->tutores.appendRecord(tutor("D"));
    s->tutores.unlinkRecord(s->tutores.findRecord(std::string_view("B")));
    rename(s->tutores, "A", "primero");
    rename(s->tutores, "D", "cuarto");
    s->asesores.appendRecord(asesor("X", "equis"));
    want = contents(s->tutores);
    EXPECT_TRUE(fs::exists(journalPath()));
  }  // dropped without saving: a crash
  {
    auto s = start();
    EXPECT_TRUE(s->found);
    EXPECT_EQ(s->replayed, 5u);
    EXPECT_EQ(contents(s->tutores), want);
    EXPECT_EQ(contents(s->asesores), std::vector<std::string>{"X:equis"});
    EXPECT_TRUE(s->tutores.changed());
    // Saving one register keeps the other's changes in the journal.
    store::saveFile(s->tutorFile, s->tutores);
    EXPECT_TRUE(fs::exists(journalPath()));
  }
  {
    auto s = start();
    EXPECT_EQ(s->replayed, 1u);
    EXPECT_EQ(contents(s->tutores), want);  // the saved file read back reversed
    EXPECT_EQ(contents(s->asesores), std::vector<std::string>{"X:equis"});
    store::saveFile(s->asesorFile, s->asesores);
    store::saveFile(s->tutorFile, s->tutores);
    s->journal.finish();
    EXPECT_FALSE(fs::exists(journalPath()));
  }
}

TEST_F(JournalTest, RandomChangesComeBackInOrder) {
  {
    auto s = start();
    for (int i = 0; i < 300; ++i) s->tutores.appendRecord(tutor("K" + std::to_string(i)));
    store::saveFile(s->tutorFile, s->tutores);
    s->journal.finish();
  }
  std::vector<std::string> want;
  std::size_t changes = 0;
  {
    auto s = start();
    std::mt19937 rng(11);
    std::vector<std::string> keys;
    s->tutores.forEachFromLast([&](const TutorRec& r) { keys.push_back(r.rfc.str()); });
    for (int step = 0, next = 300; step < 1500; ++step, ++changes) {
      const unsigned what = rng() % 3;
      if (what == 0 || keys.empty()) {
        keys.push_back("K" + std::to_string(next++));
        s->tutores.appendRecord(tutor(keys.back()));
      } else {
        const std::size_t at = rng() % keys.size();
        if (what == 1) {
          s->tutores.unlinkRecord(s->tutores.findRecord(std::string_view(keys[at])));
          keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
          rename(s->tutores, keys[at], "n" + std::to_string(step % 97));
        }
      }
    }
    want = contents(s->tutores);
  }
  auto s = start();
  EXPECT_GT(s->replayed, changes * 9 / 10);  // a modify to the same name is no change
  EXPECT_EQ(contents(s->tutores), want);
}

TEST_F(JournalTest, ATornOrDamagedLastEntryIsIgnoredAtEveryCut) {
  {
    auto s = start();
    s->tutores.appendRecord(tutor("A", "uno"));
    s->tutores.appendRecord(tutor("B", "dos"));
  }
  const std::string whole = testfiles::readFile(journalPath());
  const std::size_t entry = store::Journal::kEntryOverhead + sizeof(TutorRec);
  ASSERT_EQ(whole.size(), store::Journal::kHeaderBytes + 2 * entry);
  struct Cut {
    std::size_t keep;  // bytes of the last entry left
    int flip;          // a byte of it changed, or -1
  };
  std::vector<Cut> cuts;
  for (std::size_t k = 1; k < entry; ++k) cuts.push_back({k, -1});
  for (int b : {0, 4, 5, 8, 16, 30, static_cast<int>(entry) - 1}) cuts.push_back({entry, b});
  for (const Cut& c : cuts) {
    SCOPED_TRACE("keep " + std::to_string(c.keep) + " flip " + std::to_string(c.flip));
    std::string bytes = whole.substr(0, whole.size() - entry + c.keep);
    if (c.flip >= 0) bytes[whole.size() - entry + static_cast<std::size_t>(c.flip)] ^= 0x20;
    std::ofstream(journalPath(), std::ios::binary | std::ios::trunc) << bytes;
    auto s = start();
    EXPECT_EQ(s->replayed, 1u);
    EXPECT_TRUE(s->journal.endedTorn());
    EXPECT_FALSE(s->journal.damaged());
    EXPECT_EQ(contents(s->tutores), std::vector<std::string>{"A:uno"});
    // The journal now ends after the whole entry; a new change follows it.
    EXPECT_EQ(fs::file_size(journalPath()), store::Journal::kHeaderBytes + entry);
    s->tutores.appendRecord(tutor("C", "tres"));
    s.reset();
    auto again = start();
    EXPECT_FALSE(again->journal.endedTorn());
    EXPECT_EQ(contents(again->tutores), (std::vector<std::string>{"A:uno", "C:tres"}));
  }
}

TEST_F(JournalTest, ACrashBetweenASaveAndItsCutBackNeitherLosesNorRepeats) {
  std::vector<std::string> want;
  {
    auto s = start();
    s->tutores.appendRecord(tutor("A"));
    s->tutores.appendRecord(tutor("B"));
    rename(s->tutores, "A", "uno");
    want = contents(s->tutores);
    // The save as saveFile makes it, cut short before the journal hears of
    // its end.
    s->tutores.observer()->saving();
    s->tutores.setObserver(nullptr);
    store::saveFile(s->tutorFile, s->tutores);
  }
  auto s = start();
  EXPECT_TRUE(s->found);
  EXPECT_EQ(s->replayed, 0u);
  EXPECT_FALSE(s->journal.recoveryOf(1).foreign);
  EXPECT_EQ(contents(s->tutores), want);  // the saved file, read back reversed
  // Nothing pending, but tutor.dat is now the list reversed.
  EXPECT_TRUE(fs::exists(journalPath()));
  EXPECT_EQ(fs::file_size(journalPath()), store::Journal::kHeaderBytes);
}

TEST_F(JournalTest, ASaveBeforeAnyChangeStillLeavesTheOrderKnown) {
  std::vector<std::string> want;
  {
    auto s = start();
    s->tutores.appendRecord(tutor("A"));
    s->tutores.appendRecord(tutor("B"));
    store::saveFile(s->tutorFile, s->tutores);
    s->journal.finish();
  }
  {
    auto s = start();  // the list B A
    want = contents(s->tutores);
    store::saveFile(s->tutorFile, s->tutores);  // a listing: the file A B
  }                                             // a crash
  auto s = start();
  EXPECT_TRUE(s->found);
  EXPECT_EQ(contents(s->tutores), want);
}

TEST_F(JournalTest, AFileReplacedBehindTheJournalIsNotReplayedOnto) {
  {
    auto s = start();
    s->tutores.appendRecord(tutor("A"));
    s->asesores.appendRecord(asesor("X"));
  }
  // Someone puts another tutor.dat in place while the program is down.
  TutorRec other = tutor("Z", "otro");
  std::ofstream(dir_ / "tutor.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(&other), sizeof other);
  auto s = start();
  EXPECT_TRUE(s->journal.recoveryOf(1).foreign);
  EXPECT_EQ(s->replayed, 1u);
  EXPECT_EQ(contents(s->tutores), std::vector<std::string>{"Z:otro"});
  EXPECT_EQ(contents(s->asesores), std::vector<std::string>{"X:"});
  EXPECT_TRUE(fs::exists(dir_ / store::kUnreplayedFileName));
}

}  // namespace

// The journal holds students' data: under umask 022 it is the user's only
// in a private directory, and the group's where the directory is shared.
TEST_F(JournalTest, TheJournalIsPrivateOrTheSharedDirectorysGroupsOnly) {
  for (const auto& [dirMode, want] : {std::pair<mode_t, mode_t>{0755, 0600}, {02770, 0660}}) {
    ASSERT_EQ(chmod(dir_.c_str(), dirMode), 0);
    const mode_t old = umask(022);
    {
      auto s = start();
      s->tutores.appendRecord(tutor("A"));
      struct stat st {};
      ASSERT_EQ(stat(journalPath().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, want) << std::oct << dirMode;
    }  // a crash: the journal stays
    umask(old);
    fs::remove(journalPath());
  }
}
