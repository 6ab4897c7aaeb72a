// orvi import: the rows of a CSV file or of a workbook's sheet, every value
// checked by the value rules the editors enforce, keys new to the file and
// (unless --update finds them) to the register and, for a teacher, to the
// other teacher register. All rows or none: each checked row goes straight
// into the register in memory (appended as the ALTAS screen appends, in the
// file's order, or changed in place with --update), and the register is
// saved once, with the crash-safe save, only when the whole file passed.
// A dry run stores nothing and writes its preview through a temporary file,
// so that its memory does not grow with the file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/csv_reader.h"
#include "exchange/data_dir.h"
#include "exchange/exchange.h"
#include "exchange/file_keys.h"
#include "exchange/formula_escape.h"
#include "exchange/header_match.h"
#include "exchange/register_table.h"
#include "exchange/sheet_reader.h"
#include "platform/cp437.h"
#include "store/i18n.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace exchange {

namespace {

using i18n::format;
using i18n::tr;
using i18n::trn;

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

// A stored value as the preview shows it: a text in quotes (UTF-8), a
// choice as its number and label.
std::string shown(const rules::Field& f, const void* rec) {
  if (f.kind != rules::Kind::kChoice) return "\"" + cp437::toUtf8(rules::textOf(f, rec)) + "\"";
  uint8_t v = rules::choiceOf(f, rec);
  std::string_view label = v >= 1 && v <= f.labels.size() ? f.labels[v - 1u] : "";
  return label.empty() ? std::to_string(v) : std::to_string(v) + " (" + std::string(label) + ")";
}

template <typename Info>
class Importer final : public RowSink {
 public:
  using Rec = typename Info::Record;

  Importer(const Info& info, RecordList<Rec>& list, const ImportRequest& req,
           const RowSource& source, std::FILE* preview)
      : info_(info),
        list_(list),
        req_(req),
        source_(source),
        preview_(preview),
        matcher_(info.fields),
        keys_(info.fields[0].kind) {}

  template <typename OtherRec>
  void setOther(const RecordList<OtherRec>* other, const char* name) {
    otherName_ = name;
    otherHas_ = [other](const Rec& r) { return other->findRecord(r.key()) != nullptr; };
  }

  void row(const Row& row) override {
    if (!headerDone_) {
      header(row);
    } else if (!headerBad_ && !row.faulty) {
      data(row);
    }
  }
  void problem(const std::string& where, const std::string& reason) override {
    report(where, "-", reason);
  }

  // After the whole file: a file without a header row.
  void finish() {
    if (headerDone_ || problems_ > 0) return;
    Row first;
    first.line = 1;
    report(source_.where(first, 0), "-", tr("no header row"));
  }

  std::size_t problems() const { return problems_; }
  std::size_t added() const { return added_; }
  std::size_t changed() const { return changed_; }
  std::size_t unchanged() const { return unchanged_; }

 private:
  void report(const std::string& where, std::string_view field, const std::string& reason) {
    if (problems_++ == 0) {
      std::string how = source_.howRead();
      if (!how.empty()) std::fprintf(stderr, "%s: %s\n", req_.inputFile.c_str(), how.c_str());
    }
    std::fprintf(stderr, "%s:%s: %.*s: %s\n", req_.inputFile.c_str(), where.c_str(),
                 static_cast<int>(field.size()), field.data(), reason.c_str());
  }
  void note(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", req_.inputFile.c_str(), text.c_str());
  }

