// The field editors: the free-text editors (letters, text, digits) and the
// coded editors (matricula, R.F.C., date), with the blinking cursor and the
// eraser they share, and the two pitch-preserving drawing helpers.
#include "ui/editors.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/field_note.h"
#include "ui/form_keys.h"
#include "ui/office_texts.h"

namespace ui {

namespace {

namespace keys = platform::keys;

constexpr std::string_view kCursor = "\xB3";  // CP437 vertical bar
constexpr std::string_view kEraser = "\xDB";  // CP437 full block
constexpr unsigned kBlinkStepMs = 20;
constexpr int kTextPitch = 6;
constexpr int kMatriculaPitch = 7;
constexpr int kCodePitch = 8;  // R.F.C. and date
constexpr int kTextColour = gfx::kDarkGrey;
constexpr int kMatriculaColour = gfx::kBrown;

void setFieldTextStyle() {
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
}

void drawChar(int x, int y, char c) {
  gfx::outtextxy(x, y, std::string_view(&c, 1));
}

// One cycle: dark grey for a step, then white for a step. It ends white,
// which on the white input box is invisible. A key cuts it short, so that
// typing never waits for the blink; the key then finds the cursor white, as
// at the end of every cycle.
void blinkCycle(int pen, int y, unsigned stepMs = kBlinkStepMs) {
  gfx::setcolor(gfx::kDarkGrey);
  gfx::outtextxy(pen, y, kCursor);
  const bool keyCame = platform::waitForKey(stepMs);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(pen, y, kCursor);
  if (!keyCame) platform::waitForKey(stepMs);
}

void blinkUntilKey(int pen, int y) {
  blinkCursorUntilKey(pen, y, kBlinkStepMs);
}

void erase(int pen, int y) {
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(pen, y, kEraser);
}

rules::Letters gLetters = rules::kDefaultLetters;

// The most characters each class's field can hold.
std::size_t classLimit(detail::CharClass cls) {
  return cls == detail::CharClass::kDigits ? 20 : 255;
}

// A letter the field does not take: an accented letter of code page 437
// outside what `takes` allows, or one typed in the window that code page 437
// lacks (an extended key of its own). Its note tells the user so.
template <typename Takes>
bool refusedLetter(uint8_t key, bool extended, Takes takes) {
  if (extended) return key == keys::kLackingLetter;
  return rules::isAccentedLetter(key) && !takes(key);
}

bool isArrow(uint8_t c) {
  return c == keys::kUp || c == keys::kDown || c == keys::kLeft || c == keys::kRight;
}

void drawPitched(int x, int y, std::string_view text, int pitch) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    gfx::outtextxy(x + pitch * static_cast<int>(i), y, text.substr(i, 1));
  }
}

}  // namespace

void blinkCursorUntilKey(int x, int y, unsigned stepMs) {
  do {
    blinkCycle(x, y, stepMs);
  } while (!platform::keyPressed());
}

void setLetters(rules::Letters letters) {
  gLetters = letters;
}

rules::Letters letters() {
  return gLetters;
}

namespace detail {

void editFreeText(CharClass cls, char* data, uint8_t& len, std::size_t capacity, int x, int y,
                  uint8_t maxLen, uint8_t& key) {
  setFieldTextStyle();
  // Room for any pre-filled value in full (a ShortString holds at most 255),
  // even one longer than this field takes: it is kept as it is, and nothing
  // more is accepted until Backspace has made it shorter than the limit.
  char buf[255];
  std::memset(buf, ' ', sizeof buf);
  const std::size_t limit = std::min({static_cast<std::size_t>(maxLen), capacity, classLimit(cls)});
  std::size_t count = std::min<std::size_t>(len, capacity);
  std::memcpy(buf, data, count);
  int pen = x + kTextPitch * static_cast<int>(count);
  gfx::setcolor(kTextColour);
  FieldNote note;

  for (;;) {
    blinkUntilKey(pen, y);
    bool extended = key == keys::kExtended;
    key = platform::readKey();
    note.clear();
    takeTabAsArrow(key, extended);

    if (key == keys::kBackspace) {
      if (count > 0) {
        buf[--count] = ' ';
        erase(pen, y);
        erase(pen, y + 3);
        pen -= kTextPitch;
        erase(pen, y);
        erase(pen, y + 3);
      }
    } else if (key == keys::kEnter || key == keys::kEsc || (extended && isArrow(key))) {
      break;
    } else if (!extended && rules::inClass(cls, key, gLetters) && count < limit) {
      // A plain "H", "K", "M" or "P" is a letter; the second byte of any
      // extended key is never taken as a character.
      buf[count++] = static_cast<char>(key);
      erase(pen, y);
      gfx::setcolor(kTextColour);
      drawChar(pen, y, static_cast<char>(key));
      pen += kTextPitch;
    } else if (cls != CharClass::kDigits && refusedLetter(key, extended, [&](uint8_t c) {
                 return rules::inClass(cls, c, gLetters);
               })) {
      note.show(gLetters == rules::Letters::kEs ? office::kLettersNoteEs
                                                : office::kLettersNoteAscii);
    }
  }

  note.clear();
  erase(pen, y);
  std::memcpy(data, buf, count);
  len = static_cast<uint8_t>(count);
}

}  // namespace detail

namespace {
bool informatica(const ShortString<8>& matricula) {
  return matricula.size() >= 5 && matricula[4] == '1';
}
}  // namespace

std::string_view carrera(const ShortString<8>& matricula) {
  return informatica(matricula) ? "Informatica Administrativa" : "Sistemas Computacionales";
}

