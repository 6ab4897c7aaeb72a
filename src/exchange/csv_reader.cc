// The CSV reader: a state machine over blocks of the file, one table lookup
// a byte, each cell decoded into the row's buffer as it is scanned.
#include "exchange/csv_reader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "store/i18n.h"

namespace exchange {

namespace {

constexpr std::size_t kBlock = std::size_t{256} << 10;
// No register's row comes near these; a longer row is refused whole
// without keeping it.
constexpr std::size_t kMaxRowBytes = std::size_t{64} << 10;
constexpr std::size_t kMaxCells = 1024;

std::string format(const char* f, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}

// Reads until n bytes or the end; -1 on an error.
long readFull(std::FILE* f, unsigned char* p, std::size_t n) {
  std::size_t got = std::fread(p, 1, n, f);
  return std::ferror(f) ? -1 : static_cast<long>(got);
}

// The separator of the header line: the most frequent of ",", ";" and tab
// outside quotes; "," when there is none.
char findSeparator(const unsigned char* p, const unsigned char* end) {
  std::size_t comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (; p < end; ++p) {
    unsigned char c = *p;
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    comma += c == ',';
    semicolon += c == ';';
    tab += c == '\t';
  }
  if (semicolon > comma && semicolon >= tab) return ';';
  if (tab > comma && tab > semicolon) return '\t';
  return ',';
}

}  // namespace

std::string separatorName(char separator) {
  if (separator == '\t') return i18n::tr("tab");
  const char quoted[] = {'"', separator, '"', '\0'};
  return quoted;
}

// The state of a parse, kept from one block to the next.
class CsvReader::Parser {
 public:
  Parser(RowSink& sink, char separator, const Cp437Decoder& decoder, unsigned firstLine)
      : sink_(sink), decoder_(decoder), line_(firstLine) {
    cls_.fill(kPlain);
    for (int b = 0x80; b < 0x100; ++b) cls_[b] = kHigh;
    cls_['"'] = kQuote;
    cls_['\r'] = kCr;
    cls_['\n'] = kLf;
    cls_[static_cast<unsigned char>(separator)] = kSep;
    row_.cells.resize(64);
  }

  void feed(const unsigned char* p, const unsigned char* end) {
    // Each byte read gives at most one byte of text.
    std::size_t need = used_ + static_cast<std::size_t>(end - p) + 8;
    if (row_.bytes.size() < need) row_.bytes.resize(need);
    char* const base = row_.bytes.data();
    char* o = base + used_;
    while (p < end) {
      switch (state_) {
        case kRowStart: {
          unsigned char c = *p;
          if (c == '\n') {
            if (!lastCr_) ++line_;
            lastCr_ = false;
            ++p;
            continue;
          }
          if (c == '\r') {
            ++line_;
            lastCr_ = true;
            ++p;
            continue;
          }
          lastCr_ = false;
          row_.line = line_;
          row_.count = 0;
          row_.oversized = false;
          row_.faulty = false;
          o = base;
          state_ = kCellStart;
          [[fallthrough]];
        }
        case kCellStart:
          cellBegin_ = static_cast<std::size_t>(o - base);
          bad_ = 0;
          if (*p == '"') {
            ++p;
            state_ = kQuoted;
            continue;
          }
          state_ = kUnquoted;
          [[fallthrough]];
        case kUnquoted:
          while (p < end) {
            unsigned char c = *p;
            switch (cls_[c]) {
              case kPlain:
              case kQuote:  // a quote inside a cell that did not open with one is itself
                *o++ = static_cast<char>(c);
                ++p;
                continue;
              case kHigh:
                p += decoder_.decodeHigh(p, end, o, bad_);
                continue;
              case kSep:
                endCell(base, o);
                ++p;
                state_ = kCellStart;
                break;
              default:  // CR or LF
                endLine(o, base, c);
                ++p;
                break;
            }
            break;
          }
          continue;
        case kQuoted:
          while (p < end) {
            unsigned char c = *p;
            switch (cls_[c]) {
              case kHigh:
                p += decoder_.decodeHigh(p, end, o, bad_);
                continue;
              case kQuote:
                ++p;
                state_ = kQuoteSeen;
                break;
              case kCr:
                ++line_;
                *o++ = static_cast<char>(c);
                ++p;
                continue;
              case kLf:
                // The LF of a CR LF ends no further line.
                if (static_cast<std::size_t>(o - base) == cellBegin_ || o[-1] != '\r') ++line_;
                *o++ = static_cast<char>(c);
                ++p;
                continue;
              default:
                *o++ = static_cast<char>(c);
                ++p;
                continue;
            }
            break;
          }
          continue;
        case kQuoteSeen: {
          unsigned char c = *p;
          switch (cls_[c]) {
            case kQuote:  // a doubled quote is one quote of the text
              *o++ = '"';
              ++p;
              state_ = kQuoted;
              continue;
            case kSep:
              endCell(base, o);
              ++p;
              state_ = kCellStart;
              continue;
            case kCr:
            case kLf:
              endLine(o, base, c);
              ++p;
              continue;
            default:
              if (!row_.faulty) {
                sink_.problem(std::to_string(row_.line),
                              i18n::tr("a quoted cell goes on after its closing quote (a quote "
                                       "inside quotes is written twice)"));
                row_.faulty = true;
              }
              state_ = kUnquoted;
              continue;
          }
        }
      }
    }
    used_ = static_cast<std::size_t>(o - base);
    if (state_ != kRowStart && used_ > kMaxRowBytes) {
      // Nothing of an overlong row is kept; it is refused when it ends.
      row_.oversized = true;
      for (std::size_t i = 0; i < row_.count; ++i) row_.cells[i] = Cell{};
      used_ = 0;
      cellBegin_ = 0;
    }
  }

