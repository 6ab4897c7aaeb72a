// showMessage: the modal box that reports every outcome to the user. It saves
// what lies under it, waits for Enter or Esc and puts the screen back pixel
// for pixel. Leaves colour blue, fill solid light grey, solid line style,
// small font size 5. Also the pieces every modal box shares: the saved
// rectangle, the frame and the Enter-or-Esc wait.
#pragma once

#include <cstdint>
#include <memory>

namespace ui {

// Message codes 1 to 16; any other code shows the empty box.
enum MessageCode : uint8_t {
  kMsgPasswordInvalid = 1,
  kMsgTeacherInTutores = 2,
  kMsgTeacherInAsesores = 3,
  kMsgRfcDuplicate = 4,
  kMsgRfcInvalid = 5,
  kMsgRecordAdded = 6,
  kMsgRfcNotFound = 7,
  kMsgRecordDeleted = 8,
  kMsgFileEmpty = 9,
  kMsgStartOfFile = 10,
  kMsgEndOfFile = 11,
  kMsgPrinting = 12,
  kMsgMatriculaDuplicate = 13,
  kMsgMatriculaInvalid = 14,
  kMsgMatriculaNotFound = 15,
  kMsgPasswordsDiffer = 16,
};

void showMessage(uint8_t code);

// The pieces the modal boxes share.
// Sets the solid line style and saves the rectangle in a heap block of
// exactly imagesize bytes; new[] ends the program with error 203 when the
// heap is out (the out-of-memory handler).
std::unique_ptr<uint8_t[]> saveBoxArea(int x1, int y1, int x2, int y2);
// The frame: a raised panel with a sunken one 2 pixels inside. Leaves colour
// blue (the text is drawn in it), fill solid light grey, small font size 5.
void drawBoxFrame(int x1, int y1, int x2, int y2);
// The key wait: reads keys until Enter or Esc and returns
// which; everything else, both bytes of an extended key included, is dropped.
uint8_t waitForEnterOrEsc();

}  // namespace ui
