// The desktop backend: an SDL2 window that shows the framebuffer scaled by
// whole multiples and turns keyboard events into the program's key bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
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
  bool waitForKey(unsigned ms) override;
  Date today() override;
  // Whether the picture fills the largest 4:3 area of the window, drawn
  // sharp (the `fit` scale), rather than whole multiples only. Before
  // openDisplay, so that the window opens at the size that shows it.
  void setFitScale(bool fit) { fit_ = fit; }
  // Why the last openDisplay found no display, for the user; empty when it
  // opened one.
  const std::string& failure() const { return failure_; }

 private:
  void handleEvent(const SDL_Event& event);
  void pollEvents();
  // Handles events for ms milliseconds, sleeping on the event queue between
  // them; with untilKey, returns as soon as a key is waiting.
  void waitEvents(unsigned ms, bool untilKey);
  // Shows what changed since the last present: the changed rectangle, or the
  // whole window after an expose, a resize or a full-screen toggle.
  void presentIfChanged();
  // Through the window surface, writing only the changed pixels. False when
  // the window has no usable surface.
  bool presentToSurface(const gfx::Rect& changed);
  // Through a renderer, the whole frame each time: for systems without a
  // window surface.
  void presentWithRenderer(const gfx::Rect& changed);
  bool startRenderer();
  void toggleFullScreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // only when the surface cannot be had
  SDL_Texture* texture_ = nullptr;
  // The surface last drawn to and its size: a new one is drawn whole.
  SDL_Surface* surface_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  bool sdlStarted_ = false;
  bool fit_ = false;
  int textureW_ = 0, textureH_ = 0;  // the renderer's texture, in fit scale the view's size
  bool rendererFailed_ = false;
  bool repaintAll_ = true;
  bool firstPresent_ = false;  // nothing presented in the window yet
  // How full screen was entered, and the window's place and size before.
  enum class FullScreen { kOff, kByManager, kByWindow };
  FullScreen fullScreen_ = FullScreen::kOff;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;
  std::deque<uint8_t> keys_;
  std::string failure_;
};

}  // namespace platform