  // The end of the file.
  void finish() {
    char* const base = row_.bytes.data();
    char* o = base + used_;
    switch (state_) {
      case kRowStart:
        return;
      case kQuoted:
        sink_.problem(std::to_string(row_.line),
                      i18n::tr("a quoted cell is not closed: its closing quote is missing"));
        row_.faulty = true;
        [[fallthrough]];
      default:
        endCell(base, o);
        endRow(o, base);
    }
    state_ = kRowStart;
  }

 private:
  enum Class : uint8_t { kPlain, kHigh, kQuote, kSep, kCr, kLf };
  enum State : uint8_t { kRowStart, kCellStart, kUnquoted, kQuoted, kQuoteSeen };

  void endCell(char* base, char* o) {
    if (row_.count == kMaxCells) {
      row_.oversized = true;
      return;
    }
    if (row_.count == row_.cells.size()) row_.cells.resize(row_.cells.size() * 2);
    auto begin = static_cast<uint32_t>(cellBegin_);
    row_.cells[row_.count++] = Cell{begin, static_cast<uint32_t>((o - base) - begin), bad_};
  }
  void endRow(char*& o, char* base) {
    bool blank = !row_.oversized && !row_.faulty;
    for (std::size_t i = 0; blank && i < row_.count; ++i) blank = row_.cells[i].size == 0;
    if (!blank) {
      if (row_.oversized && !row_.faulty) {
        sink_.problem(std::to_string(row_.line),
                      format(i18n::tr("the row is longer than any register's row (more than %zu "
                                      "bytes or %zu cells)"),
                             kMaxRowBytes, kMaxCells));
        row_.faulty = true;
      }
      sink_.row(row_);
    }
    o = base;
  }
  // The CR or LF `c` after a cell: the row ends, the next line starts.
  void endLine(char*& o, char* base, unsigned char c) {
    endCell(base, o);
    endRow(o, base);
    ++line_;
    lastCr_ = c == '\r';
    state_ = kRowStart;
  }

