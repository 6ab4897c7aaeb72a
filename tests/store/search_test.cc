// The search over the four registers: a table of typed texts against a
// small fixture with accents, repeated surnames, one matricula in two
// registers and keys that are prefixes of each other, checking the hits
// and their order; typing on and Backspace through one Search against a
// fresh one; the index following appends, unlinks and changes in place.
#include "store/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "store/record_list.h"
#include "support/named_records.h"

namespace {

AlumnoRec alumno(const char* matricula, const char* nombre, const char* paterno,
                 const char* materno) {
  return e2e::student<AlumnoRec>(matricula, nombre, paterno, materno);
}
MentorRec mentor(const char* matricula, const char* nombre, const char* paterno,
                 const char* materno) {
  return e2e::student<MentorRec>(matricula, nombre, paterno, materno);
}
template <typename Rec>
Rec profesor(const char* rfc, const char* nombre) {
  return e2e::teacher<Rec>(rfc, nombre);
}

// Each record named by a short label, so a case says its hits plainly.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Appended in this order; each register lists newest first.
    add(alumnos_, "A1",
        alumno("021H1001",
               "Bego\xA4"
               "a",
               "Pe\xA4"
               "a",
               "Mu\xA4oz"));
    add(alumnos_, "A2", alumno("021H1002", "Jos\x82", "P\x82rez", "L\xA2pez"));
    add(alumnos_, "A3",
        alumno("021H1010", "Ana", "Mu\xA4oz",
               "Pe\xA4"
               "a"));
    add(alumnos_, "A4",
        alumno("021H1100", "Juan Jos\x82",
               "PE\xA5"
               "A",
               "Ruiz"));
    add(mentores_, "M1",
        mentor("021H1001", "Luis",
               "Pe\xA4"
               "aloza",
               "D\xA1"
               "az"));
    add(mentores_, "M2",
        mentor("021H2001", "Pedro", "Mena",
               "Pe\xA4"
               "a"));
    add(tutores_, "T1",
        profesor<TutorRec>("PELJ800101AB1",
                           "Jos\x82 Pe\xA4"
                           "a Luna"));
    add(tutores_, "T2", profesor<TutorRec>("MURA750505XY2", "Rosa Mu\xA4oz Arce"));
    add(asesores_, "S1", profesor<AsesorRec>("PELJ800101AB1", "Jose Pena Luna"));
    add(asesores_, "S2", profesor<AsesorRec>("GOMA700303ZZ9", "Marta Gomez"));
  }

  template <typename Rec>
  void add(RecordList<Rec>& list, const char* label, const Rec& rec) {
    labels_.push_back({list.appendRecord(rec), label});
  }
  std::string labelOf(const void* rec) const {
    for (const auto& [r, label] : labels_) {
      if (r == rec) return label;
    }
    return "?";
  }
  std::vector<const store::SearchIndex*> indexes() const {
    return {&alumnos_.searchIndex(), &mentores_.searchIndex(), &tutores_.searchIndex(),
            &asesores_.searchIndex()};
  }
  // The hits as "A4 A1 ...", with the group after each: = exact key,
  // ^ surname begins, + the rest.
  std::string hitsOf(const store::Search& s) const {
    std::string out;
    for (const store::SearchHit& h : s.hits()) {
      if (!out.empty()) out += ' ';
      out += labelOf(h.rec);
      out += h.group == store::SearchGroup::kExactKey        ? "="
             : h.group == store::SearchGroup::kSurnameBegins ? "^"
                                                             : "+";
      EXPECT_EQ(labelOf(h.rec)[0], "AMTS"[h.reg]) << "register of " << labelOf(h.rec);
    }
    return out;
  }
  std::string find(std::string_view text) const {
    store::Search s(indexes());
    s.run(text);
    return hitsOf(s);
  }

  RecordList<AlumnoRec> alumnos_;
  RecordList<MentorRec> mentores_;
  RecordList<TutorRec> tutores_;
  RecordList<AsesorRec> asesores_;
  std::vector<std::pair<const void*, std::string>> labels_;
};

