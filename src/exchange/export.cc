// orvi export: the register read as the program running on the data has it
// (store/register_snapshot.h), streamed in the listing's order (from the
// newest record along prev) as RFC 4180 CSV (UTF-8 or Windows-1252, any
// separator), as an XLSX workbook through libxlsxwriter, or as an ODS
// spreadsheet through libxml2's writer and libzip. Nothing is changed.
#include <fcntl.h>
#include <libxml/xmlwriter.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/columns.h"
#include "exchange/exchange.h"
#include "exchange/formula_escape.h"
#include "exchange/register_table.h"
#include "platform/cp437.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "store/register_snapshot.h"
#include "store/shared_files.h"

namespace exchange {

namespace {

using i18n::format;
using i18n::tr;

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

// A write into a pipe whose reader has gone ends the export as it ends any
// writer of a pipeline: by SIGPIPE, quietly (the shell's status 141).
[[noreturn]] void endOnClosedPipe() {
  std::fflush(stderr);
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

// One record's text field as a cell: CP437 bytes, a byte 0 as a blank (a
// stored text never shows it; the record itself is not touched).
std::string cellUtf8(std::string_view text) {
  std::string cell;
  cp437::appendUtf8(cell, text);
  for (char& c : cell) {
    if (c == '\0') c = ' ';
  }
  return cell;
}

// The key of a record, for messages.
template <typename Info>
std::string keyOf(const Info& info, const typename Info::Record& r) {
  return cellUtf8(rules::textOf(info.fields[0], &r));
}

// --- CSV ---------------------------------------------------------------------

// Unicode code point of a CP437 byte.
char32_t codePointOf(uint8_t b) {
  std::string u = cp437::toUtf8(std::string(1, static_cast<char>(b)));
  auto c = [&](std::size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(u[i])); };
  if (u.size() == 1) return c(0);
  if (u.size() == 2) return (c(0) & 0x1F) << 6 | (c(1) & 0x3F);
  return (c(0) & 0x0F) << 12 | (c(1) & 0x3F) << 6 | (c(2) & 0x3F);
}

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int windows1252Of(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  static constexpr char32_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c && c != 0) return 0x80 + i;
  }
  return -1;
}

// Each CP437 byte in the output encoding, whether a field holding it must be
// quoted, and whether the encoding cannot hold it.
struct CsvBytes {
  char bytes[256][3];
  uint8_t len[256];
  bool quote[256];
  bool missing[256];
  // kQuote: a field holding it is quoted; kConvert: it is not its own output.
  static constexpr uint8_t kQuote = 1, kConvert = 2;
  uint8_t flags[256];
  CsvBytes(char separator, Encoding encoding) {
    for (int b = 0; b < 256; ++b) {
      std::string u =
          b == 0 ? std::string(" ") : cp437::toUtf8(std::string(1, static_cast<char>(b)));
      missing[b] = false;
      if (encoding == Encoding::kWindows1252) {
        int w = b == 0 ? ' ' : windows1252Of(codePointOf(static_cast<uint8_t>(b)));
        missing[b] = w < 0;
        u = std::string(1, static_cast<char>(w < 0 ? '?' : w));
      }
      std::memcpy(bytes[b], u.data(), u.size());
      len[b] = static_cast<uint8_t>(u.size());
      quote[b] = b == separator || b == '"' || b == '\r' || b == '\n';
      const bool convert = missing[b] || len[b] != 1 || bytes[b][0] != static_cast<char>(b);
      flags[b] = static_cast<uint8_t>((quote[b] ? kQuote : 0) | (convert ? kConvert : 0));
    }
  }
};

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
    if (ok_ && used_ > 0) ok_ = std::fwrite(buf_.data(), 1, used_, out_) == used_;
    used_ = 0;
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::FILE* out_;
  std::size_t maxRow_;
  std::vector<char> buf_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

