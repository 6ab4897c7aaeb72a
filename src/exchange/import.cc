// orvi import: a CSV file parsed with libcsv, every value checked by the
// value rules the editors enforce, keys new to the register (and, for a
// teacher, to the other teacher register) and to the file. All rows or none:
// the checked rows wait beside the register until the whole file has passed,
// then they are appended as the ALTAS screen appends them, in the file's
// order, and the register is saved once with the crash-safe save.
#include <csv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/columns.h"
#include "exchange/data_dir.h"
#include "exchange/exchange.h"
#include "exchange/import_history.h"
#include "exchange/key_set.h"
#include "exchange/register_table.h"
#include "platform/cp437.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace exchange {

namespace {

// The teacher register a teacher must not already stand in.
template <typename Rec>
struct OtherRegister {
  static constexpr bool kHas = false;
};
template <>
struct OtherRegister<TutorRec> {
  static constexpr bool kHas = true;
  static constexpr const auto& kInfo = kAsesores;
};
template <>
struct OtherRegister<AsesorRec> {
  static constexpr bool kHas = true;
  static constexpr const auto& kInfo = kTutores;
};

// No blank is trimmed from a field: a value is taken exactly as written.
int noSpace(unsigned char) {
  return 0;
}

template <typename Info>
class Importer {
 public:
  using Rec = typename Info::Record;

  Importer(const Info& info, RecordList<Rec>& list, const ImportRequest& req)
      : info_(info), list_(list), req_(req), columns_(columnsOf(info.fields)) {}

  template <typename OtherRec>
  void setOther(const RecordList<OtherRec>* other, const char* name) {
    otherName_ = name;
    if (other != nullptr) {
      otherHas_ = [other](const Rec& r) { return other->findRecord(r.key()) != nullptr; };
    }
  }

  // Parses and checks the whole file, keeping the good rows. False when
  // the file could not be read (reported).
  bool run(std::FILE* in) {
    csv_parser p;
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0) return fail("out of memory");
    csv_set_space_func(&p, noSpace);
    std::vector<char> block(1u << 20);
    bool first = true;
    bool ok = true;
    line_ = 1;
    for (std::size_t n; ok && (n = std::fread(block.data(), 1, block.size(), in)) > 0;) {
      const char* s = block.data();
      const char* end = s + n;
      if (first && n >= 3 && std::memcmp(s, "\xEF\xBB\xBF", 3) == 0) s += 3;  // UTF-8 BOM
      first = false;
      while (ok && s < end) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', end - s));
        const char* stop = nl != nullptr ? nl + 1 : end;
        if (rowLine_ == 0 && !blankLine(s, stop)) rowLine_ = line_;
        std::size_t len = static_cast<std::size_t>(stop - s);
        if (csv_parse(&p, s, len, onField, onRow, this) != len) ok = malformed(p);
        if (nl != nullptr) ++line_;
        s = stop;
      }
    }
    if (std::ferror(in)) {
      csv_free(&p);
      return fail(std::strerror(errno));
    }
    if (ok && csv_fini(&p, onField, onRow, this) != 0) malformed(p);
    csv_free(&p);
    if (!headerDone_ && problems_ == 0) report(1, "-", "no header row");
    return true;
  }

  std::size_t problems() const { return problems_; }
  std::size_t imported() const { return imported_; }

  // Appends the checked rows in the file's order, as ALTAS appends, giving
  // back each chunk of them as it goes.
  void appendRows() {
    keysInFile_ = KeySet();  // its room is the register's now
    for (std::size_t i = 0; i < imported_; ++i) {
      list_.appendRecord(staged_[i / kChunk][i % kChunk]);
      if (i % kChunk == kChunk - 1) staged_[i / kChunk].reset();
    }
    staged_.clear();
  }

 private:
  static bool blankLine(const char* s, const char* e) {
    for (; s < e; ++s) {
      if (*s != '\r' && *s != '\n') return false;
    }
    return true;
  }

  // The cells' strings are kept from row to row, so that their room is.
  static void onField(void* s, std::size_t len, void* self) {
    auto* me = static_cast<Importer*>(self);
    if (me->cellCount_ == me->cells_.size()) me->cells_.emplace_back();
    me->cells_[me->cellCount_++].assign(static_cast<const char*>(s), len);
  }
  static void onRow(int, void* self) {
    auto* me = static_cast<Importer*>(self);
    me->row(me->rowLine_ != 0 ? me->rowLine_ : me->line_);
    me->cellCount_ = 0;
    me->rowLine_ = 0;
  }

  bool malformed(csv_parser& p) {
    report(line_, "-", std::string("not CSV: ") + csv_strerror(csv_error(&p)));
    return false;
  }
  bool fail(const std::string& why) {
    std::fprintf(stderr, "orvi: cannot read %s: %s\n", req_.inputFile.c_str(), why.c_str());
    return false;
  }

  void report(unsigned line, std::string_view field, const std::string& reason) {
    ++problems_;
    std::fprintf(stderr, "%s:%u: %.*s: %s\n", req_.inputFile.c_str(), line,
                 static_cast<int>(field.size()), field.data(), reason.c_str());
  }

  void row(unsigned line) {
    if (!headerDone_) {
      header(line);
      return;
    }
    if (headerBad_) return;
    if (cellCount_ != fieldOfCell_.size()) {
      report(line, "-",
             std::to_string(cellCount_) + " cells, the header has " +
                 std::to_string(fieldOfCell_.size()));
      return;
    }
    Rec rec{};
    bool bad = false;
    bool keyOk = false;
    for (std::size_t i = 0; i < cellCount_; ++i) {
      const rules::Field* f = fieldOfCell_[i];
      if (f == nullptr) continue;  // a label column
      char32_t c = 0;
      if (!cp437::decodeUtf8(cells_[i], value_, c)) {
        report(line, f->name,
               c == U'\uFFFD' ? std::string("not UTF-8 text") : rules::outsideCodePage(c));
        bad = true;
        continue;
      }
      std::string why;
      if (f->kind == rules::Kind::kChoice) {
        uint8_t v = 0;
        why = rules::checkChoice(*f, value_, v);
        if (why.empty()) rules::setChoice(*f, &rec, v);
      } else {
        why = rules::checkValue(*f, value_, req_.letters);
        if (why.empty()) rules::setText(*f, &rec, value_);
      }
      if (!why.empty()) {
        report(line, f->name, why);
        bad = true;
      } else if (f == &info_.fields[0]) {
        keyOk = true;
      }
    }
    if (keyOk) {
      const rules::Field& key = info_.fields[0];
      unsigned first = 0;
      if (!keysInFile_.insert(rules::textOf(key, &rec), line, first)) {
        report(line, key.name, "also on line " + std::to_string(first));
        bad = true;
      } else if (list_.findRecord(rec.key()) != nullptr) {
        report(line, key.name, std::string("already in ") + info_.name);
        bad = true;
      } else if (otherHas_ && otherHas_(rec)) {
        report(line, key.name,
               std::string("already in ") + otherName_ +
                   " (a teacher stands in only one of tutores and asesores)");
        bad = true;
      }
    }
    if (bad) return;
    if (imported_ % kChunk == 0) staged_.push_back(std::make_unique<Rec[]>(kChunk));
    staged_.back()[imported_ % kChunk] = rec;
    ++imported_;
  }

  void header(unsigned line) {
    headerDone_ = true;
    std::vector<bool> seen(info_.fields.size(), false);
    for (std::size_t c = 0; c < cellCount_; ++c) {
      const std::string& cell = cells_[c];
      const Column* col = nullptr;
      for (const Column& c : columns_) {
        if (c.name == cell) col = &c;
      }
      if (col == nullptr) {
        report(line, cell, std::string("not a column of ") + info_.name);
        headerBad_ = true;
        fieldOfCell_.push_back(nullptr);
        continue;
      }
      if (col->label) {
        fieldOfCell_.push_back(nullptr);
        continue;
      }
      auto index = static_cast<std::size_t>(col->field - info_.fields.data());
      if (seen[index]) {
        report(line, cell, "a second column of that name");
        headerBad_ = true;
      }
      seen[index] = true;
      fieldOfCell_.push_back(col->field);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (!seen[i]) {
        report(line, info_.fields[i].name, "column missing");
        headerBad_ = true;
      }
    }
  }

  const Info& info_;
  RecordList<Rec>& list_;
  const ImportRequest& req_;
  std::vector<Column> columns_;
  const char* otherName_ = "";
  std::function<bool(const Rec&)> otherHas_;

  std::vector<const rules::Field*> fieldOfCell_;  // nullptr: ignored column
  std::vector<std::string> cells_;
  std::size_t cellCount_ = 0;  // cells of the row being parsed
  static constexpr std::size_t kChunk = 1024;
  std::vector<std::unique_ptr<Rec[]>> staged_;  // the checked rows, kChunk a block
  std::string value_;
  KeySet keysInFile_;
  unsigned line_ = 1;     // the line being parsed
  unsigned rowLine_ = 0;  // where the row being parsed began; 0 before it
  bool headerDone_ = false;
  bool headerBad_ = false;
  std::size_t problems_ = 0;
  std::size_t imported_ = 0;
};