TEST_F(SearchTest, TypedTextsFindTheirPeopleInOrder) {
  struct Case {
    std::string_view text;
    std::string hits;
  };
  const Case cases[] = {
      // Surnames first (register by register, newest first), then the rest.
      {"pena", "A4^ A1^ M1^ T1^ S1^ A3+ M2+"},
      {"PE\xA5"
       "A",
       "A4^ A1^ M1^ T1^ S1^ A3+ M2+"},
      {"Pe\xA4"
       "aloza",
       "M1^"},
      // Every word must match; in order on the surnames for the second group.
      {"pe mu", "A1^ A3+"},
      {"mu pe", "A3^ A1+"},
      {"  pe   mu ", "A1^ A3+"},
      {"pena luna", "T1^ S1^"},
      {"jose", "A4+ A2+ T1+ S1+"},
      {"Jos\x82", "A4+ A2+ T1+ S1+"},
      {"lu", "M1+ T1+ S1+"},
      {"ana", "A3+"},
      // Beginnings of words only, not their middles.
      {"u\xA4oz", ""},
      {"ena", ""},
      // A whole key first; keys that are prefixes of others.
      {"021H1001", "A1= M1="},
      {"021h1001", "A1= M1="},
      {"021H100", "A2+ A1+ M1+"},
      {"H10", "A3+ A2+ A1+ M1+"},
      {"1001", "A1+ M1+"},
      {"800101", "T1+ S1+"},
      {"pelj800101ab1", "T1= S1="},
      {"zz9", "S2+"},
      // A key part and a name together.
      {"h1 juan", "A4+"},
      {"h1 luis", "M1+"},
      // Nothing typed finds nothing.
      {"", ""},
      {"   ", ""},
      {"xyz", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find(c.text), c.hits) << "text \"" << c.text << "\"";
  }
}

TEST_F(SearchTest, TypingOnAndBackspaceAgreeWithAFreshSearch) {
  const std::string typed[] = {"p",  "pe", "pe ",   "pe m",   "pe mu",   "pe m",    "pe ",
                               "pe", "p",  "",      "j",      "jo",      "jos",     "jose",
                               "0",  "02", "021H1", "021H10", "021H100", "021H1001"};
  store::Search s(indexes());
  for (const std::string& t : typed) {
    s.run(t);
    EXPECT_EQ(hitsOf(s), find(t)) << "after \"" << t << "\"";
  }
}

TEST_F(SearchTest, TheIndexFollowsTheListsChanges) {
  store::Search s(indexes());
  s.run("pe");
  ASSERT_EQ(hitsOf(s), "A4^ A2^ A1^ M1^ T1^ S1^ A3+ M2+");

  // A new student, typing on: the narrowed search still sees the newcomer.
  add(alumnos_, "A5",
      alumno("022H2005", "Eva",
             "Pe\xA4"
             "as",
             "Soto"));
  s.run("pen");
  EXPECT_EQ(hitsOf(s), "A5^ A4^ A1^ M1^ T1^ S1^ A3+ M2+");

  // A student changed in place, as the modify screen does.
  AlumnoRec* a2 = alumnos_.findRecord(std::string_view("021H1002"));
  ASSERT_NE(a2, nullptr);
  {
    ChangeGuard guard(alumnos_, *a2);
    a2->apellidoPaterno.assign("Penagos");
  }
  s.run("pena");
  EXPECT_EQ(hitsOf(s), "A5^ A4^ A2^ A1^ M1^ T1^ S1^ A3+ M2+");
  EXPECT_EQ(find("perez"), "");

  // Unlinked records are gone from the hits.
  alumnos_.unlinkRecord(alumnos_.findRecord(std::string_view("021H1100")));
  tutores_.unlinkRecord(tutores_.findRecord(std::string_view("PELJ800101AB1")));
  s.run("pena");
  EXPECT_EQ(hitsOf(s), "A5^ A2^ A1^ M1^ S1^ A3+ M2+");
}

TEST(SearchIndexTest, ManyUnlinksPackTheSlotsAndKeepTheOrder) {
  RecordList<MentorRec> list;
  std::vector<MentorRec*> recs;
  for (int i = 0; i < 5000; ++i) {
    std::string m = "99H" + std::to_string(10000 + i);
    MentorRec r = mentor(m.c_str(), "Ana", i % 5 == 0 ? "Queda" : "Sale", "");
    recs.push_back(list.appendRecord(r));
  }
  // The index is made at its first use; from then on it follows.
  ASSERT_EQ(list.searchIndex().slots(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    if (i % 5 != 0) list.unlinkRecord(recs[static_cast<std::size_t>(i)]);
  }
  // Packed once more than half the slots were dead.
  EXPECT_LT(list.searchIndex().slots(), 5000u);
  EXPECT_GE(list.searchIndex().slots(), 1000u);

  store::Search s({&list.searchIndex()});
  s.run("queda");
  ASSERT_EQ(s.hits().size(), 1000u);
  for (std::size_t k = 0; k < s.hits().size(); ++k) {
    EXPECT_EQ(s.hits()[k].rec, recs[4995 - 5 * k]) << k;
  }
  s.run("sale");
  EXPECT_TRUE(s.hits().empty());
  list.clear();
  s.run("queda");
  EXPECT_TRUE(s.hits().empty());
}

}  // namespace