// A text field of CP437 bytes, converted, quoted only when it must be
// (RFC 4180), with the spreadsheet escape where a spreadsheet would take it
// for a formula. nullptr when the encoding cannot hold one of its bytes,
// which goes to `bad`.
char* putCp437(char* p, std::string_view text, const CsvBytes& t, uint8_t& bad) {
  if (text.empty()) return p;  // (an empty label has no data pointer)
  uint8_t seen = 0;
  for (char c : text) seen |= t.flags[static_cast<uint8_t>(c)];
  const bool quote = (seen & CsvBytes::kQuote) != 0;
  const bool plain = (seen & CsvBytes::kConvert) == 0;  // only bytes that are their own output
  const char first = text[0];
  const bool escape =
      (first == '\'' || first == '=' || first == '+' || first == '-' || first == '@') &&
      spreadsheetNeedsEscape(cellUtf8(text));
  if (plain && !quote && !escape) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  if (quote) *p++ = '"';
  if (escape) *p++ = '\'';
  for (char c : text) {
    auto b = static_cast<uint8_t>(c);
    if (t.missing[b]) {
      bad = b;
      return nullptr;
    }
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

// A column's heading (its name, or its label in CP437 for the table).
std::string headingOf(const Column& c, bool labels) {
  return labels ? cp437::fromUtf8(c.heading) : c.name;
}

enum class CsvResult { kDone, kWriteFailed, kMissingLetter };

template <typename Info>
CsvResult writeCsv(const Info& info, store::RegisterSnapshot& snap, std::FILE* out,
                   const ExportRequest& req, std::string& problem) {
  const std::vector<Column> cols = columnsOf(info.fields, false, info.labels);
  const CsvBytes t(req.separator, req.encoding);
  // Every character as 3 bytes, a quote doubled, the apostrophe, the field
  // quoted.
  std::size_t maxRow = 2 + 3;
  std::vector<std::string> headings;
  for (const Column& c : cols) {
    std::size_t chars = c.field->capacity;
    if (c.field->kind == rules::Kind::kChoice) {
      chars = 3;
      for (std::string_view l : c.field->labels) chars = std::max(chars, l.size());
    }
    headings.push_back(headingOf(c, req.labelHeaders));
    maxRow += 1 + std::max(6 * chars + 3, 6 * headings.back().size() + 3);
  }
  CsvOut csv(out, maxRow);
  char* p = csv.row();
  if (req.bom) p = std::copy_n("\xEF\xBB\xBF", 3, p);
  uint8_t bad = 0;
  for (std::size_t i = 0; i < cols.size() && p != nullptr; ++i) {
    if (i > 0) *p++ = req.separator;
    p = putCp437(p, headings[i], t, bad);
  }
  if (p == nullptr) return CsvResult::kWriteFailed;  // (the labels are all Latin letters)
  *p++ = '\r';
  *p++ = '\n';
  csv.done(p);
  for (std::size_t n = snap.size(); n-- > 0 && csv.ok();) {
    const auto* r = static_cast<const typename Info::Record*>(snap.record(n));
    if (r == nullptr) {
      problem = format(tr("orvi: cannot read %s: %s"), info.fileName, std::strerror(errno));
      return CsvResult::kWriteFailed;
    }
    char* q = csv.row();
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const Column& c = cols[i];
      if (i > 0) *q++ = req.separator;
      if (c.field->kind != rules::Kind::kChoice) {
        q = putCp437(q, rules::textOf(*c.field, r), t, bad);
      } else if (c.label) {
        q = putCp437(q, choiceLabel(*c.field, rules::choiceOf(*c.field, r)), t, bad);
      } else {
        q = putNumber(q, rules::choiceOf(*c.field, r));
      }
      if (q == nullptr) {
        problem = format(tr("orvi: %s %s: %s holds \"%s\", which windows-1252 cannot hold; "
                            "nothing was exported (UTF-8 holds every letter)"),
                         info.name, keyOf(info, *r), std::string(c.field->name),
                         cellUtf8(std::string(1, static_cast<char>(bad))));
        return CsvResult::kMissingLetter;
      }
    }
    *q++ = '\r';
    *q++ = '\n';
    csv.done(q);
  }
  return csv.flush() ? CsvResult::kDone : CsvResult::kWriteFailed;
}

// The widest a column's values get, in characters, for the spreadsheets.
std::size_t widthOf(const Column& c, std::string_view heading) {
  std::size_t chars = heading.size();
  if (c.label) {
    for (std::string_view l : c.field->labels) chars = std::max(chars, l.size());
  } else if (c.date) {
    chars = std::max<std::size_t>(chars, 10);
  } else if (c.field->kind != rules::Kind::kChoice) {
    chars = std::max(chars, c.field->maxLen);
  }
  return chars;
}

// --- XLSX --------------------------------------------------------------------

template <typename Info>
lxw_error writeXlsx(const Info& info, store::RegisterSnapshot& snap, const std::string& path,
                    const ExportRequest& req, bool& readFailed) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (wb == nullptr) return LXW_ERROR_CREATING_XLSX_FILE;
  lxw_worksheet* ws = workbook_add_worksheet(wb, info.name);
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* dateFormat = workbook_add_format(wb);
  format_set_num_format(dateFormat, "dd/mm/yyyy");
  const std::vector<Column> cols = columnsOf(info.fields, true, info.labels);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const Column& c = cols[i];
    const std::string& heading = req.labelHeaders ? c.heading : c.name;
    auto col = static_cast<lxw_col_t>(i);
    worksheet_set_column(ws, col, col, static_cast<double>(widthOf(c, heading)) + 1, nullptr);
    worksheet_write_string(ws, 0, col, heading.c_str(), bold);
  }
  worksheet_freeze_panes(ws, 1, 0);
  lxw_row_t row = 0;
  lxw_error err = LXW_NO_ERROR;
  std::string cell;
  char code[4];
  for (std::size_t n = snap.size(); n-- > 0 && err == LXW_NO_ERROR;) {
    const auto* r = static_cast<const typename Info::Record*>(snap.record(n));
    if (r == nullptr) {
      readFailed = true;
      break;
    }
    ++row;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const Column& c = cols[i];
      auto col = static_cast<lxw_col_t>(i);
      lxw_error e = LXW_NO_ERROR;
      if (c.date) {
        Day d;
        if (!dayOf(rules::textOf(*c.field, r), d)) continue;
        lxw_datetime dt{d.year, d.month, d.day, 0, 0, 0};
        e = worksheet_write_datetime(ws, row, col, &dt, dateFormat);
      } else if (c.field->kind != rules::Kind::kChoice) {
        // Every text field a text cell: "0211002" keeps its zero.
        std::string_view text = rules::textOf(*c.field, r);
        if (text.empty()) continue;
        cell = cellUtf8(text);
        e = worksheet_write_string(ws, row, col, cell.c_str(), nullptr);
      } else if (c.label) {
        std::string_view label = choiceLabel(*c.field, rules::choiceOf(*c.field, r));
        if (label.empty()) continue;
        cell = label;
        e = worksheet_write_string(ws, row, col, cell.c_str(), nullptr);
      } else {
        // A choice's code as text too: a code, not a quantity.
        *putNumber(code, rules::choiceOf(*c.field, r)) = '\0';
        e = worksheet_write_string(ws, row, col, code, nullptr);
      }
      if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
    }
  }
  lxw_error closed = workbook_close(wb);
  return err != LXW_NO_ERROR ? err : closed;
}

