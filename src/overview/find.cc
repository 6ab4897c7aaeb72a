// orvi find: loads the registers as the export does, runs the screen's
// search once and writes the hits as aligned text or as CSV, in UTF-8.
#include "overview/find.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "overview/hit_row.h"
#include "overview/read_registers.h"
#include "platform/cp437.h"
#include "store/i18n.h"

namespace overview {

namespace {

// Typed text as the data files' bytes. The capitals A, I, O, U with an
// acute have no byte in code page 437; the search would fold them to their
// plain letters anyway.
std::string queryBytes(std::string_view utf8) {
  std::string plain;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (static_cast<uint8_t>(utf8[i]) == 0xC3 && i + 1 < utf8.size()) {
      const char* from = "\x81\x8D\x93\x9A";  // second bytes of U+00C1, CD, D3, DA
      const char* to = "AIOU";
      bool mapped = false;
      for (int k = 0; k < 4; ++k) {
        if (utf8[i + 1] == from[k]) {
          plain += to[k];
          ++i;
          mapped = true;
          break;
        }
      }
      if (mapped) continue;
    }
    plain += utf8[i];
  }
  // Anything else without a byte parts words, as a blank does.
  return cp437::fromUtf8(plain, ' ');
}

std::string csvField(std::string_view cp437Text) {
  std::string u = cp437::toUtf8(cp437Text);
  if (u.find_first_of(",\"\r\n") == std::string::npos) return u;
  std::string q = "\"";
  for (char c : u) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// CP437 text padded with blanks to `width` characters (before the UTF-8,
// where one character may take two bytes).
std::string padded(std::string_view cp437Text, std::size_t width) {
  std::string s(cp437Text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return cp437::toUtf8(s);
}

}  // namespace

int findPeople(const FindRequest& req) {
  ReadRegisters regs;
  if (int refused = readRegisters(req.dataDir, regs, req.reg)) return refused;
  store::Search search(searchIndexes(regs.lists()));
  search.run(queryBytes(req.text));
  if (search.hits().empty()) {
    std::fprintf(stderr, i18n::tr("orvi: no one matches \"%s\"\n"), req.text.c_str());
    return 1;
  }

  std::string out;
  if (req.csv) out = "registro,clave,nombre,detalle\r\n";
  for (const store::SearchHit& h : search.hits()) {
    const HitRow row = hitRow(h);
    if (req.csv) {
      out += csvField(row.reg) + "," + csvField(row.key) + "," + csvField(row.name) + "," +
             csvField(row.other) + "\r\n";
    } else {
      std::string line = padded(row.reg, 8) + padded(row.key, 15) + padded(row.name, 42) +
                         cp437::toUtf8(row.other);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  if (std::fflush(stdout) != 0 || !ok) {
    std::perror(i18n::tr("orvi: cannot write the hits"));
    return 1;
  }
  return 0;
}

}  // namespace overview
