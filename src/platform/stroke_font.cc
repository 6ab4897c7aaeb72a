// Hershey .jhf reading and the composition of the CP437 characters that the
// Hershey ASCII sets lack.
#include "platform/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace gfx {

namespace {

constexpr int kFirstChar = 32;
constexpr int kJhfGlyphs = 96;  // 32..127
constexpr float kCapTop = -12, kBaseline = 9;

int roundToInt(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

// One record: "NNNNNCCC" then CCC coordinate pairs, the first being the left
// and right bounds; " R" lifts the pen. Records may wrap over several lines.
bool parseJhf(const std::string& path, std::vector<StrokeGlyph>& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  std::vector<StrokeGlyph> glyphs;
  while (glyphs.size() < kJhfGlyphs && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.size() < 10) return false;
    int count = 0;
    for (char c : line.substr(5, 3)) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') return false;
      count = count * 10 + (c - '0');
    }
    if (count < 1) return false;
    std::string body = line.substr(8);
    std::string more;
    while (body.size() < 2u * count && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      body += more;
    }
    if (body.size() < 2u * count) return false;
    StrokeGlyph g;
    g.left = static_cast<float>(body[0] - 'R');
    g.right = static_cast<float>(body[1] - 'R');
    std::vector<StrokePoint> stroke;
    for (int i = 1; i < count; ++i) {
      char a = body[2 * i], b = body[2 * i + 1];
      if (a == ' ' && b == 'R') {
        if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.push_back({static_cast<float>(a - 'R'), static_cast<float>(b - 'R')});
    }
    if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() < kJhfGlyphs - 1) return false;  // 127 may be absent
  for (size_t i = 0; i < glyphs.size(); ++i) out[kFirstChar + i] = std::move(glyphs[i]);
  return true;
}

struct InkBox {
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

bool hasInk(const StrokeGlyph& g) {
  return !g.strokes.empty() || !g.fills.empty();
}

InkBox inkBox(const StrokeGlyph& g) {
  InkBox b{1e9f, -1e9f, 1e9f, -1e9f};
  for (const auto* lines : {&g.strokes, &g.fills}) {
    for (const auto& s : *lines) {
      for (const auto& p : s) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
      }
    }
  }
  if (b.minX > b.maxX) b = {g.left, g.right, kCapTop, kBaseline};
  return b;
}

enum class Mark { kAcute, kGrave, kCircumflex, kDiaeresis, kRing, kTilde, kCedilla, kInvert };

struct Accented {
  uint8_t byte;
  char base;
  Mark mark;
};

// The Latin letters and marks of code page 437 that a base letter and one
// mark can show.
constexpr Accented kAccented[] = {
    {128, 'C', Mark::kCedilla},    {129, 'u', Mark::kDiaeresis}, {130, 'e', Mark::kAcute},
    {131, 'a', Mark::kCircumflex}, {132, 'a', Mark::kDiaeresis}, {133, 'a', Mark::kGrave},
    {134, 'a', Mark::kRing},       {135, 'c', Mark::kCedilla},   {136, 'e', Mark::kCircumflex},
    {137, 'e', Mark::kDiaeresis},  {138, 'e', Mark::kGrave},     {139, 'i', Mark::kDiaeresis},
    {140, 'i', Mark::kCircumflex}, {141, 'i', Mark::kGrave},     {142, 'A', Mark::kDiaeresis},
    {143, 'A', Mark::kRing},       {144, 'E', Mark::kAcute},     {147, 'o', Mark::kCircumflex},
    {148, 'o', Mark::kDiaeresis},  {149, 'o', Mark::kGrave},     {150, 'u', Mark::kCircumflex},
    {151, 'u', Mark::kGrave},      {152, 'y', Mark::kDiaeresis}, {153, 'O', Mark::kDiaeresis},
    {154, 'U', Mark::kDiaeresis},  {160, 'a', Mark::kAcute},     {161, 'i', Mark::kAcute},
    {162, 'o', Mark::kAcute},      {163, 'u', Mark::kAcute},     {164, 'n', Mark::kTilde},
    {165, 'N', Mark::kTilde},      {168, '?', Mark::kInvert},    {173, '!', Mark::kInvert},
};

using Polyline = std::vector<StrokePoint>;

Polyline diamond(float cx, float cy, float r) {
  return {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
}

// The lowest point of a mark above the letter: two pixels above it at the
// small sizes, so a clear row always parts them.
float markLowest(const InkBox& ink) {
  return ink.minY - 6;
}

std::vector<Polyline> markStrokes(Mark mark, const InkBox& ink) {
  float cx = (ink.minX + ink.maxX) / 2;
  float yb = markLowest(ink);
  switch (mark) {
    case Mark::kAcute:
      return {{{cx - 1.5f, yb}, {cx + 2.5f, yb - 4}}};
    case Mark::kGrave:
      return {{{cx + 1.5f, yb}, {cx - 2.5f, yb - 4}}};
    case Mark::kCircumflex:
      return {{{cx - 3.5f, yb}, {cx, yb - 3.5f}, {cx + 3.5f, yb}}};
    case Mark::kDiaeresis:
      return {diamond(cx - 3, yb - 1.5f, 1), diamond(cx + 3, yb - 1.5f, 1)};
    case Mark::kRing:
      return {diamond(cx, yb - 2, 2)};
    case Mark::kTilde: {
      // Low, high, low, high across the letter's ink, two pixels tall at the
      // small sizes and set well clear of the letter, so it reads as a wave
      // and not as a bar fused with the n.
      float x0 = ink.minX, x1 = ink.maxX, w = x1 - x0;
      float bottom = yb, top = bottom - 4;
      return {{{x0, bottom}, {x0 + w * 0.3f, top}, {x0 + w * 0.7f, bottom}, {x1, top}}};
    }
    case Mark::kCedilla:
      return {{{cx, ink.maxY},
               {cx, ink.maxY + 2},
               {cx + 2, ink.maxY + 3},
               {cx, ink.maxY + 5},
               {cx - 1.5f, ink.maxY + 5}}};
    case Mark::kInvert:
      break;
  }
  return {};
}

// Parallel copies that give composed strokes a font's own weight.
std::vector<StrokePoint> weightOffsets(int weight) {
  if (weight >= 3) return {{0, 0}, {1, 0}, {0, 1}};
  if (weight == 2) return {{0, 0}, {0.7f, 0.7f}};
  return {{0, 0}};
}

}  // namespace

bool StrokeFont::load(const std::string& path, const StrokeCell& cell) {
  loaded_ = false;
  glyphs_.assign(256, StrokeGlyph{});
  if (!parseJhf(path, glyphs_)) {
    glyphs_.assign(256, StrokeGlyph{});
    return false;
  }
  cell_ = cell;
  compose();
  loaded_ = true;
  return true;
}

void StrokeFont::compose() {
  float sum = 0;
  for (int c = 'a'; c <= 'z'; ++c) sum += glyphs_[c].right - glyphs_[c].left;
  cellWidth_ = std::round(sum / 26);
  const float w = cellWidth_;
  const auto offsets = weightOffsets(cell_.weight);
  auto addStroke = [&](StrokeGlyph& g, const Polyline& line) {
    for (const auto& o : offsets) {
      Polyline moved = line;
      for (auto& p : moved) p = {p.x + o.x, p.y + o.y};
      g.strokes.push_back(std::move(moved));
    }
  };

  // Every character without a glyph of its own gets a blank cell.
  for (int c = 0; c < 256; ++c) {
    StrokeGlyph& g = glyphs_[c];
    if (g.strokes.empty() && g.right <= g.left) {
      g.left = 0;
      g.right = w;
    }
  }

  // The dot of i and j sits above the x-height; accented forms drop it.
  const float xHeight = inkBox(glyphs_['x']).minY;
  for (const Accented& a : kAccented) {
    StrokeGlyph g = glyphs_[static_cast<uint8_t>(a.base)];
    if (a.base == 'i' || a.base == 'j') {
      std::erase_if(g.strokes, [&](const Polyline& s) {
        return std::all_of(s.begin(), s.end(), [&](const StrokePoint& p) { return p.y < xHeight; });
      });
    }
    if (a.mark == Mark::kInvert) {
      // Turned half round within the capital height: the Spanish opening marks.
      for (auto& s : g.strokes) {
        for (auto& p : s) p = {g.left + g.right - p.x, kCapTop + kBaseline - p.y};
      }
    } else {
      const InkBox letter = inkBox(g);
      for (const auto& s : markStrokes(a.mark, letter)) addStroke(g, s);
      if (a.mark != Mark::kCedilla) {
        g.baseTop = letter.minY;
        g.markBottom = markLowest(letter);
        g.markAbove = true;
      }
    }
    glyphs_[a.byte] = std::move(g);
  }

  const float top = static_cast<float>(cell_.top), bottom = static_cast<float>(cell_.bottom);
  const float cx = w / 2, mid = (kCapTop + kBaseline) / 2, cellMid = (top + bottom) / 2;
  auto symbol = [&](uint8_t c) -> StrokeGlyph& {
    glyphs_[c] = StrokeGlyph{};
    glyphs_[c].left = 0;
    glyphs_[c].right = w;
    return glyphs_[c];
  };
  auto triangle = [&](uint8_t c, Polyline corners) {
    StrokeGlyph& g = symbol(c);
    g.fills.push_back(corners);
    corners.push_back(corners.front());
    addStroke(g, corners);
  };
  triangle(16, {{2, kCapTop + 2}, {2, kBaseline - 2}, {w - 2, mid}});      // right-pointing
  triangle(17, {{w - 2, kCapTop + 2}, {w - 2, kBaseline - 2}, {2, mid}});  // left-pointing
  triangle(30, {{1, kBaseline - 2}, {w - 1, kBaseline - 2}, {cx, kCapTop + 2}});
  triangle(31, {{1, kCapTop + 2}, {w - 1, kCapTop + 2}, {cx, kBaseline - 2}});

  const float head = w * 0.35f;
  auto arrow = [&](uint8_t c, StrokePoint from, StrokePoint to) {
    StrokeGlyph& g = symbol(c);
    addStroke(g, {from, to});
    float dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    StrokePoint back{to.x - dx * head, to.y - dy * head};
    addStroke(
        g,
        {{back.x - dy * head, back.y + dx * head}, to, {back.x + dy * head, back.y - dx * head}});
  };
  arrow(24, {cx, kBaseline}, {cx, kCapTop});
  arrow(25, {cx, kCapTop}, {cx, kBaseline});
  arrow(26, {2, mid}, {w - 2, mid});
  arrow(27, {w - 2, mid}, {2, mid});

  // Single box lines: arms from the cell centre to the edges they join.
  struct Box {
    uint8_t byte;
    bool up, down, left, right;
  };
  constexpr Box kBoxes[] = {
      {179, true, true, false, false}, {180, true, true, true, false},
      {191, false, true, true, false}, {192, true, false, false, true},
      {193, true, false, true, true},  {194, false, true, true, true},
      {195, true, true, false, true},  {196, false, false, true, true},
      {197, true, true, true, true},   {217, true, false, true, false},
      {218, false, true, false, true},
  };
  for (const Box& b : kBoxes) {
    StrokeGlyph& g = symbol(b.byte);
    if (b.up || b.down) {
      g.strokes.push_back({{cx, b.up ? top : cellMid}, {cx, b.down ? bottom : cellMid}});
    }
    if (b.left || b.right) {
      g.strokes.push_back({{b.left ? 0 : cx, cellMid}, {b.right ? w : cx, cellMid}});
    }
  }

  // Blocks cover the whole cell (or its half), so drawing one in the
  // background colour wipes a character; the full height reaches the
  // tallest ink of the ASCII glyphs (brackets, "/" and "|" stand a little
  // above the capitals). With a fixed pitch the block is the pitch box
  // itself: it wipes the ink of any character drawn there and nothing more,
  // never the frame of the box the character stands in.
  float inkTop = top, inkBottom = bottom;
  for (int c = '!'; c <= '~'; ++c) {
    if (glyphs_[c].strokes.empty()) continue;
    InkBox b = inkBox(glyphs_[c]);
    inkTop = std::min(inkTop, b.minY);
    inkBottom = std::max(inkBottom, b.maxY);
  }
  float bw = w;
  if (cell_.pitchWidth > 0) {
    bw = cell_.pitchWidth;
    inkTop = cell_.pitchTop;
    inkBottom = cell_.pitchBottom;
  }
  const float blockMid = (inkTop + inkBottom) / 2;
  auto block = [&](uint8_t c, float x0, float y0, float x1, float y1) {
    symbol(c).fills.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  };
  block(219, 0, inkTop, bw, inkBottom);
  block(220, 0, blockMid, bw, inkBottom);
  block(221, 0, inkTop, bw / 2, inkBottom);
  block(222, bw / 2, inkTop, bw, inkBottom);
  block(223, 0, inkTop, bw, blockMid);
}

namespace {

// Where one glyph's units land in pixels: x = ox + (u - refX) * kx, and y
// through the vertical squeeze [fromTop, fromKnee, fromBottom] -> [toTop,
// toKnee, toBottom], two straight pieces.
// A capital's mark adds a third piece: [fromTop, fromMark] (the mark) goes to
// [toTop, toMark] and the clear space under it to [toMark, toKnee].
struct Placement {
  double ox = 0, refX = 0, kx = 1;
  float fromTop = 0, fromKnee = 0, fromBottom = 0, toTop = 0, toKnee = 0, toBottom = 0;
  bool markPiece = false;
  float fromMark = 0, toMark = 0;
  double advance = 0;  // pixels to the next pen
  bool draw = true;