std::string_view carreraAbbreviation(const ShortString<8>& matricula) {
  return informatica(matricula) ? "IA" : "SC";
}

bool editMatricula(ShortString<8>& s, int x, int y, uint8_t& key) {
  char buf[8];
  std::memset(buf, ' ', sizeof buf);
  int pos = 1;
  int pen = x;
  setFieldTextStyle();

  for (;;) {
    if (pos == rules::kMatriculaHPosition) {
      // The "H" comes by itself after one blink cycle; no key is read, so
      // `key` still holds the third digit and the edit goes on.
      blinkCycle(pen, y);
      gfx::setcolor(kMatriculaColour);
      drawChar(pen, y, 'H');
      buf[3] = 'H';
      pen += kMatriculaPitch;
      pos = 5;
      continue;
    }
    blinkUntilKey(pen, y);
    key = platform::readKey();

    if (key == keys::kBackspace) {
      if (pos == 5) {
        // Take back the automatic "H" and the digit before it together.
        pen -= kMatriculaPitch;
        erase(pen, y);
        pen -= kMatriculaPitch;
        erase(pen, y);
        buf[3] = buf[2] = ' ';
        pos = 3;
      } else if (pos > 1) {
        pen -= kMatriculaPitch;
        erase(pen, y);
        --pos;
        buf[pos - 1] = ' ';
      }
    } else if (rules::matriculaAccepts(pos, key)) {
      gfx::setcolor(kMatriculaColour);
      drawChar(pen, y, static_cast<char>(key));
      buf[pos - 1] = static_cast<char>(key);
      pen += kMatriculaPitch;
      ++pos;
    }
    if (key == keys::kEnter || key == keys::kEsc) break;
  }

  s.assign(std::string_view(buf, sizeof buf));
  return pos == 9;
}

bool editRfc(ShortString<13>& s, int x, int y, uint8_t& key) {
  char buf[13];
  std::memset(buf, ' ', sizeof buf);
  int pos = 1;
  int pen = x;
  setFieldTextStyle();
  FieldNote note;

  for (;;) {
    blinkUntilKey(pen, y);
    const bool extended = key == keys::kExtended;
    key = platform::readKey();
    note.clear();

    if (key == keys::kBackspace) {
      if (pos > 1) {
        erase(pen, y);
        pen -= kCodePitch;
        erase(pen, y);
        --pos;
        buf[pos - 1] = ' ';
      }
    } else if (!(extended && pos <= 4) && rules::rfcAccepts(pos, key, buf, gLetters)) {
      // From position 5 on, the second byte of an extended key is judged
      // like any other key.
      const char c = rules::rfcCapital(key);
      erase(pen, y);
      gfx::setcolor(kTextColour);
      drawChar(pen, y, c);
      buf[pos - 1] = c;
      pen += kCodePitch;
      ++pos;
    } else if (pos <= 4 && refusedLetter(key, extended, [&](uint8_t c) {
                 return rules::isRfcLetter(c, gLetters);
               })) {
      note.show(gLetters == rules::Letters::kEs ? office::kRfcLettersNoteEs
                                                : office::kRfcLettersNoteAscii);
    }
    if (key == keys::kEnter || key == keys::kEsc) break;
  }

  note.clear();
  erase(pen, y);
  s.assign(std::string_view(buf, static_cast<std::size_t>(pos - 1)));
  return pos == 14;
}

void editDate(ShortString<8>& s, int x, int y, uint8_t& key) {
  char buf[8];
  std::memset(buf, ' ', sizeof buf);
  int pos = 1;
  int pen = x;
  setFieldTextStyle();
  if (!s.empty()) {
    // A stored date is continued; the form has already drawn it.
    std::memcpy(buf, s.data, s.size());
    pos = static_cast<int>(s.size()) + 1;
    pen = x + kCodePitch * static_cast<int>(s.size());
  }

  for (;;) {
    const bool slashPos = rules::isDateSlash(pos);
    if (slashPos) {
      // No key is read here: a Backspace that just removed the slash is
      // still in `key` and takes the digit before it as well.
      blinkCycle(pen, y);
    } else {
      blinkUntilKey(pen, y);
      bool extended = key == keys::kExtended;
      key = platform::readKey();
      takeTabAsArrow(key, extended);
    }

    if (key == keys::kBackspace && pos > 1) {
      erase(pen, y);
      pen -= kCodePitch;
      erase(pen, y);
      --pos;
      buf[pos - 1] = ' ';
    } else if (slashPos) {
      erase(pen, y);
      gfx::setcolor(kTextColour);
      drawChar(pen, y, '/');
      buf[pos - 1] = '/';
      pen += kCodePitch;
      ++pos;
    } else if (rules::dateAccepts(pos, key, buf)) {
      erase(pen, y);
      gfx::setcolor(kTextColour);
      drawChar(pen, y, static_cast<char>(key));
      buf[pos - 1] = static_cast<char>(key);
      pen += kCodePitch;
      ++pos;
    }
    if (key == keys::kEnter || key == keys::kEsc || key == keys::kUp || key == keys::kDown) break;
  }

  erase(pen, y);
  s.assign(std::string_view(buf, sizeof buf));
}

void drawSpacedText(int x, int y, std::string_view text) {
  drawPitched(x, y, text, kTextPitch);
}

void drawDateText(int x, int y, std::string_view text) {
  drawPitched(x, y, text, kCodePitch);
}

}  // namespace ui
