// The history of changes in its files: the hash chain and its check against
// edited, removed and swapped lines; notes written once however often
// recovery writes them; a crash's half line completed; the pending file of
// whole-file replacements; the retention by months; and the journal's
// notes, taken only with a whole change after them.
#include "store/history.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/journal.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using store::History;
using store::HistoryLine;
using store::HistoryNote;

HistoryLine change(const std::string& key, const std::string& detail,
                   const std::string& time = "2026-12-25 10:00:00") {
  return HistoryLine{time, "alumnos", key, "MODIFICACIONES", detail, ""};
}

class HistoryTest : public ::testing::Test {
 protected:
  fs::path dir() const { return tmp_.path / "historial"; }
  fs::path month(const std::string& m) const { return dir() / (m + ".log"); }
  std::vector<std::string> lines(const std::string& m) const {
    std::vector<std::string> out;
    std::string text = testfiles::readFile(month(m));
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  void writeLines(const std::string& m, const std::vector<std::string>& ls) const {
    std::string text;
    for (const std::string& l : ls) text += l + "\n";
    testfiles::writeFile(month(m), text);
  }
  // Five lines written and flushed, as a run writes them.
  void fiveLines() {
    History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:00"); });
    h.open();
    for (int i = 0; i < 5; ++i) {
      h.write(h.make({change("981H200" + std::to_string(i), "semestre: 1 -> 2")}));
    }
    h.makeDurable();
  }
  testfiles::TempDir tmp_{"orvi-history"};
};

TEST_F(HistoryTest, EachLineCarriesTheHashOfTheOneBefore) {
  fiveLines();
  const std::vector<std::string> ls = lines("2026-12");
  ASSERT_EQ(ls.size(), 5u);
  HistoryLine first;
  ASSERT_TRUE(store::parseHistoryLine(ls[0], first));
  EXPECT_EQ(first.prevHash, std::string(64, '0'));
  EXPECT_EQ(first.time, "2026-12-25 10:00:00");
  EXPECT_EQ(first.key, "981H2000");
  EXPECT_EQ(first.detail, "semestre: 1 -> 2");
  for (std::size_t i = 1; i < ls.size(); ++i) {
    HistoryLine l;
    ASSERT_TRUE(store::parseHistoryLine(ls[i], l));
    EXPECT_EQ(l.prevHash, store::sha256Hex(ls[i - 1]));
  }
  EXPECT_FALSE(store::verifyHistory(dir().string()).has_value());
}

TEST_F(HistoryTest, AReopenedHistoryGoesOnWithTheChain) {
  fiveLines();
  fiveLines();
  EXPECT_EQ(lines("2026-12").size(), 10u);
  EXPECT_FALSE(store::verifyHistory(dir().string()).has_value());
}

// Each tampering, and the first line that no longer fits.
TEST_F(HistoryTest, VerifyFindsTheFirstLineThatDoesNotFit) {
  struct Case {
    const char* name;
    void (*tamper)(std::vector<std::string>&);
    const char* where;
  };
  const Case cases[] = {
      {"a value edited", [](std::vector<std::string>& ls) { ls[1].replace(0, 4, "2025"); },
       "historial/2026-12.log:3"},
      {"a hash edited", [](std::vector<std::string>& ls) { ls[3].back() ^= 1; },
       "historial/2026-12.log:4"},
      {"a line removed", [](std::vector<std::string>& ls) { ls.erase(ls.begin() + 2); },
       "historial/2026-12.log:3"},
      {"two lines swapped", [](std::vector<std::string>& ls) { std::swap(ls[1], ls[2]); },
       "historial/2026-12.log:2"},
      {"the last line removed and another put in its place",
       [](std::vector<std::string>& ls) {
         ls[4] = ls[4].substr(0, ls[4].size() - 64) + ls[3].substr(ls[3].size() - 64);
       },
       "historial/2026-12.log:5"},
      {"a line made of nothing",
       [](std::vector<std::string>& ls) { ls.insert(ls.begin() + 4, ""); },
       "historial/2026-12.log:5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir());
    fiveLines();
    std::vector<std::string> ls = lines("2026-12");
    c.tamper(ls);
    writeLines("2026-12", ls);
    const std::optional<std::string> broken = store::verifyHistory(dir().string());
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(*broken, c.where);
  }
}

TEST_F(HistoryTest, TheChainRunsAcrossMonthsAndAMissingMonthShows) {
  std::string now = "2026-11-30 23:59:59";
  {
    History h(tmp_.path.string(), [&] { return now; });
    h.open();
    h.write(h.make({change("981H2001", "a: 1 -> 2", "")}));
    h.write(h.make({change("981H2001", "a: 2 -> 3", "")}));
    now = "2026-12-01 00:00:01";
    h.write(h.make({change("981H2001", "a: 3 -> 4", "")}));
    now = "2027-01-01 00:00:01";
    h.write(h.make({change("981H2001", "a: 4 -> 5", "")}));
    h.makeDurable();
  }
  EXPECT_EQ(store::historyMonths(dir().string()),
            (std::vector<std::string>{"2026-11", "2026-12", "2027-01"}));
  EXPECT_FALSE(store::verifyHistory(dir().string()).has_value());
  fs::remove(month("2026-12"));
  EXPECT_EQ(store::verifyHistory(dir().string()).value_or(""), "historial/2027-01.log:1");
}

TEST_F(HistoryTest, RecoveryWritesEachNoteOnceAndCompletesAHalfLine) {
  std::vector<HistoryNote> notes;
  {
    History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:00"); });
    h.open();
    notes = h.make({change("981H2001", "a: 1 -> 2"), change("981H2001", "b: x -> y"),
                    change("981H2002", "a: 5 -> 6")});
    h.write({notes[0]});  // the second was being written when the run was killed
    h.makeDurable();
  }
  std::string text = testfiles::readFile(month("2026-12"));
  testfiles::writeFile(month("2026-12"), text + notes[1].line.substr(0, 20));
  History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:01"); });
  EXPECT_EQ(h.recover(notes), 2u);
  EXPECT_EQ(h.recover(notes), 0u);  // a second recovery finds them all
  EXPECT_EQ(lines("2026-12"),
            (std::vector<std::string>{notes[0].line, notes[1].line, notes[2].line}));
  // And the next line goes on from the recovered end.
  h.write(h.make({change("981H2003", "a: 7 -> 8")}));
  h.makeDurable();
  EXPECT_EQ(lines("2026-12").size(), 4u);
  EXPECT_FALSE(store::verifyHistory(dir().string()).has_value());
}

TEST_F(HistoryTest, RecoveryWritesNothingANoteNamesOutsideTheMonthFiles) {
  History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:00"); });
  const std::vector<HistoryNote> notes = {
      {"../../x", 0, "line"}, {"2026-13", 0, "line"}, {"2026-12", 0, "two\nlines"}};
  EXPECT_EQ(h.recover(notes), 0u);
  EXPECT_FALSE(fs::exists(tmp_.path.parent_path() / "x.log"));
  EXPECT_TRUE(store::historyMonths(dir().string()).empty());
}

TEST_F(HistoryTest, AHalfLineWithNoNoteIsCutOffAtOpen) {
  fiveLines();
  std::string text = testfiles::readFile(month("2026-12"));
  testfiles::writeFile(month("2026-12"), text + "2026-12-25 10:00:00\talum");
  fiveLines();
  EXPECT_EQ(lines("2026-12").size(), 10u);
  EXPECT_FALSE(store::verifyHistory(dir().string()).has_value());
}

// The pending file of a replacement: the notes of the files that hold
// their new bytes are written, in order, up to the first that does not.
TEST_F(HistoryTest, AnInterruptedReplacementWritesTheLinesOfTheFilesReplaced) {
  const fs::path a = tmp_.path / "a.dat", b = tmp_.path / "b.dat";
  testfiles::writeFile(a, "old a");
  testfiles::writeFile(b, "old b");
  std::vector<History::Group> groups;
  {
    History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:00"); });
    h.open();
    for (const auto& [path, bytes] : {std::pair{a, std::string("new a")}, {b, "new b"}}) {
      groups.push_back({path.string(), bytes.size(), History::replacementHash(bytes),
                        h.make({change(path.filename().string(), "")})});
    }
    h.beginReplacement(groups);
  }
  ASSERT_TRUE(fs::exists(dir() / store::kHistoryPendingName));
  testfiles::writeFile(a, "new a");  // killed after the first file was replaced
  History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:01"); });
  EXPECT_EQ(h.recoverReplacement(), 1u);
  EXPECT_FALSE(fs::exists(dir() / store::kHistoryPendingName));
  EXPECT_EQ(lines("2026-12"), (std::vector<std::string>{groups[0].notes[0].line}));
  EXPECT_EQ(h.recoverReplacement(), 0u);
}

TEST_F(HistoryTest, RetentionRemovesTheMonthsBeforeTheLastN) {
  fs::create_directories(dir());
  for (const char* m : {"2026-08", "2026-09", "2026-10", "2026-11", "2026-12"}) {
    testfiles::writeFile(month(m), "");
  }
  testfiles::writeFile(dir() / "notes.txt", "kept");
  History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:00"); });
  h.open();
  EXPECT_EQ(h.prune(0, "2026-12"), 0);
  EXPECT_EQ(h.prune(2, "2026-12"), 2);
  EXPECT_EQ(store::historyMonths(dir().string()),
            (std::vector<std::string>{"2026-10", "2026-11", "2026-12"}));
  EXPECT_TRUE(fs::exists(dir() / "notes.txt"));
}

// A replayer that takes every change.
struct TakeAll final : store::JournalReplayer {
  const char* replay(const store::JournalEntry&) override { return nullptr; }
};

// The journal keeps the lines of a change in the same write and flush as
// the change, before it: a crash that cuts that write short leaves the
// change torn, and its lines are not taken either.
TEST_F(HistoryTest, TheJournalTakesTheLinesOfWholeChangesOnly) {
  const std::string data = (tmp_.path / "tutor.dat").string();
  testfiles::writeFile(data, "");
  const std::string record(88, 'r');
  std::vector<HistoryNote> first, second;
  std::string journalBytes;
  {
    TakeAll replayer;
    store::Journal j(tmp_.path.string());
    j.addRegister(1, data, 88, replayer);
    History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:00"); });
    h.open();
    j.setHistory(&h);
    first = h.make({change("A", "x: 1 -> 2"), change("A", "y: 1 -> 2")});
    j.recordWithNotes(1, store::JournalOp::kModify, 0, record, first);
    second = h.make({change("B", "x: 1 -> 2")});
    j.recordWithNotes(1, store::JournalOp::kModify, 0, record, second);
    journalBytes = testfiles::readFile(tmp_.path / store::kJournalFileName);
    // The lines are in their file too, not flushed yet.
    EXPECT_EQ(lines("2026-12"),
              (std::vector<std::string>{first[0].line, first[1].line, second[0].line}));
  }
  // Killed while the second change was written: its note whole, the
  // change itself cut short; and its line never reached the file.
  testfiles::writeFile(tmp_.path / store::kJournalFileName,
                       journalBytes.substr(0, journalBytes.size() - 30));
  testfiles::writeFile(month("2026-12"), "");
  TakeAll replayer;
  store::Journal j(tmp_.path.string());
  j.addRegister(1, data, 88, replayer);
  History h(tmp_.path.string(), [] { return std::string("2026-12-25 10:00:01"); });
  j.setHistory(&h);
  ASSERT_TRUE(j.open());
  EXPECT_TRUE(j.endedTorn());
  EXPECT_EQ(j.replay(), 1u);
  j.endReplay();
  EXPECT_EQ(j.foundNotes(), 2u);
  EXPECT_EQ(j.recoveredNotes(), 2u);
  EXPECT_EQ(lines("2026-12"), (std::vector<std::string>{first[0].line, first[1].line}));
  EXPECT_FALSE(store::verifyHistory(dir().string()).has_value());
}

TEST(HistoryValue, EscapesWhatWouldBreakALine) {
  EXPECT_EQ(store::historyValue(std::string("a\tb\nc\\d\0e", 9)), "a\\tb\\nc\\\\d\\0e");
}

}  // namespace