// --- ODS ---------------------------------------------------------------------

constexpr const char* kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Gathers what libxml2's writer puts out, for libzip to take.
struct XmlSink {
  std::string bytes;
  static int write(void* ctx, const char* data, int len) {
    static_cast<XmlSink*>(ctx)->bytes.append(data, static_cast<std::size_t>(len));
    return len;
  }
  static int close(void*) { return 0; }
};

const xmlChar* x(const char* s) {
  return reinterpret_cast<const xmlChar*>(s);
}

// content.xml as libzip reads it: the sheet's rows written a few at a time
// by libxml2's writer into a buffer that the zip entry's reads drain, so
// the records stream from the file into the archive.
template <typename Info>
class OdsContent {
 public:
  OdsContent(const Info& info, store::RegisterSnapshot& snap, const ExportRequest& req)
      : info_(info), snap_(snap), req_(req), cols_(columnsOf(info.fields, true, info.labels)) {}
  ~OdsContent() {
    if (w_ != nullptr) xmlFreeTextWriter(w_);
  }
  OdsContent(const OdsContent&) = delete;
  OdsContent& operator=(const OdsContent&) = delete;

  bool readFailed() const { return readFailed_; }

  static zip_int64_t callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    return static_cast<OdsContent*>(self)->serve(data, len, cmd);
  }

 private:
  zip_int64_t serve(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        return start() ? 0 : -1;
      case ZIP_SOURCE_READ: {
        while (sink_.bytes.size() - taken_ < len && !finished_) {
          if (!more()) return -1;
        }
        std::size_t n = std::min<std::size_t>(len, sink_.bytes.size() - taken_);
        std::memcpy(data, sink_.bytes.data() + taken_, n);
        taken_ += n;
        if (taken_ == sink_.bytes.size() || taken_ > (std::size_t{1} << 16)) {
          sink_.bytes.erase(0, taken_);
          taken_ = 0;
        }
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: {
        int* e = static_cast<int*>(data);
        e[0] = readFailed_ ? ZIP_ER_READ : ZIP_ER_INTERNAL;
        e[1] = readFailed_ ? errno_ : 0;
        return 2 * sizeof(int);
      }
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        return -1;
    }
  }

  void startElement(const char* name) { xmlTextWriterStartElement(w_, x(name)); }
  void attribute(const char* name, const char* value) {
    xmlTextWriterWriteAttribute(w_, x(name), x(value));
  }
  void endElement() { xmlTextWriterEndElement(w_); }
  void style(const char* name, const char* family) {
    startElement("style:style");
    attribute("style:name", name);
    attribute("style:family", family);
  }

  bool start() {
    sink_.bytes.clear();
    taken_ = 0;
    finished_ = false;
    next_ = snap_.size();
    xmlOutputBufferPtr out =
        xmlOutputBufferCreateIO(XmlSink::write, XmlSink::close, &sink_, nullptr);
    if (out == nullptr) return false;
    w_ = xmlNewTextWriter(out);
    if (w_ == nullptr) return false;
    xmlTextWriterStartDocument(w_, nullptr, "UTF-8", nullptr);
    startElement("office:document-content");
    attribute("xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    attribute("xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    attribute("xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    attribute("xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    attribute("xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    attribute("xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
    attribute("office:version", "1.2");
    startElement("office:automatic-styles");
    // Dates shown as the register's dd/mm/yy, with the whole year.
    startElement("number:date-style");
    attribute("style:name", "N1");
    for (const char* part : {"number:day", "/", "number:month", "/", "number:year"}) {
      if (part[0] == '/') {
        xmlTextWriterWriteElement(w_, x("number:text"), x("/"));
        continue;
      }
      startElement(part);
      attribute("number:style", "long");
      endElement();
    }
    endElement();
    style("date", "table-cell");
    attribute("style:data-style-name", "N1");
    endElement();
    style("heading", "table-cell");
    startElement("style:text-properties");
    attribute("fo:font-weight", "bold");
    endElement();
    endElement();
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      std::string name = "co" + std::to_string(i);
      char width[32];
      std::snprintf(width, sizeof width, "%.2fcm",
                    0.22 * static_cast<double>(widthOf(cols_[i], heading(cols_[i]))) + 0.3);
      style(name.c_str(), "table-column");
      startElement("style:table-column-properties");
      attribute("style:column-width", width);
      endElement();
      endElement();
    }
    endElement();  // automatic-styles
    startElement("office:body");
    startElement("office:spreadsheet");
    startElement("table:table");
    attribute("table:name", info_.name);
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      startElement("table:table-column");
      attribute("table:style-name", ("co" + std::to_string(i)).c_str());
      endElement();
    }
    startElement("table:table-header-rows");
    startElement("table:table-row");
    for (const Column& c : cols_) {
      startElement("table:table-cell");
      attribute("table:style-name", "heading");
      attribute("office:value-type", "string");
      paragraph(heading(c));
      endElement();
    }
    endElement();
    endElement();
    return xmlTextWriterFlush(w_) >= 0;
  }

  const std::string& heading(const Column& c) const {
    return req_.labelHeaders ? c.heading : c.name;
  }

  // A text as a cell's paragraph. A paragraph collapses runs of blanks and
  // drops them at its ends, so those are written as text:s, and the text
  // comes back exactly.
  void paragraph(std::string_view text) {
    startElement("text:p");
    std::size_t i = 0;
    std::string run;
    while (i < text.size()) {
      std::size_t j = i;
      while (j < text.size() && text[j] == ' ') ++j;
      if (j > i) {
        std::size_t blanks = j - i;
        const bool edge = i == 0 || j == text.size();
        if (!edge) {
          xmlTextWriterWriteString(w_, x(" "));
          --blanks;
        }
        if (blanks > 0) {
          startElement("text:s");
          if (blanks > 1) attribute("text:c", std::to_string(blanks).c_str());
          endElement();
        }
        i = j;
        continue;
      }
      while (j < text.size() && text[j] != ' ') ++j;
      run.assign(text.substr(i, j - i));
      xmlTextWriterWriteString(w_, x(run.c_str()));
      i = j;
    }
    endElement();
  }

  void textCell(std::string_view utf8) {
    startElement("table:table-cell");
    if (!utf8.empty()) {
      attribute("office:value-type", "string");
      paragraph(utf8);
    }
    endElement();
  }

  // Writes the next rows; false when the register could not be read.
  bool more() {
    char code[4];
    for (int k = 0; k < 64 && next_ > 0; ++k) {
      const auto* r = static_cast<const typename Info::Record*>(snap_.record(--next_));
      if (r == nullptr) {
        readFailed_ = true;
        errno_ = errno;
        return false;
      }
      startElement("table:table-row");
      for (const Column& c : cols_) {
        if (c.date) {
          Day d;
          startElement("table:table-cell");
          if (dayOf(rules::textOf(*c.field, r), d)) {
            char iso[40], shown[40];
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", d.year, d.month, d.day);
            std::snprintf(shown, sizeof shown, "%02d/%02d/%04d", d.day, d.month, d.year);
            attribute("table:style-name", "date");
            attribute("office:value-type", "date");
            attribute("office:date-value", iso);
            xmlTextWriterWriteElement(w_, x("text:p"), x(shown));
          }
          endElement();
        } else if (c.field->kind != rules::Kind::kChoice) {
          textCell(cellUtf8(rules::textOf(*c.field, r)));
        } else if (c.label) {
          textCell(choiceLabel(*c.field, rules::choiceOf(*c.field, r)));
        } else {
          *putNumber(code, rules::choiceOf(*c.field, r)) = '\0';
          textCell(code);
        }
      }
      endElement();
    }
    if (next_ == 0) {
      xmlTextWriterEndDocument(w_);  // closes every element still open
      finished_ = true;
    }
    return xmlTextWriterFlush(w_) >= 0;
  }

  const Info& info_;
  store::RegisterSnapshot& snap_;
  const ExportRequest& req_;
  const std::vector<Column> cols_;
  XmlSink sink_;
  std::size_t taken_ = 0;
  xmlTextWriterPtr w_ = nullptr;
  std::size_t next_ = 0;
  bool finished_ = false;
  bool readFailed_ = false;
  int errno_ = 0;
};

