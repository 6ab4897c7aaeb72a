// showMessage: the modal box that reports every outcome to the user. It saves
// what lies under it, waits for Enter or Esc and puts the screen back pixel
// for pixel. Leaves colour blue, fill solid light grey, solid line style,
// small font size 5.
#pragma once

#include <cstdint>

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

// The key wait of the modal boxes: reads keys until Enter or Esc and returns
// which; everything else, both bytes of an extended key included, is dropped.
uint8_t waitForEnterOrEsc();

}  // namespace ui
