// The workbook readers: each zip part through libzip's stream straight into
// libxml2's pull reader, so that a sheet is never held whole. XLSX: the
// workbook names the sheets and their parts, shared strings and number
// formats (which cells are dates) come first. ODS: content.xml's tables,
// with their repeated rows and cells.
#include "exchange/sheet_reader.h"

#include <libxml/xmlreader.h>
#include <zip.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "exchange/csv_reader.h"
#include "store/i18n.h"

namespace exchange {

namespace {

using i18n::tr;

// Columns 0 to 1023 (A to AMJ) are kept; a value beyond them marks its row as oversized instead of
// growing it without bound.
constexpr std::size_t kMaxCells = 1024;

// Takes what printf takes, so a std::string must be passed as c_str(). A result longer than 1023
// bytes is cut.
std::string format(const char* f, auto... args) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}

// A part of the zip as libxml2's input.
class ZipXml {
 public:
  // May leave the object without a reader when the part is missing or cannot be opened: ask ok()
  // before any other call. libxml2 keeps this as the context of its callbacks, so the object must
  // stay where it is.
  ZipXml(zip_t* zip, const char* name) {
    file_ = zip_fopen(zip, name, 0);
    if (file_ == nullptr) return;
    // No network access for what the XML refers to, and CDATA sections come as plain text nodes.
    reader_ = xmlReaderForIO(readPart, nullptr, this, name, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_COMPACT);
    if (reader_ != nullptr) xmlTextReaderSetErrorHandler(reader_, onError, this);
  }
  // The reader goes first because it draws on file_. It was given no close callback, so the zip
  // part has to be closed here.
  ~ZipXml() {
    if (reader_ != nullptr) xmlFreeTextReader(reader_);
    if (file_ != nullptr) zip_fclose(file_);
  }
  ZipXml(const ZipXml&) = delete;
  ZipXml& operator=(const ZipXml&) = delete;

  bool ok() const { return reader_ != nullptr; }
  xmlTextReaderPtr reader() const { return reader_; }
  const std::string& error() const { return error_; }

  // The next node: 1, 0 at the end, -1 on malformed XML (error() says why).
  int next() {
    // After skip() the reader already stands on the following node; reading again would lose it.
    if (held_) {
      held_ = false;
      return 1;
    }
    if (atEnd_) return 0;
    int r = xmlTextReaderRead(reader_);
    // Only when onError has not left a more exact message, one with the line and the parser's
    // reason.
    if (r < 0 && error_.empty()) error_ = tr("not well-formed XML");
    return r;
  }

  int type() const { return xmlTextReaderNodeType(reader_); }
  bool empty() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }
  // Compares without the namespace prefix, so "table:table" is "table". It works on whatever node
  // the reader is on, an attribute included, which attr() relies on.
  bool is(const char* local) const {
    const xmlChar* n = xmlTextReaderConstLocalName(reader_);
    return n != nullptr && std::strcmp(reinterpret_cast<const char*>(n), local) == 0;
  }
  bool start(const char* local) const { return type() == XML_READER_TYPE_ELEMENT && is(local); }
  // libxml2 gives no end node for an element written as <c/>, so that single node counts as its
  // end too. start() and end() can therefore both hold for one node, and callers test start first.
  bool end(const char* local) const {
    return (type() == XML_READER_TYPE_END_ELEMENT ||
            (type() == XML_READER_TYPE_ELEMENT && empty())) &&
           is(local);
  }
  bool text() const {
    int t = type();
    return t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
           t == XML_READER_TYPE_CDATA;
  }
  // The view points into the reader and holds only until the next read, so callers append it to a
  // string of their own.
  std::string_view value() const {
    const xmlChar* v = xmlTextReaderConstValue(reader_);
    return v == nullptr ? std::string_view() : reinterpret_cast<const char*>(v);
  }
  // An attribute by its local name, whatever its namespace prefix.
  std::string attr(const char* local) const {
    std::string out;
    // A missing attribute gives an empty string, the same as one that is present but empty.
    if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return out;
    do {
      if (is(local)) {
        out = value();
        break;
      }
    } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
    // Back to the element itself: left on an attribute, type() and is() would answer for the
    // attribute and the caller's next tests would fail.
    xmlTextReaderMoveToElement(reader_);
    return out;
  }
  // Skips the element the reader is on with all it holds; next() then
  // gives the node after it.
  void skip() {
    // An empty element holds nothing to pass over; the following next() leaves it by itself.
    if (empty()) return;
    int r = xmlTextReaderNext(reader_);
    if (r < 0 && error_.empty()) error_ = tr("not well-formed XML");
    // xmlTextReaderNext has moved on to the node after the element, so next() must hand out that
    // node once before it reads further.
    held_ = r == 1;
    if (r == 0) atEnd_ = true;
  }

