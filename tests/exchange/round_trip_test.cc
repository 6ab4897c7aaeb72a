// Every export format and option, for all four registers, read back cell by
// cell by an independent reader (Python's csv, zipfile and XML modules) and
// compared field by field with the stored records; and the CSV forms the
// import reads, imported back into an empty directory record for record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "exchange/columns.h"
#include "exchange/formula_escape.h"
#include "exchange/register_table.h"
#include "platform/cp437.h"
#include "support/e2e_registers.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::orvi;

// Reads an export back: one line per row, each cell as hex, blank-separated.
// CSV through the csv module in the encoding and with the separator asked
// for, the byte-order mark and the spreadsheet escape taken off; XLSX's
// inline strings and numbers; ODS's paragraphs with their text:s blanks and
// its date values.
const char* const kReader = R"PY(
import csv, io, re, sys, zipfile
import xml.etree.ElementTree as ET
path, kind, sep, enc = sys.argv[1:5]
rows = []
def needs(t):
    i = 0
    while i < len(t) and t[i] == "'": i += 1
    while i < len(t) and t[i] in "\t\r": i += 1
    return i < len(t) and t[i] in "=+-@"
def unescape(c):
    return c[1:] if c.startswith("'") and needs(c[1:]) else c
if kind == "csv":
    data = open(path, "rb").read()
    bom = data.startswith(b"\xef\xbb\xbf")
    text = data[3 if bom else 0:].decode(enc)
    print("BOM" if bom else "NOBOM")
    for r in csv.reader(io.StringIO(text, newline=""), delimiter=sep):
        rows.append([unescape(c) for c in r])
elif kind == "xlsx":
    print("NOBOM")
    z = zipfile.ZipFile(path)
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    root = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    def col(ref):
        n = 0
        for ch in re.match(r"[A-Z]+", ref).group(0): n = n * 26 + ord(ch) - 64
        return n - 1
    for row in root.iter("{%s}row" % ns["m"]):
        cells = {}
        for c in row.findall("m:c", ns):
            t = c.find("m:is/m:t", ns)
            v = c.find("m:v", ns)
            cells[col(c.get("r"))] = t.text or "" if t is not None else ("#" + v.text if v is not None else "")
        rows.append([cells.get(i, "") for i in range(max(cells) + 1 if cells else 0)])
else:
    print("NOBOM")
    z = zipfile.ZipFile(path)
    T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
    X = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
    O = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    root = ET.fromstring(z.read("content.xml"))
    def para(p):
        out = p.text or ""
        for ch in p:
            if ch.tag == "{%s}s" % X: out += " " * int(ch.get("{%s}c" % X, "1"))
            out += ch.tail or ""
        return out
    for row in root.iter("{%s}table-row" % T):
        r = []
        for c in row.findall("{%s}table-cell" % T):
            if c.get("{%s}value-type" % O) == "date":
                r.append("#" + c.get("{%s}date-value" % O))
            else:
                p = c.find("{%s}p" % X)
                r.append("" if p is None else para(p))
        rows.append(r)
for r in rows:
    print(" ".join(c.encode("utf-8").hex() or "-" for c in r))
)PY";

struct ReadBack {
  bool bom = false;
  std::vector<std::vector<std::string>> rows;
};

ReadBack readBack(const DataDir& d, const fs::path& file, const std::string& kind,
                  const std::string& sep, const std::string& encoding) {
  e2e::writeFile(d.root() / "reader.py", kReader);
  e2e::RunResult r =
      e2e::runCommand("python3 " + (d.root() / "reader.py").string() + " " + file.string() + " " +
                          kind + " '" + sep + "' '" + encoding + "'",
                      d.root());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ReadBack out;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  out.bom = line == "BOM";
  while (std::getline(lines, line)) {
    std::vector<std::string> row;
    std::istringstream cells(line);
    for (std::string hex; cells >> hex;) {
      std::string cell;
      for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
        cell += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      }
      row.push_back(cell);
    }
    out.rows.push_back(row);
  }
  return out;
}

// Days from 1899-12-30, the spreadsheets' day 0.
long serialOf(const exchange::Day& d) {
  auto days = [](int y, int m, int day) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  return days(d.year, d.month, d.day) - days(1899, 12, 30);
}

// The cell each column should hold for record r, as the reader gives it.
template <typename Info>
std::string expectedCell(const exchange::Column& c, const typename Info::Record& r,
                         const std::string& kind) {
  if (c.date) {
    exchange::Day d;
    if (!exchange::dayOf(rules::textOf(*c.field, &r), d)) return "";
    if (kind == "xlsx") return "#" + std::to_string(serialOf(d));
    char iso[40];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", d.year, d.month, d.day);
    return std::string("#") + iso;
  }
  if (c.field->kind == rules::Kind::kChoice) {
    const uint8_t v = rules::choiceOf(*c.field, &r);
    return c.label ? std::string(exchange::choiceLabel(*c.field, v)) : std::to_string(v);
  }
  std::string text = cp437::toUtf8(rules::textOf(*c.field, &r));
  for (char& ch : text) {
    if (ch == '\0') ch = ' ';
  }
  return text;
}

// Texts from a file written by another tool: Spanish letters, texts a
// spreadsheet would run, separators and quotes, runs of blanks, a byte 0;
// and dates whole, partial and impossible.
const std::vector<std::string> kTexts = {
    "Jos\x82 Mar\xA1"
    "a",
    "=1+1",
    "Pe\xA4"
    "a; \"N\xA3\xA4"
    "ez\", G\x81"
    "ell",
    "  dos  blancos  ",
    std::string("nul\0aqu\xA1", 9),
    "-3",
    "@SUM(A1)",
    "'+52",
    "\xA5u\x90\x9A"};