  RowSink& sink_;
  const Cp437Decoder& decoder_;
  std::array<Class, 256> cls_;
  Row row_;
  State state_ = kRowStart;
  std::size_t used_ = 0;       // bytes of the row so far
  std::size_t cellBegin_ = 0;  // where the cell being read begins
  char32_t bad_ = 0;
  unsigned line_;
  bool lastCr_ = false;  // the last line end was a CR (an LF after it ends nothing)
};

bool CsvReader::read(RowSink& sink) {
  auto cannot = [&] {
    std::fprintf(stderr, i18n::tr("orvi: cannot read %s: %s\n"), path_.c_str(),
                 std::strerror(errno));
    return false;
  };
  // Whole blocks through the C library's reads: no OS call of our own.
  std::FILE* f = file_.get();
  std::vector<unsigned char> buf(kBlock);
  std::memcpy(buf.data(), read_.data(), read_.size());
  long rest = readFull(f, buf.data() + read_.size(), kBlock - read_.size());
  if (rest < 0) return cannot();
  const long first = static_cast<long>(read_.size()) + rest;
  const unsigned char* p = buf.data();
  const unsigned char* end = p + first;
  if (end - p >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
    std::fprintf(stderr,
                 i18n::tr("orvi: %s is UTF-16 text, which the import does not read; save it as "
                          "CSV in UTF-8 or Windows-1252\n"),
                 path_.c_str());
    return false;
  }
  bom_ = end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0;
  if (bom_) p += 3;
  // Excel may open the file with a line "sep=;" naming the separator.
  unsigned firstLine = 1;
  std::optional<char> hinted;
  if (end - p >= 5 && std::memcmp(p, "sep=", 4) == 0 &&
      (end - p == 5 || p[5] == '\r' || p[5] == '\n')) {
    hinted = static_cast<char>(p[4]);
    p += 5;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
    firstLine = 2;
  }
  separator_ = givenSeparator_ ? *givenSeparator_ : hinted ? *hinted : findSeparator(p, end);
  if (givenEncoding_) {
    decoder_.encoding = *givenEncoding_;
  } else if (bom_) {
    decoder_.encoding = Encoding::kUtf8;
  } else {
    // The whole file is looked at: one Windows-1252 letter anywhere makes it
    // Windows-1252.
    // (A file that cannot seek back, a pipe, is judged by its first block.)
    Utf8Check check;
    check.feed(p, static_cast<std::size_t>(end - p));
    if (!check.failed() && static_cast<std::size_t>(first) == kBlock &&
        std::fseek(f, 0, SEEK_CUR) == 0) {
      std::vector<unsigned char> more(kBlock);
      for (long n; !check.failed() && (n = readFull(f, more.data(), more.size())) != 0;) {
        if (n < 0) return cannot();
        check.feed(more.data(), static_cast<std::size_t>(n));
      }
      if (std::fseek(f, rest, SEEK_SET) != 0) return cannot();
    }
    decoder_.encoding = check.failed() ? Encoding::kWindows1252 : Encoding::kUtf8;
  }

  Parser parser(sink, separator_, decoder_, firstLine);
  const bool utf8 = decoder_.encoding == Encoding::kUtf8;
  // A UTF-8 character cut by the block's end waits for the next block.
  std::size_t kept = 0;
  for (;;) {
    bool last = static_cast<std::size_t>(end - buf.data()) < kBlock;
    std::size_t tail = last || !utf8 ? 0 : openUtf8Tail(p, end);
    parser.feed(p, end - tail);
    if (last) break;
    std::memmove(buf.data(), end - tail, tail);
    kept = tail;
    long n = readFull(f, buf.data() + kept, kBlock - kept);
    if (n < 0) return cannot();
    p = buf.data();
    end = p + kept + n;
  }
  parser.finish();
  return true;
}

std::string CsvReader::where(const Row& row, std::size_t) const {
  return std::to_string(row.line);
}

std::string CsvReader::notEncoded() const {
  if (decoder_.encoding == Encoding::kUtf8 && !givenEncoding_ && !bom_) {
    // Only a pipe's first block was looked at.
    return i18n::tr("not UTF-8 text (--encoding windows-1252 reads the file as Windows-1252)");
  }
  return format(i18n::tr("not %s text"), exchange::encodingName(decoder_.encoding));
}

std::string CsvReader::alsoAt(unsigned line) const {
  return format(i18n::tr("also on line %u"), line);
}

std::string CsvReader::howRead() const {
  const char* enc = bom_ && decoder_.encoding == Encoding::kUtf8
                        ? i18n::tr("UTF-8 with a byte-order mark")
                        : exchange::encodingName(decoder_.encoding);
  return format(givenSeparator_ || givenEncoding_
                    ? i18n::tr("read as CSV with %s between cells, in %s (as given)")
                    : i18n::tr("read as CSV with %s between cells, in %s (found from the file)"),
                separatorName(separator_).c_str(), enc);
}

}  // namespace exchange