 private:
  static int readPart(void* self, char* buf, int len) {
    auto* me = static_cast<ZipXml*>(self);
    zip_int64_t n = zip_fread(me->file_, buf, static_cast<zip_uint64_t>(len));
    // libxml2 expects the number of bytes, 0 at the end of the part and -1 on failure, which is
    // also what stops the parse when the zip data is damaged.
    return n < 0 ? -1 : static_cast<int>(n);
  }
  static void onError(void* self, const char* msg, xmlParserSeverities severity,
                      xmlTextReaderLocatorPtr locator) {
    auto* me = static_cast<ZipXml*>(self);
    // The first error is the one kept, since those after it usually follow from it. Warnings do
    // not count as faults.
    if (severity != XML_PARSER_SEVERITY_ERROR || !me->error_.empty()) return;
    std::string m = msg != nullptr ? msg : "";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    for (char& c : m) c = c == '\n' ? ' ' : c;  // one line, as every message
    me->error_ = format(tr("not well-formed XML (line %d: %s)"),
                        xmlTextReaderLocatorLineNumber(locator), m.c_str());
  }

  zip_file_t* file_ = nullptr;
  xmlTextReaderPtr reader_ = nullptr;
  std::string error_;
  bool held_ = false;   // skip() left the reader on the node next() gives
  bool atEnd_ = false;  // skip() reached the end of the document
};

// The column letters of a 0-based column: 0 A, 25 Z, 26 AA.
std::string columnName(std::size_t c) {
  std::string s;
  // Letters have no zero digit, hence the 1 taken off at each step. Column 27: c starts at 28, 27
  // % 26 gives B, c becomes 1 and gives A, so "AB".
  for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

// A cell reference's column ("B37" gives 1); npos when it has none.
std::size_t columnOf(std::string_view ref) {
  std::size_t c = 0, i = 0;
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
    // "AB12" goes from 1 for A to 1 * 26 + 2 = 28, and 27 is returned. The letters end the
    // reading; the row digits are not looked at.
    c = c * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    // Stops a long run of letters before c can overflow; such a reference counts as having no
    // column.
    if (c > 1u << 20) return std::string::npos;
  }
  return i == 0 ? std::string::npos : c - 1;
}

