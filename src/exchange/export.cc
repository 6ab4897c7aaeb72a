// orvi export: the register loaded as the program loads it, written in the
// listing's order (from the newest record along prev) as RFC 4180 CSV in
// UTF-8, or as an XLSX workbook through libxlsxwriter. Nothing is changed.
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/columns.h"
#include "exchange/data_dir.h"
#include "exchange/exchange.h"
#include "exchange/register_table.h"
#include "platform/cp437.h"
#include "store/paths.h"
#include "store/record_file.h"
#include "store/record_list.h"
#include "store/shared_files.h"

namespace exchange {

namespace {

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

// --- CSV ---------------------------------------------------------------------

// Each CP437 byte as UTF-8, and whether a field holding it must be quoted.
struct Utf8Bytes {
  char bytes[256][3];
  uint8_t len[256];
  bool quote[256];
  Utf8Bytes() {
    for (int b = 0; b < 256; ++b) {
      std::string u = cp437::toUtf8(std::string(1, static_cast<char>(b)));
      std::memcpy(bytes[b], u.data(), u.size());
      len[b] = static_cast<uint8_t>(u.size());
      quote[b] = b == ',' || b == '"' || b == '\r' || b == '\n';
    }
  }
};
const Utf8Bytes& utf8Bytes() {
  static const Utf8Bytes t;
  return t;
}

// The CSV text goes into a buffer written out a block at a time; a row is
// put down with a pointer into room made for the longest row there can be.
class CsvOut {
 public:
  CsvOut(std::FILE* out, std::size_t maxRow) : out_(out), maxRow_(maxRow) {
    buf_.resize(kBlock + maxRow_);
  }
  // Room for one more row.
  char* row() {
    if (used_ + maxRow_ > buf_.size()) flush();
    return buf_.data() + used_;
  }
  void done(char* end) { used_ = static_cast<std::size_t>(end - buf_.data()); }
  bool flush() {
    ok_ = std::fwrite(buf_.data(), 1, used_, out_) == used_ && ok_;
    used_ = 0;
    return ok_;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::FILE* out_;
  std::size_t maxRow_;
  std::vector<char> buf_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

// A field of CP437 bytes, converted, quoted only when it must be (RFC 4180).
char* putCp437(char* p, std::string_view text) {
  if (text.empty()) return p;  // (an empty label has no data pointer)
  const Utf8Bytes& t = utf8Bytes();
  bool quote = false;
  bool plain = true;  // only bytes that are their own UTF-8
  for (char c : text) {
    auto b = static_cast<uint8_t>(c);
    quote = quote || t.quote[b];
    plain = plain && t.len[b] == 1;
  }
  if (plain && !quote) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  if (quote) *p++ = '"';
  for (char c : text) {
    auto b = static_cast<uint8_t>(c);
    if (b == '"') *p++ = '"';
    if (t.len[b] == 1) {
      *p++ = t.bytes[b][0];
    } else {
      std::memcpy(p, t.bytes[b], t.len[b]);
      p += t.len[b];
    }
  }
  if (quote) *p++ = '"';
  return p;
}

// Text that needs no quoting (the names of the columns), or a number.
char* putPlain(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}
char* putNumber(char* p, unsigned n) {
  char digits[4];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) *p++ = digits[--k];
  return p;
}

template <typename Info>
bool writeCsv(const Info& info, const RecordList<typename Info::Record>& list, std::FILE* out) {
  const std::vector<Column> cols = columnsOf(info.fields);
  // Every character as 3 UTF-8 bytes, a quote doubled, the field quoted.
  std::size_t maxRow = 2;
  for (const Column& c : cols) {
    std::size_t chars = c.field->capacity;
    if (c.field->kind == rules::Kind::kChoice) {
      chars = 3;
      for (std::string_view l : c.field->labels) chars = std::max(chars, l.size());
    }
    maxRow += 1 + std::max(3 * chars + 2, c.name.size());
  }
  CsvOut csv(out, maxRow);
  char* p = csv.row();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (i > 0) *p++ = ',';
    p = putPlain(p, cols[i].name);
  }
  *p++ = '\r';
  *p++ = '\n';
  csv.done(p);
  list.forEachFromLast([&](const typename Info::Record& r) {
    char* q = csv.row();
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const Column& c = cols[i];
      if (i > 0) *q++ = ',';
      if (c.field->kind != rules::Kind::kChoice) {
        q = putCp437(q, rules::textOf(*c.field, &r));
      } else if (c.label) {
        q = putCp437(q, choiceLabel(*c.field, rules::choiceOf(*c.field, &r)));
      } else {
        q = putNumber(q, rules::choiceOf(*c.field, &r));
      }
    }
    *q++ = '\r';
    *q++ = '\n';
    csv.done(q);
  });
  return csv.flush();
}

// --- XLSX --------------------------------------------------------------------

template <typename Info>
lxw_error writeXlsx(const Info& info, const RecordList<typename Info::Record>& list,
                    const std::string& path) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (wb == nullptr) return LXW_ERROR_CREATING_XLSX_FILE;
  lxw_worksheet* ws = workbook_add_worksheet(wb, info.name);
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  const std::vector<Column> cols = columnsOf(info.fields);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const Column& c = cols[i];
    // Wide enough for the header and the longest value the field can hold.
    std::size_t chars = c.name.size();
    if (c.label) {
      for (std::string_view l : c.field->labels) chars = std::max(chars, l.size());
    } else if (c.field->kind != rules::Kind::kChoice) {
      chars = std::max(chars, c.field->maxLen);
    }
    auto col = static_cast<lxw_col_t>(i);
    worksheet_set_column(ws, col, col, static_cast<double>(chars) + 1, nullptr);
    worksheet_write_string(ws, 0, col, c.name.c_str(), bold);
  }
  worksheet_freeze_panes(ws, 1, 0);
  lxw_row_t row = 0;
  lxw_error err = LXW_NO_ERROR;
  std::string cell;
  list.forEachFromLast([&](const typename Info::Record& r) {
    ++row;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const Column& c = cols[i];
      auto col = static_cast<lxw_col_t>(i);
      lxw_error e = LXW_NO_ERROR;
      if (c.field->kind != rules::Kind::kChoice) {
        // Every text field a text cell: "0211002" keeps its zero.
        std::string_view text = rules::textOf(*c.field, &r);
        if (text.empty()) continue;
        cell.clear();
        cp437::appendUtf8(cell, text);
        e = worksheet_write_string(ws, row, col, cell.c_str(), nullptr);
      } else if (c.label) {
        std::string_view label = choiceLabel(*c.field, rules::choiceOf(*c.field, &r));
        if (label.empty()) continue;
        cell = label;
        e = worksheet_write_string(ws, row, col, cell.c_str(), nullptr);
      } else {
        e = worksheet_write_number(ws, row, col, rules::choiceOf(*c.field, &r), nullptr);
      }
      if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
    }
  });
  lxw_error closed = workbook_close(wb);
  return err != LXW_NO_ERROR ? err : closed;
}

