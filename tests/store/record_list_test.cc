// RecordList: appending, the four unlink cases, records that stay put while
// others come and go over several chunks, findRecord's exact compare and its
// walk from last, and ShortString's clamped length byte.
#include "store/record_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "profesores/profesor_rec.h"
#include "store/node_pool.h"

namespace {

TutorRec tutor(const std::string& rfc, const std::string& nombre = "") {
  TutorRec r;
  r.rfc.assign(rfc);
  r.nombre.assign(nombre);
  return r;
}

// Keys walking from last along prev, and from first along next.
std::vector<std::string> backward(const RecordList<TutorRec>& l) {
  std::vector<std::string> out;
  for (TutorRec* r = l.last(); r != nullptr; r = RecordList<TutorRec>::prev(r)) {
    out.push_back(r->rfc.str());
  }
  return out;
}
std::vector<std::string> forward(const RecordList<TutorRec>& l) {
  std::vector<std::string> out;
  for (TutorRec* r = l.first(); r != nullptr; r = RecordList<TutorRec>::next(r)) {
    out.push_back(r->rfc.str());
  }
  return out;
}

TEST(RecordList, AppendSetsEnds) {
  RecordList<TutorRec> l;
  EXPECT_EQ(l.first(), nullptr);
  EXPECT_EQ(l.last(), nullptr);
  TutorRec* a = l.appendRecord(tutor("A"));
  EXPECT_EQ(l.first(), a);
  EXPECT_EQ(l.last(), a);
  TutorRec* b = l.appendRecord(tutor("B"));
  EXPECT_EQ(l.first(), a);
  EXPECT_EQ(l.last(), b);
  EXPECT_EQ(RecordList<TutorRec>::prev(b), a);
  EXPECT_EQ(RecordList<TutorRec>::next(a), b);
  EXPECT_EQ(RecordList<TutorRec>::prev(a), nullptr);
  EXPECT_EQ(RecordList<TutorRec>::next(b), nullptr);
  EXPECT_TRUE(l.changed());
}

struct UnlinkCase {
  const char* name;
  std::vector<std::string> keys;
  std::string remove;
  std::vector<std::string> left;  // from first to last
  // Shown by name in test output.
  friend void PrintTo(const UnlinkCase& c, std::ostream* os) { *os << c.name; }
};

class Unlink : public ::testing::TestWithParam<UnlinkCase> {};

TEST_P(Unlink, KeepsBothDirectionsConsistent) {
  const UnlinkCase& c = GetParam();
  RecordList<TutorRec> l;
  for (const auto& k : c.keys) l.appendRecord(tutor(k));
  l.markSaved();
  l.unlinkRecord(l.findRecord(std::string_view(c.remove)));
  EXPECT_EQ(forward(l), c.left);
  std::vector<std::string> rev(c.left.rbegin(), c.left.rend());
  EXPECT_EQ(backward(l), rev);
  EXPECT_EQ(l.first() == nullptr, c.left.empty());
  EXPECT_EQ(l.last() == nullptr, c.left.empty());
  if (!c.left.empty()) {
    EXPECT_EQ(RecordList<TutorRec>::prev(l.first()), nullptr);
    EXPECT_EQ(RecordList<TutorRec>::next(l.last()), nullptr);
  }
  EXPECT_TRUE(l.changed());
}

INSTANTIATE_TEST_SUITE_P(FourCases, Unlink,
                         ::testing::Values(UnlinkCase{"only", {"A"}, "A", {}},
                                           UnlinkCase{"first", {"A", "B", "C"}, "A", {"B", "C"}},
                                           UnlinkCase{"last", {"A", "B", "C"}, "C", {"A", "B"}},
                                           UnlinkCase{"middle", {"A", "B", "C"}, "B", {"A", "C"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Over more than two chunks' worth: removals of every kind, then appends
// into the freed places. Records still in the list keep their address and
// contents; both directions match the order of appending.
TEST(RecordList, RecordsStayPutWhileOthersComeAndGo) {
  const std::size_t n = 2 * store::ChunkLayout::of(sizeof(TutorRec)).slots + 50;
  RecordList<TutorRec> l;
  std::vector<std::pair<std::string, TutorRec*>> model;
  for (std::size_t i = 0; i < n; ++i) {
    std::string key = "A" + std::to_string(i);
    model.emplace_back(key, l.appendRecord(tutor(key, key)));
  }
  std::vector<std::pair<std::string, TutorRec*>> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 || i == n - 1 || i % 3 == 1) {
      l.unlinkRecord(model[i].second);
    } else {
      kept.push_back(model[i]);
    }
  }
  for (std::size_t i = 0; i < n / 2; ++i) {
    std::string key = "B" + std::to_string(i);
    kept.emplace_back(key, l.appendRecord(tutor(key, key)));
  }
  std::vector<std::string> keys;
  for (const auto& [key, rec] : kept) {
    ASSERT_EQ(rec->rfc.str(), key);
    ASSERT_EQ(rec->nombre.str(), key);
    keys.push_back(key);
  }
  EXPECT_EQ(forward(l), keys);
  std::vector<std::string> rev(keys.rbegin(), keys.rend());
  EXPECT_EQ(backward(l), rev);
  EXPECT_EQ(l.findRecord(std::string_view("B0")), kept[kept.size() - n / 2].second);
  EXPECT_EQ(l.findRecord(std::string_view("A1")), nullptr);
}

TEST(RecordList, FindRecordComparesExactly) {
  RecordList<TutorRec> l;
  TutorRec* a = l.appendRecord(tutor("ABCD700101XY1"));
  l.appendRecord(tutor("ZZZZ700101XY1"));
  EXPECT_EQ(l.findRecord(std::string_view("ABCD700101XY1")), a);
  EXPECT_EQ(l.findRecord(std::string_view("ABCD700101XY")), nullptr);   // prefix
  EXPECT_EQ(l.findRecord(std::string_view("abcd700101xy1")), nullptr);  // case
  EXPECT_EQ(l.findRecord(std::string_view("ABCD700101XY1 ")), nullptr);
  EXPECT_EQ(l.findRecord(ShortString<13>("ABCD700101XY1")), a);
}

TEST(RecordList, DuplicateKeyFindsTheOneNearestLast) {
  RecordList<TutorRec> l;
  l.appendRecord(tutor("K", "older"));
  l.appendRecord(tutor("X"));
  l.appendRecord(tutor("K", "newer"));
  l.appendRecord(tutor("Y"));
  TutorRec* found = l.findRecord(std::string_view("K"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->nombre.str(), "newer");
}

TEST(ShortString, LengthByteAboveCapacityIsClamped) {
  TutorRec r;
  std::memset(static_cast<void*>(&r), 'Q', sizeof r);  // every length byte becomes 'Q' (81)
  r.rfc.len = 255;
  EXPECT_EQ(r.rfc.size(), 13u);
  EXPECT_EQ(r.rfc.view(), std::string(13, 'Q'));
  EXPECT_EQ(r.fechaIngreso.size(), 8u);  // 81 > 8
  EXPECT_TRUE(r.rfc == std::string_view(std::string(13, 'Q')));
  // A push onto a clamped string is refused rather than written past the field.
  EXPECT_FALSE(r.rfc.push_back('x'));
  r.fechaIngreso.len = 3;
  EXPECT_EQ(r.fechaIngreso.view(), "QQQ");
}

}  // namespace