  void header(const Row& row) {
    headerDone_ = true;
    const std::size_t n = info_.fields.size();
    // For each field: its own column, its label column, its date column.
    std::vector<int> columnOf(n, -1), labelColumnOf(n, -1), dateColumnOf(n, -1);
    std::string extra;
    for (std::size_t c = 0; c < row.count; ++c) {
      std::string_view text = row.text(c);
      HeaderMatch m = matcher_.match(text);
      Column col{nullptr, Column::kUnnamed};
      if (text.empty()) {
        // A column without a name may stand in the sheet as long as it is empty.
      } else if (m.field == nullptr) {
        col.use = Column::kIgnored;
        if (!req_.ignoreExtra) {
          report(source_.where(row, c), cp437::toUtf8(text),
                 format(tr("not a column of %s (--ignore-extra passes over such columns)"),
                        info_.name));
          headerBad_ = true;
        } else {
          extra += (extra.empty() ? "" : ", ") + cp437::toUtf8(text);
        }
      } else {
        auto index = static_cast<std::size_t>(m.field - info_.fields.data());
        int& at = m.kind == HeaderMatch::kLabel  ? labelColumnOf[index]
                  : m.kind == HeaderMatch::kDate ? dateColumnOf[index]
                                                 : columnOf[index];
        if (at >= 0) {
          report(source_.where(row, c), cp437::toUtf8(text),
                 format(tr("a second column for %.*s"), static_cast<int>(m.field->name.size()),
                        m.field->name.data()));
          headerBad_ = true;
        }
        at = static_cast<int>(c);
        col = Column{m.field, m.kind == HeaderMatch::kLabel ? Column::kLabel : Column::kValue};
      }
      columns_.push_back(col);
    }
    // A choice's label column, or a date's column of real dates, gives the
    // field's value only where the field's own column is not in the file.
    std::string missing;
    for (std::size_t i = 0; i < n; ++i) {
      for (int other : {labelColumnOf[i], dateColumnOf[i]}) {
        if (other < 0) continue;
        if (columnOf[i] < 0) {
          columnOf[i] = other;
        } else {
          columns_[static_cast<std::size_t>(other)].use = Column::kIgnored;
        }
      }
      if (columnOf[i] < 0 && i > 0) {
        missing += (missing.empty() ? "" : ", ") + std::string(info_.fields[i].name);
      }
    }
    const rules::Field& key = info_.fields[0];
    if (columnOf[0] < 0) {
      report(source_.where(row, std::string::npos), key.name,
             format(tr("the key column is missing: every row needs its %.*s"),
                    static_cast<int>(key.name.size()), key.name.data()));
      headerBad_ = true;
    }
    keyColumn_ = columnOf[0];
    if (headerBad_) return;
    if (!missing.empty()) {
      note(format(req_.update ? tr("note: no column for %s; added records leave them empty or "
                                   "not chosen, changed records keep what they hold")
                              : tr("note: no column for %s; the records leave them empty or not "
                                   "chosen"),
                  missing.c_str()));
    }
    if (!extra.empty()) {
      note(format(tr("note: columns of no field passed over (--ignore-extra): %s"), extra.c_str()));
    }
  }

  // The value of cell c for its field, in value_; false when it was reported.
  bool valueOf(const Row& row, std::size_t c, const rules::Field& f) {
    const Cell& cell = row.cells[c];
    if (cell.bad != 0) {
      report(source_.where(row, c), f.name,
             cell.bad == kMalformed ? source_.notEncoded() : rules::outsideCodePage(cell.bad));
      return false;
    }
    value_ = row.text(c);
    if (source_.escaped() && f.kind != rules::Kind::kChoice) value_ = spreadsheetUnescape(value_);
    return true;
  }

  // Checks cell c into rec; false when it was reported.
  bool take(const Row& row, std::size_t c, Rec& rec) {
    const Column& col = columns_[c];
    const rules::Field& f = *col.field;
    if (!valueOf(row, c, f)) return false;
    std::string why;
    if (col.use == Column::kLabel) {
      uint8_t v = 0;
      if (!value_.empty()) {
        const std::string folded = foldHeader(value_);
        for (std::size_t i = 0; i < f.labels.size() && v == 0; ++i) {
          if (foldHeader(f.labels[i]) == folded) v = static_cast<uint8_t>(i + 1);
        }
        if (v == 0) {
          std::string options;
          for (std::string_view l : f.labels)
            options += (options.empty() ? "" : ", ") + std::string(l);
          why = format(tr("one of %s, or empty"), options.c_str());
        }
      }
      if (why.empty()) rules::setChoice(f, &rec, v);
    } else if (f.kind == rules::Kind::kChoice) {
      uint8_t v = 0;
      why = rules::checkChoice(f, value_, v);
      if (why.empty()) rules::setChoice(f, &rec, v);
    } else {
      why = rules::checkValue(f, value_, req_.letters);
      if (why.empty()) rules::setText(f, &rec, value_);
    }
    if (why.empty()) return true;
    report(source_.where(row, c), f.name, why);
    return false;
  }