std::string manifestXml() {
  XmlSink sink;
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(XmlSink::write, XmlSink::close, &sink, nullptr);
  xmlTextWriterPtr w = xmlNewTextWriter(out);
  xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr);
  xmlTextWriterStartElement(w, x("manifest:manifest"));
  xmlTextWriterWriteAttribute(w, x("xmlns:manifest"),
                              x("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
  xmlTextWriterWriteAttribute(w, x("manifest:version"), x("1.2"));
  auto entry = [&](const char* path, const char* type) {
    xmlTextWriterStartElement(w, x("manifest:file-entry"));
    xmlTextWriterWriteAttribute(w, x("manifest:full-path"), x(path));
    if (path[0] == '/') xmlTextWriterWriteAttribute(w, x("manifest:version"), x("1.2"));
    xmlTextWriterWriteAttribute(w, x("manifest:media-type"), x(type));
    xmlTextWriterEndElement(w);
  };
  entry("/", kOdsMimeType);
  entry("content.xml", "text/xml");
  xmlTextWriterEndDocument(w);
  xmlFreeTextWriter(w);
  return sink.bytes;
}

// Writes the spreadsheet to path; false with the reason in `why`.
template <typename Info>
bool writeOds(const Info& info, store::RegisterSnapshot& snap, const std::string& path,
              const ExportRequest& req, std::string& why) {
  int zerr = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (z == nullptr) {
    zip_error_t e;
    zip_error_init_with_code(&e, zerr);
    why = zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  // The media type first and stored, as readers of the format look for it.
  static const std::string mime = kOdsMimeType;
  const std::string manifest = manifestXml();
  OdsContent<Info> content(info, snap, req);
  bool ok = true;
  zip_source_t* s = zip_source_buffer(z, mime.data(), mime.size(), 0);
  zip_int64_t at = s == nullptr ? -1 : zip_file_add(z, "mimetype", s, ZIP_FL_ENC_UTF_8);
  if (at < 0) {
    zip_source_free(s);
    ok = false;
  } else {
    zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  s = ok ? zip_source_buffer(z, manifest.data(), manifest.size(), 0) : nullptr;
  if (ok && (s == nullptr || zip_file_add(z, "META-INF/manifest.xml", s, ZIP_FL_ENC_UTF_8) < 0)) {
    zip_source_free(s);
    ok = false;
  }
  s = ok ? zip_source_function(z, &OdsContent<Info>::callback, &content) : nullptr;
  at = ok && s != nullptr ? zip_file_add(z, "content.xml", s, ZIP_FL_ENC_UTF_8) : -1;
  if (ok && at < 0) {
    zip_source_free(s);
    ok = false;
  }
  // The sheet's markup repeats itself: the fastest deflate level still takes
  // it to a fortieth, in half the default level's time.
  if (ok) zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 1);
  if (ok && zip_close(z) == 0) return true;
  why = content.readFailed() ? format(tr("cannot read %s"), info.fileName)
                             : std::string(zip_strerror(z));
  zip_discard(z);
  ::unlink(path.c_str());
  return false;
}

// --- Writing -----------------------------------------------------------------

// Copies a file to standard output.
bool copyToStdout(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char buf[1 << 16];
  bool ok = true;
  for (std::size_t n; ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
    ok = std::fwrite(buf, 1, n, stdout) == n;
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

// A spreadsheet is written to a file; for standard output, to a temporary
// one that is then copied out.
template <typename Info>
int exportSpreadsheet(const Info& info, store::RegisterSnapshot& snap, const ExportRequest& req) {
  std::string path = req.outputFile;
  const bool temporary = path.empty();
  if (temporary) {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvi-export-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
      say(format(tr("orvi: cannot make a temporary file: %s"), std::strerror(errno)));
      return 1;
    }
    ::close(fd);
  }
  // Made with its mode before the spreadsheet library writes it; the ODS
  // library writes a new file and renames it over, which then gets that mode.
  mode_t mode = 0;
  if (!temporary) {
    int fd = openOutput(path);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      say(format(tr("orvi: cannot write %s: %s"), path, std::strerror(errno)));
      if (fd >= 0) ::close(fd);
      return 1;
    }
    mode = st.st_mode & 07777;
    ::close(fd);
  }
  std::string why;
  bool written = false;
  if (req.format == Format::kXlsx) {
    bool readFailed = false;
    lxw_error err = writeXlsx(info, snap, path, req, readFailed);
    written = err == LXW_NO_ERROR && !readFailed;
    if (!written) {
      why = readFailed ? format(tr("cannot read %s"), info.fileName) : lxw_strerror(err);
    }
  } else {
    written = writeOds(info, snap, path, req, why);
    if (written && !temporary) ::chmod(path.c_str(), mode);
  }
  bool copied = written && (!temporary || copyToStdout(path));
  const int copyErr = errno;
  if (temporary || !written) ::unlink(path.c_str());
  if (written && !copied && copyErr == EPIPE) endOnClosedPipe();
  if (!copied) {
    if (written) why = std::strerror(copyErr);
    const std::string what = temporary ? std::string(tr("the spreadsheet")) : path;
    say(format(tr("orvi: cannot write %s: %s"), what, why));
    return 1;
  }
  return 0;
}

template <typename Info>
int exportWith(const Info& info, const ExportRequest& req) {
  store::RegisterSnapshot snap;
  std::string error, note;
  if (!snap.open(req.dataDir, info.fileName, info.journalNumber, sizeof(typename Info::Record),
                 &store::sameKeyOf<typename Info::Record>, error, note)) {
    say(error);
    return 1;
  }
  if (!note.empty()) say(note);

  if (req.format != Format::kCsv) return exportSpreadsheet(info, snap, req);

  std::FILE* out = stdout;
  if (!req.outputFile.empty()) {
    int fd = openOutput(req.outputFile);
    out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (out == nullptr && fd >= 0) ::close(fd);
  }
  if (out == nullptr) {
    say(format(tr("orvi: cannot write %s: %s"), req.outputFile, std::strerror(errno)));
    return 1;
  }
  std::string problem;
  CsvResult result = writeCsv(info, snap, out, req, problem);
  int err = errno;
  bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
  if (result == CsvResult::kDone && !closed) {
    result = CsvResult::kWriteFailed;
    err = errno;
  }
  if (result == CsvResult::kDone) return 0;
  if (!req.outputFile.empty()) ::unlink(req.outputFile.c_str());
  if (result == CsvResult::kWriteFailed && problem.empty() && err == EPIPE) endOnClosedPipe();
  if (problem.empty()) {
    const std::string what =
        req.outputFile.empty() ? std::string(tr("the output")) : req.outputFile;
    problem = format(tr("orvi: cannot write %s: %s"), what, std::strerror(err));
  }
  say(problem);
  return 1;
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
  return withRegister(request.reg, [&](const auto& info) { return exportWith(info, request); });
}

}  // namespace exchange