// Copies a file to standard output.
bool copyToStdout(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char buf[1 << 16];
  bool ok = true;
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
    ok = std::fwrite(buf, 1, n, stdout) == n && ok;
  }
  ok = !std::ferror(in) && ok;
  std::fclose(in);
  return std::fflush(stdout) == 0 && ok;
}

// Opens the output file for writing. One made here is private to the user
// (0600), or 0660 where its folder is a group's, as files in a data
// directory are; an existing one keeps its mode. -1 with errno on failure.
int openOutput(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    store::shareNewFile(fd, store::dirOf(path));
    return fd;
  }
  if (errno != EEXIST) return -1;
  return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

template <typename Info>
int exportWith(const Info& info, const ExportRequest& req) {
  RecordList<typename Info::Record> list;
  store::RecordFile file(dataPath(req.dataDir, info.fileName), sizeof(typename Info::Record));
  loadIfPresent(file, list);

  if (req.format == Format::kXlsx) {
    // A workbook is written to a file; for standard output, to a temporary one.
    std::string path = req.outputFile;
    bool temporary = path.empty();
    if (temporary) {
      const char* tmp = std::getenv("TMPDIR");
      path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvi-export-XXXXXX";
      int fd = ::mkstemp(path.data());
      if (fd < 0) {
        say("orvi: cannot make a temporary file: " + std::string(std::strerror(errno)));
        return 1;
      }
      ::close(fd);
    } else {
      // Made with its mode before the workbook library writes it.
      int fd = openOutput(path);
      if (fd < 0) {
        say("orvi: cannot write " + path + ": " + std::strerror(errno));
        return 1;
      }
      ::close(fd);
    }
    lxw_error err = writeXlsx(info, list, path);
    bool ok = err == LXW_NO_ERROR && (!temporary || copyToStdout(path));
    if (temporary) ::unlink(path.c_str());
    if (!ok) {
      say("orvi: cannot write " + (temporary ? std::string("the workbook") : path) + ": " +
          (err != LXW_NO_ERROR ? lxw_strerror(err) : std::strerror(errno)));
      if (!temporary) ::unlink(path.c_str());
      return 1;
    }
    return 0;
  }

  std::FILE* out = stdout;
  if (!req.outputFile.empty()) {
    int fd = openOutput(req.outputFile);
    out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (out == nullptr && fd >= 0) ::close(fd);
  }
  if (out == nullptr) {
    say("orvi: cannot write " + req.outputFile + ": " + std::strerror(errno));
    return 1;
  }
  bool ok = writeCsv(info, list, out);
  ok = (out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0) && ok;
  if (!ok) {
    say("orvi: cannot write " + (req.outputFile.empty() ? "the output" : req.outputFile) + ": " +
        std::strerror(errno));
    if (!req.outputFile.empty()) ::unlink(req.outputFile.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<Register> registerNamed(std::string_view name) {
  for (Register r :
       {Register::kAlumnos, Register::kMentores, Register::kTutores, Register::kAsesores}) {
    if (withRegister(r, [&](const auto& info) { return name == info.name; })) return r;
  }
  return std::nullopt;
}

int exportRegister(const ExportRequest& request) {
  if (int refused = takeDataDir(request.dataDir)) return refused;
  return withRegister(request.reg, [&](const auto& info) { return exportWith(info, request); });
}

}  // namespace exchange
