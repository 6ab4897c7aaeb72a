// Helpers shared by the registers' key-script scenarios: scripts through the
// login and the menus, register files built and read back record by record,
// odd bytes from elsewhere, the printout's lines and screenshots read back
// as palette indices with a text oracle over them.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "support/e2e.h"

namespace e2e {

// ---- Scripts -------------------------------------------------------------

inline std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// The password, which leads to the menu bar on "Profesor".
inline std::string login() {
  return std::string(kPassword) + "{Enter}";
}
// Esc on the bar ends the program, saving.
inline const std::string kQuit = "{Esc}";
// The entries of a register's drop-down.
constexpr int kAltas = 0, kBajas = 1, kModificaciones = 2, kConsultas = 3, kListado = 4;
// Entry `n` of a register's drop-down: `toMenu` moves the bar (or a menu's
// bar) to the register's title, Enter opens it.
inline std::string menuEntry(std::string_view toMenu, int n) {
  return std::string(toMenu) + "{Enter}" + repeat("{Down}", n) + "{Enter}";
}
// A matricula as typed: the editor places the "H" itself.
inline std::string typedMatricula(std::string_view m) {
  return std::string(m.substr(0, 3)) + std::string(m.substr(4));
}

// ---- Runs ----------------------------------------------------------------

inline void expectRun(const RunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
}
// A clean end, with nothing reported by the sanitizers.
inline void expectCleanRun(const RunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}
// Lines of a printout (each ends with CR LF).
inline std::size_t printedLines(const std::string& printout) {
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = printout.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines;
}

// ---- Register files ------------------------------------------------------

// The bytes of a register file holding `toRec(item)` for each item, in order.
template <typename Item, typename ToRec>
std::string recordFile(const std::vector<Item>& items, ToRec toRec) {
  std::string bytes;
  for (const Item& item : items) {
    const auto r = toRec(item);
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}
// Record `i` of a register file's bytes.
template <typename Rec>
Rec recordAt(const std::string& bytes, std::size_t i) {
  Rec r;
  std::memcpy(static_cast<void*>(&r), bytes.data() + i * sizeof r, sizeof r);
  return r;
}
// The eight link bytes that end record `i` are written as zeros.
template <typename Rec>
void expectZeroLinks(const std::string& bytes, std::size_t i) {
  for (std::size_t b = sizeof(Rec) - 8; b < sizeof(Rec); ++b) {
    EXPECT_EQ(bytes[i * sizeof(Rec) + b], 0) << "record " << i << " link byte " << b;
  }
}
// Three records from elsewhere: 0xFF throughout but for `firstKey` (a
// length byte and its text) at the start, then 'Z' throughout, then bytes
// of every kind from `seed`. Length bytes stand above their capacities.
inline std::string oddRecords(std::size_t recordSize, std::string_view firstKey, uint32_t seed) {
  std::string bytes(3 * recordSize, '\0');
  std::memset(bytes.data(), 0xFF, recordSize);
  std::memcpy(bytes.data(), firstKey.data(), firstKey.size());
  std::memset(bytes.data() + recordSize, 'Z', recordSize);
  for (std::size_t i = 2 * recordSize; i < bytes.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// A scenario that starts with no register file: the keys typed inside the
// add screen (which they must leave) and the file's records at the end.
template <typename Item>
struct AddCase {
  const char* name;
  std::string keys;
  std::vector<Item> file;
};
// Runs each case in a fresh data directory, reaching the add screen with
// `toScreen` after the login, then checks the file with `expectFile`.
template <typename Cases, typename ExpectFile>
void runAddCases(const Cases& cases, const std::string& toScreen, ExpectFile expectFile) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    expectRun(dir.run(login() + toScreen + c.keys + kQuit));
    expectFile(dir, c.file);
  }
}

// A scenario on a register file: its records at the start (file order), the
// keys typed from the bar after the login (the menu entry and what is typed
// in the screen), and its records at the end.
template <typename Item>
struct StoredCase {
  const char* name;
  std::vector<Item> before;
  std::string keys;
  std::vector<Item> after;
};
// Runs each case in a fresh data directory whose `file` holds
// `fileOf(before)`, then checks it with `expectFile(dir, after)`.
template <typename Item, typename FileOf, typename ExpectFile>
void runStoredCases(const std::string& file, const std::vector<StoredCase<Item>>& cases,
                    FileOf fileOf, ExpectFile expectFile) {
  for (const StoredCase<Item>& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    dir.write(file, fileOf(c.before));
    expectRun(dir.run(login() + c.keys + kQuit));
    expectFile(dir, c.after);
  }
}

// ---- Screenshots ---------------------------------------------------------

// The screenshot as palette indices (255 for a colour outside the palette);
// empty when it cannot be read.
inline std::vector<uint8_t> readShot(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> idx;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return idx;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return idx;
  idx.resize(rgb.size() / 3, 255);
  for (std::size_t i = 0; i < idx.size(); ++i) {
    for (uint8_t c = 0; c < 16; ++c) {
      gfx::Rgb p = gfx::paletteRgb(c);
      if (p.r == rgb[3 * i] && p.g == rgb[3 * i + 1] && p.b == rgb[3 * i + 2]) idx[i] = c;
    }
  }
  return idx;
}

// Pixels lit by `text` drawn alone in the small font at size 4, and how many
// of them show another colour than `colour` on the shot; only those from
// column x1 to x2 when given. Draws on the screen, so the graphics must be
// ready for tests.
struct TextCheck {
  long lit = 0, wrong = 0;
};
inline TextCheck checkText(const std::vector<uint8_t>& shot, int x, int y, std::string_view text,
                           uint8_t colour, int x1 = 0, int x2 = gfx::kWidth - 1) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlack);
  gfx::bar(0, 0, gfx::kWidth - 1, gfx::kHeight - 1);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(x, y, text);
  const uint8_t* fb = gfx::framebuffer();
  TextCheck c;
  for (int i = 0; i < gfx::kWidth * gfx::kHeight; ++i) {
    if (fb[i] != gfx::kWhite || i % gfx::kWidth < x1 || i % gfx::kWidth > x2) continue;
    ++c.lit;
    c.wrong += shot[static_cast<std::size_t>(i)] != colour;
  }
  return c;
}

}  // namespace e2e
