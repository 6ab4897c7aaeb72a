// The registers' load on a thread of its own, started when the window opens
// and waited for once the title screen is shown, so that the first frame
// does not wait for a large register. The load itself (order, journal replay, its
// messages) is openRegisters, unchanged.
#pragma once

#include <optional>
#include <thread>

#include "app/registers.h"
#include "store/runtime_error.h"

namespace app {

class RegisterLoader {
 public:
  // Starts openRegisters(r, historyMonths) on its own thread; r is the
  // loader's alone until finish().
  RegisterLoader(Registers& r, int historyMonths);
  ~RegisterLoader();
  RegisterLoader(const RegisterLoader&) = delete;
  RegisterLoader& operator=(const RegisterLoader&) = delete;

  // Waits for the load. One that failed is reported here, on the calling
  // thread, as it always was: the run-time error report and its exit code.
  // Again after the first call, it does nothing.
  void finish();

 private:
  void join();

  std::thread thread_;
  std::optional<store::DeferredRuntimeError> failure_;  // written by the thread
};

}  // namespace app