bool parseNumber(std::string_view s, double& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars takes neither leading blanks nor a plus sign, so both are removed first. It does
  // not depend on the locale: the decimal sign is a point.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be a number, so "12a" is refused. from_chars also reads "inf" and "nan",
  // which the last test turns away.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The day (from 1970-01-01) as its civil date (the proleptic Gregorian
// calendar's days-to-date conversion).
void civil(long long z, int& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01 instead. With years that begin in March the leap day is the last of its
  // year, and the month lengths follow one formula.
  z += 719468;
  // An era is 400 years, 146097 days. The division must round down for days before the start too,
  // or doe would come out negative.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // For day 0: z is 719468, era 4, doe 135080, yoe 369, so the March year is 1969.
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March. Day 0 has doy 306 and mp 10, which is January, day 1; January and
  // February belong to the next civil year, so y becomes 1970.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

std::string ddmmyy(int y, unsigned m, unsigned d) {
  char buf[16];
  // Two digits for the year, whatever the century: 1998 gives 98. Adding 100 keeps the remainder
  // from being negative for years before 0.
  std::snprintf(buf, sizeof buf, "%02u/%02u/%02d", d, m, ((y % 100) + 100) % 100);
  return buf;
}

// Adds a cell (UTF-8 text) to a row at column `col`, empty cells between.
class RowBuilder {
 public:
  explicit RowBuilder(Row& row) : row_(row) {}
  // Must be called before the first put() of a row. The vectors keep their size from row to row,
  // so count and used_, not the vectors' sizes, tell what belongs to this one.
  void begin(unsigned number) {
    row_.line = number;
    row_.count = 0;
    used_ = 0;
    row_.oversized = false;
    row_.faulty = false;
    any_ = false;
  }
  void put(std::size_t col, std::string_view utf8) {
    // An empty cell leaves no trace until a later value fills the gap before it, so blanks after
    // the last value do not lengthen the row.
    if (utf8.empty()) return;
    if (col >= kMaxCells) {
      row_.oversized = true;
      return;
    }
    // Cells have to come from left to right: a position already passed is taken, even when only a
    // gap filled it.
    if (col < row_.count) return;  // a cell written twice: the first stands
    while (row_.count < col) add(std::string_view(), 0);
    decoded_.clear();
    char32_t bad = decoder_.decode(utf8, decoded_);
    add(decoded_, bad);
    any_ = true;
  }
  // A row whose only values lie beyond the limit has no cells, yet it must reach the sink to be
  // reported.
  bool any() const { return any_ || row_.oversized; }

 private:
  void add(std::string_view cp437, char32_t bad) {
    // Cells hold offsets, not pointers, so enlarging bytes leaves those already added valid.
    // Doubling keeps the resizes few.
    if (row_.bytes.size() < used_ + cp437.size()) row_.bytes.resize((used_ + cp437.size()) * 2);
    if (!cp437.empty()) std::memcpy(row_.bytes.data() + used_, cp437.data(), cp437.size());
    if (row_.count == row_.cells.size()) row_.cells.resize(row_.cells.size() * 2 + 16);
    row_.cells[row_.count++] =
        Cell{static_cast<uint32_t>(used_), static_cast<uint32_t>(cp437.size()), bad};
    used_ += cp437.size();
  }
  Row& row_;
  // Bytes of row_.bytes in use by the current row; what lies after them is left from longer rows.
  std::size_t used_ = 0;
  bool any_ = false;
  Cp437Decoder decoder_;
  std::string decoded_;
};

// What the two workbook readers share: the file, the sheet's name, the
// places of cells and the rows given to the sink.
class SheetSource : public RowSource {
 public:
  SheetSource(std::string path, zip_t* zip, std::string wantedSheet, const char* kind)
      : path_(std::move(path)), zip_(zip), wanted_(std::move(wantedSheet)), kind_(kind) {}
  // The source owns the archive from its construction on. It is only read, so it is discarded and
  // nothing is written back.
  ~SheetSource() override { zip_discard(zip_); }

  std::string where(const Row& row, std::size_t cell) const override {
    // A row without a cell is named by its column A, and a fault found before any row by row 1.
    return quotedSheet() + "!" + columnName(cell == std::string::npos ? 0 : cell) +
           std::to_string(row.line == 0 ? 1 : row.line);
  }
  std::string howRead() const override {
    return format(tr("read as %s, sheet %s"), kind_, quotedSheet().c_str());
  }
  bool escaped() const override { return false; }
  bool ragged() const override { return true; }
  std::string notEncoded() const override { return tr("not UTF-8 text"); }
  std::string alsoAt(unsigned line) const override { return format(tr("also in row %u"), line); }

 protected:
  // Gives the row to the sink, an overlong one as a fault.
  void give(RowSink& sink) {
    // A repeated ODS row comes here several times with the same row_; faulty stays set, so its
    // overlength is reported once, at the first of its rows.
    if (row_.oversized && !row_.faulty) {
      sink.problem(where(row_, std::string::npos),
                   format(tr("the row has cells beyond column %s, more than any register has"),
                          columnName(kMaxCells - 1).c_str()));
      row_.faulty = true;
    }
    sink.row(row_);
  }
  // The sheet's name as a cell reference writes it, quoted where it must be.
  std::string quotedSheet() const {
    // "Hoja1" stands as it is and "Hoja 1" becomes 'Hoja 1'. An empty name is quoted too, so that
    // the exclamation mark has something before it.
    bool plain = !sheet_.empty();
    for (char c : sheet_)
      plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return plain ? sheet_ : "'" + sheet_ + "'";
  }
  // A fault of the workbook as a whole.
  bool fail(const std::string& why) {
    // Prints the message itself and returns false, so that a caller can end with return fail(...)
    // and nothing further has to be said.
    std::fprintf(stderr, "orvi: %s: %s\n", path_.c_str(), why.c_str());
    return false;
  }
  bool noSheet(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    if (wanted_.empty()) return fail(tr("the workbook has no sheet"));
    return fail(format(tr("the workbook has no sheet named %s (it has: %s)"), wanted_.c_str(),
                       list.c_str()));
  }

  std::string path_;
  zip_t* zip_;
  std::string wanted_;
  const char* kind_;
  std::string sheet_;  // the sheet being read
  // One buffer for the whole sheet: the sink gets a reference to it, and its contents last only
  // until the next row begins.
  Row row_;
};

// --- XLSX ---------------------------------------------------------------------

class XlsxReader final : public SheetSource {
 public:
  XlsxReader(std::string path, zip_t* zip, std::string sheet)
      : SheetSource(std::move(path), zip, std::move(sheet), "XLSX") {}

  bool read(RowSink& sink) override {
    std::string part;
    // The order matters: the workbook part gives the sheet and the date system, and the cells
    // refer by index to formats and strings, which must be loaded before the first row is read.
    if (!findSheet(part)) return false;
    if (!readStyles() || !readSharedStrings()) return false;
    return readSheet(part, sink);
  }

 private:
  bool partFault(const char* part, const ZipXml& x) {
    return fail(format("%s: %s", part, x.error().c_str()));
  }

  // Goes from the sheet's name to its relationship id in the workbook part, then from that id to
  // the part's path in the relationships.
  bool findSheet(std::string& part) {
    std::vector<std::string> names;
    std::string rid;
    {
      ZipXml x(zip_, "xl/workbook.xml");
      if (!x.ok()) return fail(tr("an XLSX workbook without xl/workbook.xml"));
      int r;
      while ((r = x.next()) == 1) {
        if (x.start("workbookPr"))
          date1904_ = x.attr("date1904") == "1" || x.attr("date1904") == "true";
        if (x.start("sheet")) {
          std::string name = x.attr("name");
          names.push_back(name);
          // With no sheet asked for, the first one is taken. The loop still goes on after a match,
          // and the names gathered serve the message when there is none.
          if (rid.empty() && (wanted_.empty() || name == wanted_)) {
            rid = x.attr("id");
            sheet_ = name;
          }
        }
      }
      if (r < 0) return partFault("xl/workbook.xml", x);
    }
    if (rid.empty()) return noSheet(names);
    ZipXml rels(zip_, "xl/_rels/workbook.xml.rels");
    if (!rels.ok()) return fail(tr("an XLSX workbook without xl/_rels/workbook.xml.rels"));
    int r;
    while ((r = rels.next()) == 1) {
      if (rels.start("Relationship") && rels.attr("Id") == rid) {
        std::string target = rels.attr("Target");
        // A target is relative to the workbook's folder, so "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml". One that begins with a slash counts from the archive's root,
        // and zip names have no leading slash.
        part = target.starts_with("/") ? target.substr(1) : "xl/" + target;
      }
    }
    if (r < 0) return partFault("xl/_rels/workbook.xml.rels", rels);
    if (part.empty()) return fail(format(tr("the part of sheet %s is missing"), sheet_.c_str()));
    return true;
  }

  // Which cell formats show dates: the built-in date formats and the
  // workbook's own formats that have a day or a year in them.
  bool readStyles() {
    // A workbook may do without styles; dateStyle_ then stays empty and no number is taken for a
    // date.
    if (zip_name_locate(zip_, "xl/styles.xml", 0) < 0) return true;
    ZipXml x(zip_, "xl/styles.xml");
    if (!x.ok()) return true;
    std::map<long, bool> customDate;
    bool inXfs = false;
    int r;
    while ((r = x.next()) == 1) {
      if (x.start("numFmt"))
        customDate[std::atol(x.attr("numFmtId").c_str())] = isDateCode(x.attr("formatCode"));
      // Other lists in this part hold xf elements too, but a cell's s attribute is an index into
      // cellXfs, so only those may be counted.
      if (x.start("cellXfs")) inXfs = !x.empty();
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("cellXfs")) inXfs = false;
      if (inXfs && x.start("xf")) {
        long id = std::atol(x.attr("numFmtId").c_str());
        auto it = customDate.find(id);
        // One entry per xf, dates or not, to keep the index right. What the workbook defines for
        // an id goes before the built-in ranges.
        dateStyle_.push_back(it != customDate.end()
                                 ? it->second
                                 : (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                                       (id >= 45 && id <= 47) || (id >= 50 && id <= 58));
      }
    }
    if (r < 0) return partFault("xl/styles.xml", x);
    return true;
  }
  static bool isDateCode(const std::string& code) {
    bool quoted = false, bracket = false;
    for (char c : code) {
      if (c == '"') quoted = !quoted;
      // Quoted text and bracketed parts are not date codes: the d of "dias" in quotes or of [Red]
      // does not count. An m alone does not either, since it may mean minutes: "dd/mm/yyyy" is a
      // date, "mm:ss" is not.
      if (quoted) continue;
      if (c == '[') bracket = true;
      if (c == ']') bracket = false;
      if (!bracket && (c == 'd' || c == 'D' || c == 'y' || c == 'Y')) return true;
    }
    return false;
  }

  bool readSharedStrings() {
    if (zip_name_locate(zip_, "xl/sharedStrings.xml", 0) < 0) return true;
    ZipXml x(zip_, "xl/sharedStrings.xml");
    if (!x.ok()) return true;
    std::string s;
    bool inT = false;
    int phonetic = 0;
    int r;
    while ((r = x.next()) == 1) {
      // A string may be split into runs, each with its own t element; they are joined until the si
      // ends.
      if (x.start("si")) s.clear();
      // Phonetic readings also have t elements, which must stay out of the string. An empty rPh
      // has no end node, so counting it would leave the counter raised for good.
      if (x.start("rPh") && !x.empty()) ++phonetic;
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("rPh")) --phonetic;
      if (x.start("t")) inT = !x.empty();
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("t")) inT = false;
      if (inT && phonetic == 0 && x.text()) s += x.value();
      // An empty <si/> is stored as well: leaving it out would shift the index of every string
      // after it.
      if (x.end("si")) strings_.push_back(s);
    }
    if (r < 0) return partFault("xl/sharedStrings.xml", x);
    return true;
  }

  bool readSheet(const std::string& part, RowSink& sink) {
    if (zip_name_locate(zip_, part.c_str(), 0) < 0) {
      return fail(format(tr("the part %s of sheet %s is missing"), part.c_str(), sheet_.c_str()));
    }
    ZipXml x(zip_, part.c_str());
    if (!x.ok()) return fail(format(tr("cannot read %s"), part.c_str()));
    RowBuilder b(row_);
    unsigned rowNumber = 0;
    bool inRow = false, inCell = false, inValue = false, inInline = false, inT = false;
    std::size_t col = 0, nextCol = 0;
    std::string type, text;
    long style = 0;
    int r;
    while ((r = x.next()) == 1) {
      if (x.start("row")) {
        std::string n = x.attr("r");
        // The r attribute is optional; a row without it follows the one before. Rows left out of
        // the file show as a jump in the number.
        rowNumber = n.empty() ? rowNumber + 1 : static_cast<unsigned>(std::atol(n.c_str()));
        b.begin(rowNumber);
        nextCol = 0;
        inRow = true;
      }
      if (inRow && x.start("c")) {
        std::string ref = x.attr("r");
        col = ref.empty() ? nextCol : columnOf(ref);
        // A reference with no readable column is placed beyond the limit, so a value there makes
        // the row oversized instead of landing in a wrong column.
        if (col == std::string::npos) col = kMaxCells;
        nextCol = col + 1;
        type = x.attr("t");
        style = std::atol(x.attr("s").c_str());
        text.clear();
        inCell = true;
      }
      if (inCell && x.start("v")) inValue = !x.empty();
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("v")) inValue = false;
      if (inCell && x.start("is")) inInline = !x.empty();
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("is")) inInline = false;
      if (inInline && x.start("rPh")) {
        // The continue is needed: the reader is already on the node after the rPh, which next()
        // must hand out before it is tested.
        x.skip();
        continue;
      }
      // An inline string's text is that of its <t> elements (not the blanks
      // a writer may put between them).
      if (inInline && x.start("t")) inT = !x.empty();
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("t")) inT = false;
      // Only the stored value or the inline text is gathered, so a formula's own text, in another
      // element of the cell, is left out.
      if ((inValue || (inInline && inT)) && x.text()) text += x.value();
      // Also true for a cell such as <c r="B2" s="1"/>, which started in this same pass and has no
      // text.
      if (inCell && x.end("c")) {
        inCell = false;
        std::string why;
        std::string value = cellValue(type, style, text, why);
        if (!why.empty()) {
          sink.problem(where(row_, col), why);
          // The fault is reported at its cell and the row marked, so that the import does not
          // check it further. The remaining cells are still read, and their faults reported.
          row_.faulty = true;
        }
        b.put(col, value);
      }
      if (inRow && x.end("row")) {
        inRow = false;
        // Rows that hold only formatting are not passed on; the numbers of the others are
        // unaffected.
        if (b.any()) give(sink);
      }
    }
    if (r < 0) return partFault(part.c_str(), x);
    return true;
  }

  std::string cellValue(const std::string& type, long style, const std::string& text,
                        std::string& why) const {
    if (type == "s") {
      double i;
      // The text is an index into strings_, so with 3 strings only 0 to 2 will do. The test comes
      // before the cast, which would be undefined for a value out of range.
      if (!parseNumber(text, i) || i < 0 || i >= static_cast<double>(strings_.size())) {
        why = tr("a shared string the workbook does not have");
        return {};
      }
      return strings_[static_cast<std::size_t>(i)];
    }
    if (type == "inlineStr" || type == "str" || type == "e" || type == "b") return text;
    if (type == "d") return isoDate(text);
    // From here on the cell is a number, the type when t is missing; text that does not parse as
    // one is given unchanged.
    if (text.empty()) return text;
    double v;
    if (!parseNumber(text, v)) return text;
    // A cell without a style has style 0, the first format. An index the styles do not have means
    // a plain number.
    bool date = style >= 0 && static_cast<std::size_t>(style) < dateStyle_.size() &&
                dateStyle_[static_cast<std::size_t>(style)];
    return date ? serialDate(v, date1904_) : wholeDigits(v);
  }

  bool date1904_ = false;
  std::vector<bool> dateStyle_;  // by cell format index
  std::vector<std::string> strings_;
};