template <typename Info>
int importWith(const Info& info, const ImportRequest& req) {
  using Rec = typename Info::Record;
  std::FILE* in = std::fopen(req.inputFile.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "orvi: cannot read %s: %s\n", req.inputFile.c_str(), std::strerror(errno));
    return 1;
  }
  store::RecordFile file(dataPath(req.dataDir, info.fileName), sizeof(Rec));
  RecordList<Rec> list;
  loadIfPresent(file, list);
  Importer<Info> importer(info, list, req);
  bool read;
  if constexpr (OtherRegister<Rec>::kHas) {
    const auto& otherInfo = OtherRegister<Rec>::kInfo;
    using OtherRec = typename std::decay_t<decltype(otherInfo)>::Record;
    RecordList<OtherRec> other;
    store::RecordFile otherFile(dataPath(req.dataDir, otherInfo.fileName), sizeof(OtherRec));
    loadIfPresent(otherFile, other);
    importer.setOther(&other, otherInfo.name);
    read = importer.run(in);
  } else {
    read = importer.run(in);
  }
  std::fclose(in);
  if (!read) return 1;

  if (importer.problems() > 0) {
    std::fprintf(stderr, "orvi: %s: %zu problem%s; nothing was imported\n", req.inputFile.c_str(),
                 importer.problems(), importer.problems() == 1 ? "" : "s");
    return 1;
  }
  if (req.dryRun) {
    std::printf("%zu rows checked for %s, nothing stored (--dry-run)\n", importer.imported(),
                info.name);
    return 0;
  }
  importer.appendRows();
  if (!file.isOpen()) file.create();
  saveWithHistory(info, req.dataDir, file, list, importer.imported());
  file.close();
  std::printf("%zu rows imported into %s\n", importer.imported(), info.name);
  return 0;
}

}  // namespace

int importRegister(const ImportRequest& request) {
  if (int refused = takeDataDir(request.dataDir)) return refused;
  return withRegister(request.reg, [&](const auto& info) { return importWith(info, request); });
}

}  // namespace exchange