  void data(const Row& row) {
    if (row.count > columns_.size()) {
      // A sheet's row may end early; CSV rows must match the header.
      bool beyond = false;
      for (std::size_t c = columns_.size(); c < row.count && !beyond; ++c) {
        beyond = row.cells[c].size != 0 || row.cells[c].bad != 0;
      }
      if (beyond || !source_.ragged()) {
        report(
            source_.where(row, std::string::npos), "-",
            format(trn("%zu cell, the header has %zu", "%zu cells, the header has %zu", row.count),
                   row.count, columns_.size()));
        return;
      }
    } else if (row.count < columns_.size() && !source_.ragged()) {
      report(source_.where(row, std::string::npos), "-",
             format(trn("%zu cell, the header has %zu", "%zu cells, the header has %zu", row.count),
                    row.count, columns_.size()));
      return;
    }
    const std::size_t cells = std::min(row.count, columns_.size());
    const rules::Field& key = info_.fields[0];
    auto kc = static_cast<std::size_t>(keyColumn_);
    Rec rec{};
    Rec* stored = nullptr;
    bool bad = false;
    if (kc >= cells) {
      // The key's cell is missing from a short row: an empty key.
      std::string why = rules::checkValue(key, "", req_.letters);
      report(source_.where(row, kc), key.name, why);
      bad = true;
    } else if (!take(row, kc, rec)) {
      bad = true;
    } else {
      std::string_view k = rules::textOf(key, &rec);
      unsigned first = 0;
      stored = list_.findRecord(rec.key());
      if (!keys_.insert(k, row.line, first)) {
        report(source_.where(row, kc), key.name, source_.alsoAt(first));
        bad = true;
      } else if (stored != nullptr && !req_.update) {
        report(
            source_.where(row, kc), key.name,
            format(tr("already in %s (--update changes the records already there)"), info_.name));
        bad = true;
      } else if (stored == nullptr && otherHas_ && otherHas_(rec)) {
        report(source_.where(row, kc), key.name,
               format(tr("already in %s (a teacher stands in only one of tutores and asesores)"),
                      otherName_));
        bad = true;
      }
    }
    if (stored != nullptr && !bad) rec = *stored;  // the columns the file lacks stay
    for (std::size_t c = 0; c < cells; ++c) {
      if (c == kc) continue;
      const Column& col = columns_[c];
      if (col.use == Column::kUnnamed) {
        if (row.cells[c].size != 0 || row.cells[c].bad != 0) {
          report(source_.where(row, c), "-", tr("a value in a column without a name"));
          bad = true;
        }
        continue;
      }
      if (col.use == Column::kIgnored) continue;
      if (!take(row, c, rec)) bad = true;
    }
    if (bad || problems_ > 0) return;  // nothing more is stored once a row failed
    if (stored == nullptr) {
      ++added_;
      if (!req_.dryRun) list_.appendRecord(rec);
      return;
    }
    bool differs = false;
    for (const rules::Field& f : info_.fields) {
      bool same = f.kind == rules::Kind::kChoice
                      ? rules::choiceOf(f, &rec) == rules::choiceOf(f, stored)
                      : rules::textOf(f, &rec) == rules::textOf(f, stored);
      if (same) continue;
      differs = true;
      if (preview_ != nullptr) {
        std::string k = cp437::toUtf8(rules::textOf(key, &rec));
        std::fprintf(preview_, "%s: %.*s: %s -> %s\n", k.c_str(), static_cast<int>(f.name.size()),
                     f.name.data(), shown(f, stored).c_str(), shown(f, &rec).c_str());
      }
    }
    if (!differs) {
      ++unchanged_;
      return;
    }
    ++changed_;
    if (!req_.dryRun) {
      *stored = rec;
      list_.recordChanged(*stored);
    }
  }

  struct Column {
    enum Use : uint8_t { kValue, kLabel, kIgnored, kUnnamed };
    const rules::Field* field;
    Use use;
  };