// --- ODS ----------------------------------------------------------------------

class OdsReader final : public SheetSource {
 public:
  OdsReader(std::string path, zip_t* zip, std::string sheet)
      : SheetSource(std::move(path), zip, std::move(sheet), "ODS") {}

  bool read(RowSink& sink) override {
    ZipXml x(zip_, "content.xml");
    if (!x.ok()) return fail(tr("an ODS workbook without content.xml"));
    std::vector<std::string> names;
    RowBuilder b(row_);
    bool inTable = false, done = false;
    unsigned rowNumber = 0, rowRepeat = 1, cellRepeat = 1;
    std::size_t col = 0;
    bool inCell = false;
    int paragraphs = 0, inParagraph = 0;
    std::string valueType, value, text;
    int r;
    // Stops at the end of the wanted table, so the sheets after it are not read.
    while (!done && (r = x.next()) == 1) {
      if (x.start("table")) {
        if (inTable) {  // a table inside a cell is passed over
          x.skip();
          continue;
        }
        std::string name = x.attr("name");
        names.push_back(name);
        if (wanted_.empty() || name == wanted_) {
          sheet_ = name;
          inTable = !x.empty();
          // An empty table has no end node to wait for, so it is finished at once, with no rows.
          done = x.empty();
        } else {
          // Other sheets are passed over whole; their names were kept for the message when the
          // wanted one is not found.
          x.skip();
        }
        continue;
      }
      if (!inTable) continue;
      if (x.type() == XML_READER_TYPE_END_ELEMENT && x.is("table")) {
        done = true;
        continue;
      }
      if (x.start("table-row")) {
        rowRepeat = repeat(x.attr("number-rows-repeated"));
        b.begin(rowNumber + 1);
        col = 0;
      }
      // A covered cell, hidden under a merged one, still takes up its column; without it the cells
      // to its right would move left.
      if (x.start("table-cell") || x.start("covered-table-cell")) {
        cellRepeat = repeat(x.attr("number-columns-repeated"));
        valueType = x.attr("value-type");
        value = valueType == "date" ? x.attr("date-value") : x.attr("value");
        text.clear();
        paragraphs = 0;
        inParagraph = 0;
        inCell = !x.empty();
        // A cell written as a single empty element has no end node, so it is placed now; it may
        // still carry its value in the attributes.
        if (!inCell) {
          putCell(b, col, cellRepeat, valueType, value, text);
          col += cellRepeat;
        }
        continue;
      }
      if (inCell) {
        // A note attached to the cell has paragraphs of its own, which would otherwise be added to
        // the cell's text.
        if (x.start("annotation")) {
          x.skip();
          continue;
        }
        if (x.start("p") || x.start("h")) {
          if (paragraphs++ > 0) text += '\n';
          if (!x.empty()) ++inParagraph;
        }
        if (x.type() == XML_READER_TYPE_END_ELEMENT && (x.is("p") || x.is("h"))) --inParagraph;
        if (x.start("s")) {
          // Runs of blanks are written as an element with a count: c="3" is three blanks, no count
          // is one. The limit keeps a huge count from filling memory.
          std::string c = x.attr("c");
          text.append(c.empty() ? 1 : std::min<std::size_t>(repeat(c), 1024), ' ');
        }
        if (x.start("tab")) text += '\t';
        if (x.start("line-break")) text += '\n';
        if (inParagraph > 0 && x.text()) text += x.value();  // not the blanks between them
        if (x.type() == XML_READER_TYPE_END_ELEMENT &&
            (x.is("table-cell") || x.is("covered-table-cell"))) {
          inCell = false;
          putCell(b, col, cellRepeat, valueType, value, text);
          // The column moves on by the whole repeat even when nothing was put, so that the next
          // cell keeps its place.
          col += cellRepeat;
        }
        continue;
      }
      if (x.end("table-row")) {
        if (b.any()) {
          // A repeated row with values is that many rows.
          for (unsigned i = 0; i < rowRepeat; ++i) {
            // With rowNumber 4 and a repeat of 3, the same cells are given as rows 5, 6 and 7, and
            // rowNumber then becomes 7.
            row_.line = rowNumber + 1 + i;
            give(sink);
          }
        }
        // Outside the test, since blank rows count as well: a long blank stretch, written as one
        // repeated row, must still advance the numbers.
        rowNumber += rowRepeat;
      }
    }
    // Reached without done only when next() ended the loop, so r is set. An r of 0 means the
    // document ended without the wanted table.
    if (!done && r < 0) return fail(format("content.xml: %s", x.error().c_str()));
    if (!done) return noSheet(names);
    return true;
  }

