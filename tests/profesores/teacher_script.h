// In-process scenarios for the teachers' screens: the shared key-script
// keyboard, printer and pixel oracles, the form buttons' focus frames, and
// a teacher of either register.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "profesores/profesor_rec.h"
#include "support/named_records.h"
#include "support/screen_script.h"
#include "ui/widgets.h"

namespace profesores_test {

// The shared key-script keyboard, printer and pixel checks.
using namespace testing_support;

// Blue pixels on the top edge of the focus frame of a form button.
inline long frameBlue(const Screen& s, int x, int y, std::string_view label) {
  return testing_support::focusFrameBlue(s, x, y, static_cast<int>(label.size()));
}

// A teacher of either register with the fields given.
using e2e::teacher;

}  // namespace profesores_test
