// The desktop backend: an SDL2 window that shows the framebuffer scaled by
// whole multiples and turns keyboard events into the program's key bytes.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class SdlWindowBackend : public Backend {
 public:
  SdlWindowBackend() = default;
  ~SdlWindowBackend() override;
  SdlWindowBackend(const SdlWindowBackend&) = delete;
  SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

  bool openDisplay() override;
  void closeDisplay() override;
  bool keyPressed() override;
  uint8_t readKey() override;
  void delay(unsigned ms) override;
  Date today() override;

 private:
  void handleEvent(const SDL_Event& event);
  void pollEvents();
  // Shows the framebuffer if it changed since the last present (or the
  // window needs a repaint).
  void presentIfChanged();
  void toggleFullScreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool sdlStarted_ = false;
  bool dirty_ = true;
  bool presentedOnce_ = false;
  uint64_t presentedGeneration_ = 0;
  std::deque<uint8_t> keys_;
};

}  // namespace platform