 private:
  static unsigned repeat(const std::string& n) {
    long v = n.empty() ? 1 : std::atol(n.c_str());
    // No count, or one that is not a number, gives 1; large counts are held to 1048576, which
    // keeps the sums of columns and rows small.
    return v < 1 ? 1u : v > (1L << 20) ? (1u << 20) : static_cast<unsigned>(v);
  }
  void putCell(RowBuilder& b, std::size_t col, unsigned count, const std::string& type,
               const std::string& value, const std::string& text) {
    // The text is as the sheet displays it, so for numbers and dates the value attribute takes its
    // place: a cell showing "1,234.00" with value 1234 gives "1234".
    std::string v = text;
    double d;
    if ((type == "float" || type == "percentage" || type == "currency") && parseNumber(value, d)) {
      v = wholeDigits(d);
    } else if (type == "date") {
      v = isoDate(value);
    }
    if (v.empty()) return;
    // Lets one put() through at column kMaxCells, which marks the row oversized, then stops: a
    // value repeated a million times costs no more than that.
    for (unsigned i = 0; i < count && col + i <= kMaxCells; ++i) b.put(col + i, v);
  }
};

}  // namespace

std::string wholeDigits(double value) {
  // Decimals are dropped, not rounded: 12.9 gives "12". A value such as -0.5 truncates to minus
  // zero, which would print as "-0" without the test below.
  double whole = std::trunc(value);
  // The largest double has 309 digits before the point, so any finite value fits without an
  // exponent.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", whole == 0 ? 0.0 : whole);
  return buf;
}