  float squeeze(float v) const {
    if (fromBottom <= fromTop) return v;
    if (markPiece && v <= fromMark)
      return toTop + (v - fromTop) * (toMark - toTop) / (fromMark - fromTop);
    if (markPiece && v < fromKnee)
      return toMark + (v - fromMark) * (toKnee - toMark) / (fromKnee - fromMark);
    if (v < fromKnee && fromKnee > fromTop)
      return toTop + (v - fromTop) * (toKnee - toTop) / (fromKnee - fromTop);
    if (fromBottom <= fromKnee) return toKnee;
    return toKnee + (v - fromKnee) * (toBottom - toKnee) / (fromBottom - fromKnee);
  }
};

// In a fixed-pitch cell, a mark above its letter keeps this much of the
// cell's height (in units: two pixel rows and a clear one at size 4).
constexpr float kPitchMarkRoom = 9;
// Over a capital the mark keeps one pixel row (the lowest point of the mark
// this much below the cell's top) and the letter starts two rows lower.
constexpr float kPitchCapitalMark = 1;
constexpr float kPitchCapitalTop = 6;

// The ink of `b` narrowed to at most `maxCols` pixel columns past its first
// (none when maxCols is negative): the columns it then spans, less one, and
// the pixels per unit that give them.
std::pair<int, double> fitColumns(const InkBox& b, double sx, int maxCols) {
  const double inkW = b.maxX - b.minX;
  // Ink narrower than a pixel (the stem and dot of "i", "!", ":") is one
  // column, the dot right over the stem.
  int cols = inkW * sx < 1 ? 0 : roundToInt(inkW * sx);
  if (maxCols >= 0 && cols > maxCols) cols = maxCols;
  return {cols, inkW > 0 ? cols / inkW : sx};
}

// One glyph at the pen: the font's own advance, fitted spacing or one
// fixed-pitch cell (see StrokeCell).
Placement place(const StrokeCell& cell, const StrokeGlyph& g, double pen, double sx, bool pitched) {
  Placement p;
  if (!pitched && cell.gap <= 0) {
    p.ox = pen;
    p.refX = g.left;
    p.kx = sx;
    p.advance = (g.right - g.left) * sx;
    return p;
  }
  if (!hasInk(g)) {
    p.draw = false;
    p.advance = roundToInt((g.right - g.left) * sx);
    return p;
  }
  const InkBox b = inkBox(g);
  const int widest = cell.widest > 0 ? roundToInt(cell.widest * sx) : -1;
  if (!pitched) {
    auto [cols, kx] = fitColumns(b, sx, widest);
    p.ox = pen;
    p.refX = b.minX;
    p.kx = kx;
    p.advance = cols + 1 + std::max(1, roundToInt(cell.gap * sx));
    return p;
  }
  const int cellCols = roundToInt(cell.pitchWidth * sx);
  auto [cols, kx] = fitColumns(b, sx, cellCols);
  p.ox = pen + (cellCols - cols + 1) / 2;
  p.refX = b.minX;
  p.kx = kx;
  if (b.minY < cell.pitchTop || b.maxY > cell.pitchBottom) {
    p.fromTop = b.minY;
    p.fromBottom = b.maxY;
    p.toTop = std::max(b.minY, cell.pitchTop);
    p.toBottom = std::min(b.maxY, cell.pitchBottom);
    p.fromKnee = p.fromTop;
    p.toKnee = p.toTop;
    if (g.markAbove && b.minY < cell.pitchTop && g.baseTop <= kCapTop) {
      // A capital stays a capital, taller than the small letters: its mark
      // flattened into the cell's top row, a clear row, then the letter
      // from there down to the cell's bottom.
      p.markPiece = true;
      p.fromMark = g.markBottom;
      p.fromKnee = g.baseTop;
      p.toMark = cell.pitchTop + kPitchCapitalMark;
      p.toKnee = cell.pitchTop + kPitchCapitalTop;
      p.toBottom = cell.pitchBottom;
    } else if (g.markAbove && b.minY < cell.pitchTop) {
      // The mark and the letter squeezed apart, so the clear row between
      // them stays.
      p.fromKnee = g.baseTop;
      p.toKnee = cell.pitchTop + kPitchMarkRoom;
    }
  }
  p.advance = roundToInt((g.right - g.left) * sx);
  return p;
}

// A character drawn on its own is one cell of fixed-pitch text.
bool isPitched(const StrokeCell& cell, std::string_view text) {
  return text.size() == 1 && cell.pitchWidth > 0;
}

}  // namespace

int StrokeFont::width(std::string_view text, double sx) const {
  const bool pitched = isPitched(cell_, text);
  double pen = 0;
  for (char c : text)
    pen += place(cell_, glyphs_[static_cast<uint8_t>(c)], pen, sx, pitched).advance;
  return roundToInt(pen);
}

void StrokeFont::render(std::string_view text, int x, int y, double sx, double sy,
                        const Segment& segment, const Fill& fill) const {
  double pen = x;
  std::vector<int> xs, ys;
  const bool pitched = isPitched(cell_, text);
  for (char c : text) {
    const StrokeGlyph& g = glyphs_[static_cast<uint8_t>(c)];
    const Placement at = place(cell_, g, pen, sx, pitched);
    pen += at.advance;
    if (!at.draw) continue;
    auto px = [&](const StrokePoint& p) { return roundToInt(at.ox + (p.x - at.refX) * at.kx); };
    auto py = [&](const StrokePoint& p) {
      return roundToInt(y + (at.squeeze(p.y) - cell_.top) * sy);
    };
    for (const auto& poly : g.fills) {
      xs.clear();
      ys.clear();
      for (const auto& p : poly) {
        xs.push_back(px(p));
        ys.push_back(py(p));
      }
      fill(xs.data(), ys.data(), static_cast<int>(xs.size()));
    }
    for (const auto& s : g.strokes) {
      if (s.size() == 1) segment(px(s[0]), py(s[0]), px(s[0]), py(s[0]));
      for (size_t i = 1; i < s.size(); ++i) segment(px(s[i - 1]), py(s[i - 1]), px(s[i]), py(s[i]));
    }
  }
}

}  // namespace gfx
