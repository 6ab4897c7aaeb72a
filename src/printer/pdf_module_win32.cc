// The PDF printer module of the Windows build: writes the PDF itself, with
// the standard Courier font (every PDF reader has it, nothing to embed) in
// the Windows Latin-1 encoding, which holds every letter the registers
// take. Pages, headings and line breaks as the Linux module lays them out.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "printer/page_layout.h"
#include "printer/pdf_module.h"
#include "printer/pdf_printout.h"
#include "printer/write_all.h"

namespace printer {

namespace {

// Builds a whole PDF in memory and hands it to writeAll in one call. orvi_pdf_write calls
// layOutPdf, which turns the lines into one byte a character, has paginate split them into pages,
// collects the PDF objects in a vector and joins them with a table of their byte offsets. An
// object's number is its place in that vector, so the first five must keep their order: the fixed
// references 1 0 R to 5 0 R rely on it.
constexpr double kFontSize = 10;
constexpr double kCharWidth = 6;    // Courier: 600/1000 of the size
constexpr double kLineHeight = 12;  // the size and a fifth
constexpr double kAscent = 8;       // from a line's top to its baseline

// UTF-8 to one byte a character (Latin-1; anything beyond it is '?').
std::string latin1(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    std::size_t len = 1;
    // For example 0xC3 0xB1 gives (3 << 6) | 0x31 = 0xF1, kept as one byte, while a lead byte of
    // 0xC4 gives at least 0x100 and so '?'.
    if (c >= 0xc0 && c < 0xe0 && i + 1 < s.size()) {
      cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
      len = 2;
    } else if (c >= 0xe0 && c < 0xf0) {
      // Longer sequences are not decoded: 0x100 merely selects '?', and len skips the whole
      // sequence so that one character gives one '?'.
      len = 3;
      cp = 0x100;
    } else if (c >= 0xf0) {
      len = 4;
      cp = 0x100;
    }
    out += cp < 0x100 ? static_cast<char>(cp) : '?';
    i += len;
  }
  return out;
}

// A PDF string literal.
std::string literal(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    // Unescaped, a parenthesis or backslash in the text could end the string early or change its
    // meaning.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string num(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", v);
  return s;
}

// Appends one text run to a page's content; y is the baseline, measured up from the page's bottom
// edge, and font must be a name in the page's /Resources.
void text(std::string& out, double x, double y, const std::string& s, const char* font) {
  out += "BT /" + std::string(font) + " " + num(kFontSize) + " Tf " + num(x) + " " + num(y) +
         " Td " + literal(s) + " Tj ET\n";
}

int layOutPdf(int fd, const PdfPrintout& p) {
  const Paper& paper = p.paper;
  const double width = paper.widthPt - kMarginLeft - kMarginRight;
  // Rounded down, so a full row never passes the right margin; it must come out at least 1, since
  // it is a divisor below.
  const std::size_t perLine = static_cast<std::size_t>(width / kCharWidth);
  std::vector<std::string> lines;
  std::vector<double> heights;
  for (const std::string& line : p.lines) {
    std::string l = latin1(line);
    lines.push_back(l);
    // Rounds up: with 80 to a row, 80 characters take 1 row and 81 take 2. An empty line would
    // come out as 0, so it is given a row of its own.
    std::size_t rows = l.empty() ? 1 : (l.size() + perLine - 1) / perLine;
    heights.push_back(kLineHeight * static_cast<double>(rows));
  }
  const double bodyHeight = paper.heightPt - kMarginTop - kBodyTop - kMarginBottom;
  const std::vector<PageSpan> pages = paginate(lines, heights, bodyHeight);

  std::vector<std::string> objects;  // object n+1 is objects[n]
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // the page tree, once the pages are numbered
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
  std::string title = upper(p.registerName) + " " + headingDate(p.time);
  std::string created = "D:" + std::to_string(p.time.year) + twoDigits(p.time.month) +
                        twoDigits(p.time.day) + twoDigits(p.time.hour) + twoDigits(p.time.minute) +
                        twoDigits(p.time.second);
  objects.push_back("<< /Title " + literal(latin1(title)) + " /Creator (orvi) /CreationDate " +
                    literal(created) + " >>");
  std::string kids;
  // Layout measures y down from the top edge, PDF up from the bottom: on A4, 100 becomes 741.89.
  auto top = [&](double y) { return paper.heightPt - y; };
  for (std::size_t n = 0; n < pages.size(); ++n) {
    std::string content;
    std::string left = latin1(upper(p.registerName)) + "   " + headingDate(p.time);
    text(content, kMarginLeft, top(kMarginTop + kAscent), left, "F2");
    // Plain ASCII, so its size gives its width for right alignment: "Pagina 1 de 3" is 13
    // characters, 78 points.
    std::string right = "Pagina " + std::to_string(n + 1) + " de " + std::to_string(pages.size());
    text(content, paper.widthPt - kMarginRight - kCharWidth * static_cast<double>(right.size()),
         top(kMarginTop + kAscent), right, "F2");
    content += "0.5 w " + num(kMarginLeft) + " " + num(top(kMarginTop + kHeadingRule)) + " m " +
               num(paper.widthPt - kMarginRight) + " " + num(top(kMarginTop + kHeadingRule)) +
               " l S\n";
    double y = kMarginTop + kBodyTop;
    for (std::size_t i = pages[n].begin; i < pages[n].end; ++i) {
      const std::string& l = lines[i];
      // Cuts the line into the rows counted in heights; an empty line draws nothing but still
      // moves y down.
      for (std::size_t at = 0; at < l.size(); at += perLine) {
        text(content, kMarginLeft,
             top(y + kAscent + kLineHeight * static_cast<double>(at / perLine)),
             l.substr(at, perLine), "F1");
      }
      y += heights[i];
    }
    // Taken before the push, so it is the number the object is about to get: 6 for the first
    // page's content, 7 for the page itself.
    std::size_t contentId = objects.size() + 1;
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
    std::size_t pageId = objects.size() + 1;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(paper.widthPt) + " " +
                      num(paper.heightPt) + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> " +
                      "/Contents " + std::to_string(contentId) + " 0 R >>");
    kids += std::to_string(pageId) + " 0 R ";
  }
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Must be noted before the object is appended, as the table points at its first byte.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  // One more than the objects, because entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    char entry[24];
    // Each entry must be exactly 20 bytes, the blank before the line end included, because readers
    // find entries by multiplying.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return writeAll(fd, pdf.data(), pdf.size());
}

}  // namespace
}  // namespace printer

// C linkage keeps the name unmangled, so it can be looked up as kPdfModuleEntry; printout must not
// be null.
extern "C" __declspec(dllexport) int orvi_pdf_write(int fd, const printer::PdfPrintout* printout) {
  return printer::layOutPdf(fd, *printout);
}