std::string serialDate(double serial, bool date1904) {
  // The fraction is the time of day, which is dropped.
  auto days = static_cast<long long>(std::floor(serial));
  // Day 1 is 1900-01-01 and day 60 the 29 February 1900 that system counts;
  // from day 61 on the days are those from 1899-12-30.
  long long fromEpoch;
  if (date1904) {
    fromEpoch = days - 24107;  // 1904-01-01 is 24107 days before 1970-01-01
  } else {
    if (days == 60) return "29/02/00";
    // Serial 1 gives 2 - 25569 = -25567, which is 1900-01-01; serial 61 gives -25508, 1900-03-01.
    // The extra day below 60 makes up for the 29 February that did not exist.
    fromEpoch = (days < 60 ? days + 1 : days) - 25569;
  }
  int y;
  unsigned m, d;
  civil(fromEpoch, y, m, d);
  return ddmmyy(y, m, d);
}

std::string isoDate(std::string_view iso) {
  int y = 0;
  unsigned m = 0, d = 0;
  // Text not in this form is returned as it came, for the import to judge. Only the first 10
  // characters count: "2001-09-15T00:00:00" gives "15/09/01".
  if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-') return std::string(iso);
  auto num = [&](std::size_t at, std::size_t n, auto& out) {
    auto [p, ec] = std::from_chars(iso.data() + at, iso.data() + at + n, out);
    // All n characters must be digits of the number; a field that from_chars reads only in part,
    // such as "9-", is refused.
    return ec == std::errc() && p == iso.data() + at + n;
  };
  if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d)) return std::string(iso);
  return ddmmyy(y, m, d);
}

