// The notice box: sized to its lines, centred, saving the rectangle it
// covers and putting it back when Enter or Esc closes it.
#include "ui/notice.h"

#include <algorithm>
#include <memory>

#include "platform/graphics.h"
#include "ui/help_box.h"
#include "ui/message_box.h"
#include "ui/office_texts.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr int kLineStep = 20;   // as the message box's two lines
constexpr int kMargin = 20;     // text to the box's edge, left and right
constexpr int kMinWidth = 260;  // the message box's own width
constexpr int kMaxTextWidth = 600;
constexpr int kMaxLines = 20;

int widthOf(std::string_view s) {
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  return gfx::textwidth(s);
}

// Breaks one line into pieces no wider than kMaxTextWidth: after the last
// blank or "/" that fits, or anywhere when none does.
void breakLine(std::string_view line, std::vector<std::string>& out) {
  while (widthOf(line) > kMaxTextWidth) {
    std::size_t fit = 1;
    while (fit < line.size() && widthOf(line.substr(0, fit + 1)) <= kMaxTextWidth) ++fit;
    std::size_t cut = fit;
    for (std::size_t i = fit; i > 0; --i) {
      if (line[i - 1] == ' ' || line[i - 1] == '/') {
        cut = i;
        break;
      }
    }
    std::string_view head = line.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    out.emplace_back(head);
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  out.emplace_back(line);
}

}  // namespace

std::string fillIn(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) out += *(args.begin() + n);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

NoticeLayout noticeLayout(const std::vector<std::string>& given, std::string_view closeHint) {
  std::vector<std::string> lines;
  for (const std::string& l : given) breakLine(l, lines);
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  lines.emplace_back();  // a blank line before the closing key
  lines.emplace_back(closeHint);
  int textWidth = 0;
  for (const std::string& l : lines) textWidth = std::max(textWidth, widthOf(l));
  NoticeLayout n;
  const int w = std::max(kMinWidth, textWidth + 2 * kMargin);
  const int h = static_cast<int>(lines.size()) * kLineStep + 30;
  n.x1 = (gfx::kWidth - w) / 2;
  n.y1 = std::max(0, (gfx::kHeight - h) / 2);
  n.x2 = n.x1 + w;
  n.y2 = std::min(gfx::kHeight - 1, n.y1 + h);
  int y = n.y1 + 12;
  for (std::string& l : lines) {
    if (!l.empty()) n.lines.push_back({n.x1 + (w - widthOf(l)) / 2, y, std::move(l)});
    y += kLineStep;
  }
  return n;
}

void showNotice(const std::vector<std::string>& given, std::string_view closeHint) {
  const NoticeLayout n = noticeLayout(given, closeHint);
  std::unique_ptr<uint8_t[]> saved = saveBoxArea(n.x1, n.y1, n.x2, n.y2);
  struct Restore {
    int x, y;
    const uint8_t* block;
    ~Restore() { gfx::putimage(x, y, block, gfx::kCopyPut); }
  } restore{n.x1, n.y1, saved.get()};

  drawBoxFrame(n.x1, n.y1, n.x2, n.y2);
  for (const NoticeLine& l : n.lines) gfx::outtextxy(l.x, l.y, l.text);
  HelpScope help(&office::kHelpMessage);  // F1: the keys, as over every message
  waitForEnterOrEsc();
}

}  // namespace ui
