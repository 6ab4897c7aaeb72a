// The index by key beside each list against the walk from last along prev it
// stands in for, on all four record types: files that repeat keys, then
// appends, unlinks, in-place changes (of a key too) and save/load cycles.
#include "store/key_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace {

namespace fs = std::filesystem;

template <typename Rec>
void setKey(Rec& r, const std::string& key) {
  if constexpr (requires { r.matricula; }) {
    r.matricula.assign(key);
  } else {
    r.rfc.assign(key);
  }
}

// What findRecord always was: the first record from last along prev whose
// key equals key.
template <typename Rec>
Rec* walkFind(const RecordList<Rec>& l, std::string_view key) {
  for (Rec* r = l.last(); r != nullptr; r = RecordList<Rec>::prev(r))
    if (r->key() == key) return r;
  return nullptr;
}

template <typename Rec>
class KeyIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvi-index-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // 600 keys, some of them prefixes of others ("K1", "K10", "K100").
    for (int i = 0; i < 600; ++i) keys_.push_back("K" + std::to_string(i));
  }
  void TearDown() override { fs::remove_all(dir_); }

  Rec record(const std::string& key) {
    Rec r{};
    setKey(r, key);
    // A serial in the byte after the key's field tells copies apart.
    reinterpret_cast<unsigned char*>(&r)[sizeof(r.key())] = static_cast<unsigned char>(++serial_);
    return r;
  }
  const std::string& anyKey() { return keys_[rng_() % keys_.size()]; }
  // A file written elsewhere: 2,000 records, keys drawn with repeats.
  void writeFileWithRepeats() {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) {
      Rec r = record(anyKey());
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    store::RecordFile f(path(), sizeof(Rec));
    f.create();
    f.replaceWith([&](store::RecordFile::Writer& w) {
      for (std::size_t at = 0; at < bytes.size(); at += sizeof(Rec)) w.write(bytes.data() + at);
    });
  }
  void load() {
    file_ = std::make_unique<store::RecordFile>(path(), sizeof(Rec));
    store::openRegister(*file_, list_);
  }
  void expectSame(std::string_view key) {
    ASSERT_EQ(list_.findRecord(key), walkFind(list_, key)) << "key " << key;
  }
  void expectAllSame() {
    for (const std::string& k : keys_) expectSame(k);
    expectSame("K");  // a prefix of every key, held by none
  }
  Rec* nth(std::size_t n) {
    Rec* r = list_.last();
    while (n-- > 0 && RecordList<Rec>::prev(r) != nullptr) r = RecordList<Rec>::prev(r);
    return r;
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (Rec* r = list_.last(); r != nullptr; r = RecordList<Rec>::prev(r)) ++n;
    return n;
  }
  std::string path() const { return (dir_ / "register.dat").string(); }

  fs::path dir_;
  std::vector<std::string> keys_;
  std::mt19937 rng_{11};
  unsigned serial_ = 0;
  std::unique_ptr<store::RecordFile> file_;
  RecordList<Rec> list_;
};

using RecordTypes = ::testing::Types<AlumnoRec, MentorRec, TutorRec, AsesorRec>;
TYPED_TEST_SUITE(KeyIndexTest, RecordTypes);

TYPED_TEST(KeyIndexTest, FindsWhatTheWalkFindsThroughEveryChange) {
  using Rec = TypeParam;
  this->writeFileWithRepeats();
  this->load();
  this->expectAllSame();
  // The copy nearest the end of the file: the last one loaded.
  for (const std::string& k : this->keys_) {
    Rec* found = this->list_.findRecord(std::string_view(k));
    if (found == nullptr) continue;
    for (Rec* r = RecordList<Rec>::next(found); r != nullptr; r = RecordList<Rec>::next(r))
      ASSERT_FALSE(r->key() == k);
  }

  for (int op = 1; op <= 3000; ++op) {
    std::string touched = this->anyKey();
    std::string changedTo = touched;
    switch (this->rng_() % 4) {
      case 0:
      case 1:
        this->list_.appendRecord(this->record(touched));
        break;
      case 2:
        if (!this->list_.empty()) {
          Rec* r = this->nth(this->rng_() % this->size());
          touched = r->key().str();
          this->list_.unlinkRecord(r);
        }
        break;
      case 3: {
        // The record found changed in place: a field other than the key, or
        // (which no screen does) the key itself.
        Rec* r = this->list_.findRecord(std::string_view(touched));
        if (r == nullptr) break;
        ChangeGuard<Rec> guard(this->list_, *r);
        if (this->rng_() % 2 == 0) {
          reinterpret_cast<unsigned char*>(r)[sizeof(Rec) / 2] ^= 1;
        } else {
          changedTo = this->anyKey();
          setKey(*r, changedTo);
        }
        break;
      }
    }
    if (op % 300 == 0) {
      // Save and load again: the list comes back reversed.
      store::saveFile(*this->file_, this->list_);
      this->load();
      this->expectAllSame();
    }
    this->expectSame(touched);
    this->expectSame(changedTo);
    this->expectSame(this->anyKey());
    if (op % 250 == 0) this->expectAllSame();
  }
  // Everything out in no order, keys leaving the index one by one.
  for (int n = 1; !this->list_.empty(); ++n) {
    Rec* r = this->nth(this->rng_() % this->size());
    std::string k = r->key().str();
    this->list_.unlinkRecord(r);
    this->expectSame(k);
    if (n % 50 == 0) this->expectAllSame();
  }
  this->expectAllSame();
}

}  // namespace