std::unique_ptr<RowSource> openRows(const ImportRequest& req, std::string& why) {
  std::FILE* f = std::fopen(req.inputFile.c_str(), "rb");
  if (f == nullptr) {
    why = format(tr("orvi: cannot read %s: %s"), req.inputFile.c_str(), std::strerror(errno));
    return nullptr;
  }
  // Has to come before the first read from f.
  std::setvbuf(f, nullptr, _IONBF, 0);  // the CSV reader reads whole blocks
  char magic[4] = {};
  std::size_t n = std::fread(magic, 1, 4, f);
  // The kind of file is told by its first bytes, not its name: a zip archive begins with these
  // four. A shorter file, an empty one included, is read as CSV.
  if (n < 4 || std::memcmp(magic, "PK\3\4", 4) != 0) {
    if (!req.sheet.empty()) {
      std::fclose(f);
      why = format(tr("orvi: %s is not an XLSX or ODS workbook: --sheet is for workbooks"),
                   req.inputFile.c_str());
      return nullptr;
    }
    // A file that can seek starts again from its first byte; a pipe goes on
    // with the bytes read.
    std::string read(magic, n);
    // When the seek works the four bytes will be read again, so they must not be handed over as
    // well, or the file would begin with them twice.
    if (std::fseek(f, 0, SEEK_SET) == 0) read.clear();
    return std::make_unique<CsvReader>(req.inputFile, f, std::move(read), req.separator,
                                       req.encoding);
  }
  // libzip opens the file itself by name, so this handle is no longer needed.
  std::fclose(f);
  int err = 0;
  zip_t* zip = zip_open(req.inputFile.c_str(), ZIP_RDONLY, &err);
  if (zip == nullptr) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    // The text belongs to ze, so the message is made before zip_error_fini releases it.
    why = format(tr("orvi: cannot read %s: %s"), req.inputFile.c_str(), zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return nullptr;
  }
  // Options that would have no effect are refused, not ignored. From here on each exit either
  // discards the archive or hands it to a reader, whose destructor does.
  if (req.separator || req.encoding) {
    why = format(tr("orvi: %s is a workbook: --separator and --encoding are for CSV files"),
                 req.inputFile.c_str());
    zip_discard(zip);
    return nullptr;
  }
  if (zip_name_locate(zip, "xl/workbook.xml", 0) >= 0) {
    return std::make_unique<XlsxReader>(req.inputFile, zip, req.sheet);
  }
  if (zip_name_locate(zip, "content.xml", 0) >= 0) {
    return std::make_unique<OdsReader>(req.inputFile, zip, req.sheet);
  }
  zip_discard(zip);
  why = format(tr("orvi: %s is a zip archive but neither an XLSX nor an ODS workbook"),
               req.inputFile.c_str());
  return nullptr;
}

}  // namespace exchange
