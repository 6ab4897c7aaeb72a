// In-process scenarios for the mentors' screens: a fake keyboard fed from a
// key script ("{shot NAME}" keeps the screen as it stands at the next key
// read), a printer that keeps its lines, and text-on-screen checks.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/printer.h"
#include "mentores/mentor_rec.h"
#include "platform/graphics.h"
#include "platform/key_script.h"
#include "support/fake_backend.h"
#include "support/screen_probe.h"

namespace mentores_test {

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

// The pixels `text` lights when drawn alone in the small font at (x, y).
// Draws on the screen, which is cleared before and after.
inline probe::Mask textMask(int size, int x, int y, std::string_view text) {
  return probe::mask({gfx::kSmallFont, size, x, y, text});
}

// Whether every pixel of the text's mask shows `colour` on the screen.
inline ::testing::AssertionResult textShown(const Screen& s, const std::vector<bool>& mask,
                                            uint8_t colour) {
  long lit = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (!mask[i]) continue;
    ++lit;
    if (s[i] != colour) {
      return ::testing::AssertionFailure()
             << "pixel (" << i % gfx::kWidth << ", " << i / gfx::kWidth << ") is " << int(s[i])
             << ", want " << int(colour);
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

// Mentor n with every field set: matricula "98nHcNNN" with the career digit
// c alternating, names numbered by n.
inline MentorRec mentor(int n) {
  MentorRec r{};
  std::string digits = std::to_string(1000 + n % 1000).substr(1);
  r.matricula.assign(std::string("98") + (n % 2 ? '1' : '2') + 'H' + (n % 3 ? '1' : '2') + digits);
  r.nombre.assign("Nombre" + std::to_string(n));
  r.apellidoPaterno.assign("Paterno" + std::to_string(n));
  r.apellidoMaterno.assign("Materno" + std::to_string(n));
  r.semestre.assign("7");
  r.grupo.assign("B");
  r.atencion.assign("Tardes");
  r.carreraListado.assign("ISC");
  return r;
}

}  // namespace mentores_test