  const Info& info_;
  RecordList<Rec>& list_;
  const ImportRequest& req_;
  const RowSource& source_;
  std::FILE* preview_;  // the dry run's preview lines; nullptr: none kept
  HeaderMatcher matcher_;
  const char* otherName_ = "";
  std::function<bool(const Rec&)> otherHas_;

  std::vector<Column> columns_;  // by the file's column
  int keyColumn_ = -1;
  std::string_view value_;  // the cell being checked, in the row's buffer
  FileKeys keys_;
  bool headerDone_ = false;
  bool headerBad_ = false;
  std::size_t problems_ = 0;
  std::size_t added_ = 0;
  std::size_t changed_ = 0;
  std::size_t unchanged_ = 0;
};

// Copies what the preview file holds to standard output.
void printPreview(std::FILE* preview) {
  std::fflush(stdout);
  std::rewind(preview);
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, preview)) > 0;) {
    std::fwrite(buf, 1, n, stdout);
  }
}

template <typename Info>
int importWith(const Info& info, const ImportRequest& req, RowSource& source) {
  using Rec = typename Info::Record;
  store::RecordFile file(dataPath(req.dataDir, info.fileName), sizeof(Rec));
  RecordList<Rec> list;
  loadIfPresent(file, list);
  // A dry run keeps its preview outside memory.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> preview(req.dryRun ? std::tmpfile() : nullptr,
                                                          std::fclose);
  Importer<Info> importer(info, list, req, source, preview.get());
  bool read;
  if constexpr (OtherRegister<Rec>::kHas) {
    const auto& otherInfo = OtherRegister<Rec>::kInfo;
    using OtherRec = typename std::decay_t<decltype(otherInfo)>::Record;
    RecordList<OtherRec> other;
    store::RecordFile otherFile(dataPath(req.dataDir, otherInfo.fileName), sizeof(OtherRec));
    loadIfPresent(otherFile, other);
    importer.setOther(&other, otherInfo.name);
    read = source.read(importer);
  } else {
    read = source.read(importer);
  }
  if (!read) return 1;
  importer.finish();

  if (importer.problems() > 0) {
    std::fprintf(stderr,
                 trn("orvi: %s: %zu problem; nothing was imported\n",
                     "orvi: %s: %zu problems; nothing was imported\n", importer.problems()),
                 req.inputFile.c_str(), importer.problems());
    return 1;
  }
  const std::size_t added = importer.added(), changed = importer.changed();
  if (req.dryRun) {
    if (req.update) {
      std::printf(trn("--dry-run: %zu record would be added to %s",
                      "--dry-run: %zu records would "
                      "be added to %s",
                      added),
                  added, info.name);
      std::printf(trn(", %zu changed", ", %zu changed", changed), changed);
      std::printf(trn(", %zu unchanged; nothing stored\n", ", %zu unchanged; nothing stored\n",
                      importer.unchanged()),
                  importer.unchanged());
      if (preview) printPreview(preview.get());
    } else {
      std::printf(trn("--dry-run: %zu record would be added to %s; nothing stored\n",
                      "--dry-run: %zu records would be added to %s; nothing stored\n", added),
                  added, info.name);
    }
    return 0;
  }
  if (added + changed > 0) {
    if (!file.isOpen()) file.create();
    store::saveFile(file, list);
  }
  file.close();
  if (req.update) {
    std::printf(trn("%zu record added to %s", "%zu records added to %s", added), added, info.name);
    std::printf(trn(", %zu changed", ", %zu changed", changed), changed);
    std::printf(trn(", %zu unchanged\n", ", %zu unchanged\n", importer.unchanged()),
                importer.unchanged());
  } else {
    std::printf(trn("%zu record imported into %s\n", "%zu records imported into %s\n", added),
                added, info.name);
  }
  return 0;
}

}  // namespace

int importRegister(const ImportRequest& request) {
  if (int refused = takeDataDir(request.dataDir)) return refused;
  std::string why;
  std::unique_ptr<RowSource> source = openRows(request, why);
  if (!source) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  return withRegister(request.reg,
                      [&](const auto& info) { return importWith(info, request, *source); });
}

}  // namespace exchange
