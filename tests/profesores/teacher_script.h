// In-process scenarios for the teachers' screens: a fake keyboard fed from a
// key script ("{shot NAME}" keeps the screen as it stands at the next key
// read), a printer that keeps its lines, and pixel oracles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/printer.h"
#include "platform/graphics.h"
#include "platform/key_script.h"
#include "profesores/profesor_rec.h"
#include "support/fake_backend.h"
#include "support/screen_probe.h"
#include "ui/widgets.h"

namespace profesores_test {

using probe::at;
using probe::Screen;
using probe::snapshot;

class ScriptBackend : public testing_support::FakeBackend {
 public:
  void script(std::string_view text) {
    platform::KeyScript ks;
    std::string error;
    ASSERT_TRUE(platform::parseKeyScript(text, ks, error)) << error;
    for (const auto& item : ks.items) {
      if (item.kind == platform::KeyScript::Item::kKey) {
        type({item.byte});
        ++typed_;
      } else if (item.kind == platform::KeyScript::Item::kShot) {
        shotAt_.emplace(typed_, item.name);
      }
    }
  }
  uint8_t readKey() override {
    auto it = shotAt_.find(reads);
    if (it != shotAt_.end()) {
      shots[it->second] = snapshot();
      shotAt_.erase(it);
    }
    return FakeBackend::readKey();
  }
  // Delays of the pressed-button look.
  long presses() const { return std::count(delays.begin(), delays.end(), 200u); }
  std::map<std::string, Screen> shots;

 private:
  long typed_ = 0;
  std::multimap<long, std::string> shotAt_;
};

class CapturePrinter : public app::Printer {
 public:
  void beginPrintout() override { ++printouts; }
  void printLine(std::string_view cp437) override { lines.emplace_back(cp437); }
  void endPrintout() override { ++ended; }
  std::vector<std::string> lines;
  int printouts = 0, ended = 0;
};

// Whether every pixel that `text` lights, drawn alone in the small font at
// (x, y), shows `colour` on the screen.
inline ::testing::AssertionResult textShown(const Screen& s, int x, int y, std::string_view text,
                                            uint8_t colour, int size = 4) {
  const probe::Mask mask = probe::mask({gfx::kSmallFont, size, x, y, text});
  long lit = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (!mask[i]) continue;
    ++lit;
    if (s[i] != colour) {
      return ::testing::AssertionFailure()
             << "\"" << text << "\": pixel (" << i % gfx::kWidth << ", " << i / gfx::kWidth
             << ") is " << int(s[i]) << ", want " << int(colour);
    }
  }
  if (lit == 0) return ::testing::AssertionFailure() << "the text lights no pixel";
  return ::testing::AssertionSuccess();
}

// Pixels of `colour` within the rectangle (corners included).
inline long countColour(const Screen& s, int x1, int y1, int x2, int y2, uint8_t colour) {
  long n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += at(s, x, y) == colour;
  return n;
}

// Whether the screen shows, within the rectangle, every pixel that `draw`
// paints on a screen of another colour (the widget drawn alone).
template <typename Draw>
::testing::AssertionResult drawnLike(const Screen& s, int x1, int y1, int x2, int y2, Draw draw) {
  probe::fill(gfx::kBlack);
  draw();
  const Screen want = snapshot();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (at(want, x, y) != gfx::kBlack && at(s, x, y) != at(want, x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int(at(s, x, y)) << ", want "
               << int(at(want, x, y));
      }
  return ::testing::AssertionSuccess();
}

// Blue pixels on the top edge of the dotted focus frame of a form button.
inline long frameBlue(const Screen& s, int x, int y, std::string_view label) {
  return countColour(s, x + 2, y + 2, x + 7 * static_cast<int>(label.size()) + 22, y + 2,
                     gfx::kBlue);
}

template <typename Rec>
Rec teacher(std::string_view rfc, std::string_view nombre = "", std::string_view formacion = "",
            std::string_view fecha = "") {
  Rec r{};
  r.rfc.assign(rfc);
  r.nombre.assign(nombre);
  r.formacionProfesional.assign(formacion);
  r.fechaIngreso.assign(fecha);
  return r;
}

}  // namespace profesores_test
