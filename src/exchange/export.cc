// orvi export: the register loaded as the program loads it, written in the
// listing's order (from the newest record along prev) as RFC 4180 CSV in
// UTF-8, or as an XLSX workbook through libxlsxwriter. Nothing is changed.
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/columns.h"
#include "exchange/exchange.h"
#include "exchange/register_table.h"
#include "platform/cp437.h"
#include "store/lock.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace exchange {

namespace {

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Loads the register's file, if there is one, without creating it.
template <typename Rec>
void loadIfPresent(const std::string& path, RecordList<Rec>& list) {
  store::RecordFile file(path, sizeof(Rec));
  if (file.open()) store::loadFile(file, list);
}

// --- CSV ---------------------------------------------------------------------

void appendCsvField(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

template <typename Info>
bool writeCsv(const Info& info, const RecordList<typename Info::Record>& list, std::FILE* out) {
  const std::vector<Column> cols = columnsOf(info.fields);
  std::string buf;
  std::string cell;
  auto flush = [&] {
    bool ok = std::fwrite(buf.data(), 1, buf.size(), out) == buf.size();
    buf.clear();
    return ok;
  };
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (i > 0) buf += ',';
    appendCsvField(buf, cols[i].name);
  }
  buf += "\r\n";
  bool ok = true;
  list.forEachFromLast([&](const typename Info::Record& r) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const Column& c = cols[i];
      if (i > 0) buf += ',';
      cell.clear();
      if (c.field->kind != rules::Kind::kChoice) {
        cp437::appendUtf8(cell, rules::textOf(*c.field, &r));
      } else if (c.label) {
        cell = choiceLabel(*c.field, rules::choiceOf(*c.field, &r));
      } else {
        cell = std::to_string(rules::choiceOf(*c.field, &r));
      }
      appendCsvField(buf, cell);
    }
    buf += "\r\n";
    if (buf.size() >= (1u << 20)) ok = flush() && ok;
  });
  ok = flush() && ok;
  return ok;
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

template <typename Info>
int exportWith(const Info& info, const ExportRequest& req) {
  RecordList<typename Info::Record> list;
  loadIfPresent(dataPath(req.dataDir, info.fileName), list);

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

  std::FILE* out = req.outputFile.empty() ? stdout : std::fopen(req.outputFile.c_str(), "wb");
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
  std::string message;
  if (!store::lockDataDir(request.dataDir, message)) {
    say(message);
    return 2;
  }
  return withRegister(request.reg, [&](const auto& info) { return exportWith(info, request); });
}

}  // namespace exchange
