// A field's note in the help panel: when a field does not take a typed
// letter, the panel says which letters it takes until the next key, and then
// shows its own text again, pixel for pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace ui {

class FieldNote {
 public:
  FieldNote() = default;
  FieldNote(const FieldNote&) = delete;
  FieldNote& operator=(const FieldNote&) = delete;
  ~FieldNote() = default;

  // Covers the help panel with the note's one or two lines (an empty second
  // line is left out), keeping what it covers; the drawing state is as it was.
  void show(const std::string_view (&lines)[2]);
  // Puts the panel back as it was before show(); nothing when no note shows.
  void clear();
  bool shown() const { return saved_ != nullptr; }

 private:
  std::unique_ptr<uint8_t[]> saved_;
};

}  // namespace ui