const std::vector<std::string> kDates = {"31/12/99", "12/0    ", "29/02/01",
                                         "",         "01/01/30", "29/02/00"};

template <typename Info>
std::string recordsOf(const Info& info, std::size_t n) {
  using Rec = typename Info::Record;
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) {
    Rec r{};
    for (std::size_t k = 0; k < info.fields.size(); ++k) {
      const rules::Field& f = info.fields[k];
      if (f.kind == rules::Kind::kChoice) {
        rules::setChoice(f, &r, static_cast<uint8_t>((i + k) % (f.maxLen + 1)));
      } else if (k == 0) {
        rules::setText(f, &r,
                       f.kind == rules::Kind::kRfc ? "GOMA7501" + std::to_string(10 + i) + "XY1"
                                                   : "021H1" + std::to_string(100 + i));
      } else if (f.kind == rules::Kind::kDate) {
        rules::setText(f, &r, kDates[i % kDates.size()]);
      } else {
        std::string t = kTexts[(i + k) % kTexts.size()];
        rules::setText(f, &r, t.substr(0, std::min(t.size(), f.capacity)));
      }
    }
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}

struct Form {
  const char* args;
  std::string kind, sep, encoding;
  bool bom, labels;
};

TEST(RoundTrip, EveryFormatAndOptionHoldsEveryFieldOfEveryRegister) {
  const std::vector<Form> forms = {
      {"", "csv", ",", "utf-8", false, false},
      {"--bom", "csv", ",", "utf-8", true, false},
      {"--separator ';' --encoding windows-1252 --headers labels", "csv", ";", "cp1252", false,
       true},
      {"--separator tab --bom", "csv", "\t", "utf-8", true, false},
      {"--format xlsx", "xlsx", "", "", false, false},
      {"--format xlsx --headers labels", "xlsx", "", "", false, true},
      {"--format ods", "ods", "", "", false, false},
      {"--format ods --headers labels", "ods", "", "", false, true},
  };
  for (exchange::Register reg : {exchange::Register::kAlumnos, exchange::Register::kMentores,
                                 exchange::Register::kTutores, exchange::Register::kAsesores}) {
    exchange::withRegister(reg, [&](const auto& info) {
      using Info = std::decay_t<decltype(info)>;
      using Rec = typename Info::Record;
      DataDir d;
      const std::size_t n = 12;
      const std::string bytes = recordsOf(info, n);
      d.write(info.fileName, bytes);
      for (const Form& form : forms) {
        SCOPED_TRACE(std::string(info.name) + " " + form.args);
        const fs::path out = d.root() / ("out." + form.kind);
        e2e::RunResult r = orvi(
            d, std::string("export ") + info.name + " " + form.args + " --output " + out.string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ReadBack back = readBack(d, out, form.kind, form.sep, form.encoding);
        EXPECT_EQ(back.bom, form.bom);
        const auto cols = exchange::columnsOf(info.fields, form.kind != "csv", info.labels);
        ASSERT_EQ(back.rows.size(), n + 1);
        ASSERT_EQ(back.rows[0].size(), cols.size());
        for (std::size_t c = 0; c < cols.size(); ++c) {
          EXPECT_EQ(back.rows[0][c], form.labels ? cols[c].heading : cols[c].name);
        }
        for (std::size_t i = 0; i < n; ++i) {
          // The listing's order: the file's last record first.
          const Rec rec = e2e::recordAt<Rec>(bytes, n - 1 - i);
          std::vector<std::string> row = back.rows[i + 1];
          row.resize(cols.size());
          for (std::size_t c = 0; c < cols.size(); ++c) {
            EXPECT_EQ(row[c], expectedCell<Info>(cols[c], rec, form.kind))
                << "row " << i << " column " << cols[c].name;
          }
        }
      }
      EXPECT_EQ(d.read(info.fileName), bytes);
    });
  }
}

// The CSV forms the import reads come back record for record, Spanish
// letters and all (the import takes only what the screens could type).
TEST(RoundTrip, TheImportTakesBackTheCsvWithAndWithoutAByteOrderMark) {
  for (const char* args : {"", "--bom"}) {
    SCOPED_TRACE(args);
    DataDir from, to;
    e2e::writeFile(to.file("orvi.conf"), to.read("orvi.conf") + "letters = es\n");
    TutorRec a{}, b{};
    a.rfc.assign("GOMA750131XY1");
    a.nombre.assign(
        "Jos\x82 \xA5u\xA4"
        "ez");
    a.formacionProfesional.assign(
        "Ingenier\xA1"
        "a");
    a.fechaIngreso.assign("31/12/99");
    b.rfc.assign("PEMA800229AB2");
    b.nombre.assign(
        "\x90rika G\x81"
        "ell");
    b.fechaIngreso.assign("12/0    ");
    const std::string bytes =
        e2e::recordFile(std::vector{a, b}, [](const TutorRec& r) { return r; });
    from.write("tutor.dat", bytes);
    fs::path csv = from.root() / "t.csv";
    ASSERT_EQ(
        orvi(from, std::string("export tutores ") + args + " --output " + csv.string()).exitCode,
        0);
    e2e::RunResult in = orvi(to, "import tutores " + csv.string());
    ASSERT_EQ(in.exitCode, 0) << in.err;
    // Imported in the file's order (the listing's), saved last first: the
    // file comes back as it was.
    EXPECT_EQ(to.read("tutor.dat"), bytes);
  }
}

}  // namespace
