// SDL2 window backend: copies only the changed part of the framebuffer to the
// window surface (a renderer where there is none), waits on the event queue
// so an idle program sleeps, and maps text input and scan codes to key bytes.
#include "platform/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/frame_blit.h"
#include "platform/graphics.h"
#include "platform/quit_state.h"

namespace platform {

namespace {

constexpr Uint32 kWaitSliceMs = 100;

// Text input as key bytes. What code page 437 lacks is dropped (a letter
// and a combining mark count as one accented letter), and so is what it
// keeps in the control range (U+266A is byte 13, for example), so that typed
// text can never be Enter, Backspace or Esc.
void typeText(const char* utf8, std::deque<uint8_t>& keys) {
  for (int c : cp437::typedCharacters(utf8)) {
    if (c < 0) {
      // A letter without a byte comes as an extended key, which no field takes.
      keys.push_back(keys::kExtended);
      keys.push_back(keys::kLackingLetter);
    } else if (c >= 0x20 && c != 0x7F) {
      keys.push_back(static_cast<uint8_t>(c));
    }
  }
}

// With NumLock on a keypad key also types its digit, as a text-input event
// queued right behind the key-down. That event is trusted over the modifier
// state, which can lag behind a NumLock toggle by one key.
bool numLockOn(Uint16 mod) {
  if ((mod & KMOD_NUM) != 0) return true;
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT;
}

// Second byte of the extended key for a scan code, or 0 when it has none.
// Keypad keys count only with NumLock off; with it on they type digits
// through text input.
uint8_t extendedScan(SDL_Scancode sc, Uint16 mod) {
  switch (sc) {
    case SDL_SCANCODE_UP:
      return keys::kUp;
    case SDL_SCANCODE_DOWN:
      return keys::kDown;
    case SDL_SCANCODE_LEFT:
      return keys::kLeft;
    case SDL_SCANCODE_RIGHT:
      return keys::kRight;
    case SDL_SCANCODE_PAGEUP:
      return keys::kPgUp;
    case SDL_SCANCODE_PAGEDOWN:
      return keys::kPgDn;
    case SDL_SCANCODE_HOME:
      return keys::kHome;
    case SDL_SCANCODE_END:
      return keys::kEnd;
    case SDL_SCANCODE_INSERT:
      return keys::kIns;
    case SDL_SCANCODE_DELETE:
      return keys::kDel;
    default:
      break;
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    return static_cast<uint8_t>(keys::kF1 + (sc - SDL_SCANCODE_F1));
  }
  bool keypad = sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_PERIOD;
  if (!keypad || numLockOn(mod)) return 0;
  switch (sc) {
    case SDL_SCANCODE_KP_8:
      return keys::kUp;
    case SDL_SCANCODE_KP_2:
      return keys::kDown;
    case SDL_SCANCODE_KP_4:
      return keys::kLeft;
    case SDL_SCANCODE_KP_6:
      return keys::kRight;
    case SDL_SCANCODE_KP_9:
      return keys::kPgUp;
    case SDL_SCANCODE_KP_3:
      return keys::kPgDn;
    case SDL_SCANCODE_KP_7:
      return keys::kHome;
    case SDL_SCANCODE_KP_1:
      return keys::kEnd;
    case SDL_SCANCODE_KP_0:
      return keys::kIns;
    case SDL_SCANCODE_KP_PERIOD:
      return keys::kDel;
    default:
      return 0;
  }
}

// Palette index to the target's pixel value, background colour applied.
template <class MapRgb>
void buildLut(uint32_t (&lut)[16], MapRgb&& map) {
  for (uint8_t i = 0; i < 16; ++i) {
    gfx::Rgb c = gfx::paletteRgb(gfx::displayColour(i));
    lut[i] = map(c);
  }
}

// Without a desktop SDL falls back to drivers that show nothing; the program
// would then wait for keys nobody can type. Those count as no display, unless
// the user asked for one by name.
bool isRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked != nullptr && name == asked;
}

// Black around the frame's view, where the window is larger than the frame
// at a whole scale; the view itself is drawn over anyway.
void fillLetterbox(SDL_Surface* s, const gfx::Rect& view) {
  const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, s->w, view.y},
                           {0, view.y + view.h, s->w, s->h - view.y - view.h},
                           {0, view.y, view.x, view.h},
                           {view.x + view.w, view.y, s->w - view.x - view.w, view.h}};
  for (const SDL_Rect& r : bars) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, black);
  }
}

// Whether the surface's pixels are 4 bytes with each colour channel a whole
// byte, so that colours can be blended byte by byte.
bool byteChannels(const SDL_PixelFormat* f) {
  auto byteMask = [](Uint32 m) {
    return m == 0xFFu || m == 0xFF00u || m == 0xFF0000u || m == 0xFF000000u;
  };
  return f->BytesPerPixel == 4 && byteMask(f->Rmask) && byteMask(f->Gmask) && byteMask(f->Bmask);
}

bool envSet(const char* name) {
  const char* v = SDL_getenv(name);
  return v != nullptr && *v != '\0';
}

// Standard error goes to /dev/null while SDL looks for a display: what the
// libraries under it print there (a Wayland client's XDG_RUNTIME_DIR
// complaint, for one) tells the user nothing; SDL_GetError() has the reason.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// SDL went past the display named in the environment to a driver that shows
// nothing: asks that display's driver alone, for its reason.
std::string refusedDisplay() {
  const bool x11 = envSet("DISPLAY");
  const std::string name = x11 ? "DISPLAY=" + std::string(SDL_getenv("DISPLAY"))
                               : "WAYLAND_DISPLAY=" + std::string(SDL_getenv("WAYLAND_DISPLAY"));
  std::string why = "not available";
  {
    QuietStderr quiet;
    if (SDL_VideoInit(x11 ? "x11" : "wayland") == 0) {
      SDL_VideoQuit();
    } else {
      why = SDL_GetError();
    }
  }
  return "the display " + name + " refused the connection (SDL: " + why + ")";
}

#if defined(SDL_VIDEO_DRIVER_X11)
constexpr unsigned char kXSendEventRequest = 25;  // X_SendEvent of Xproto.h

int (*previousXErrorHandler)(Display*, XErrorEvent*) = nullptr;

// SDL wakes its own event wait by sending an event to our window over a
// second X connection. When that request meets a window that is not (or no
// longer) there, the server answers BadWindow, often only read when SDL
// closes that connection at shutdown, and Xlib's default handler would end
// the program with exit 1 before the registers are saved. A wakeup that
// finds no window is harmless: drop it. Every other error goes to Xlib's
// default handler as before. Put in before SDL starts, so that SDL's own
// handler wraps this one and puts this one back when it closes.
int dropStrayWakeup(Display* d, XErrorEvent* e) {
  if (e->request_code == kXSendEventRequest && e->error_code == BadWindow) return 0;
  return previousXErrorHandler != nullptr ? previousXErrorHandler(d, e) : 0;
}

// The X display and window behind `window`; null away from X11.
Display* x11Of(SDL_Window* window, ::Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  w = info.info.x11.window;
  return info.info.x11.display;
}
#endif

// Has the display fill the window rectangles `rects` (frame pixels, the
// frame shown `scale` times) with the pixel value `pixel`: far less work
// than sending those pixels. False away from X11.
bool fillOnDisplay(SDL_Window* window, uint32_t pixel, const std::vector<gfx::Rect>& rects,
                   int scale) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Window w = 0;
  Display* d = x11Of(window, w);
  if (d == nullptr) return false;
  std::vector<XRectangle> xr;
  for (const gfx::Rect& r : rects) {
    xr.push_back({static_cast<short>(r.x * scale), static_cast<short>(r.y * scale),
                  static_cast<unsigned short>(r.w * scale),
                  static_cast<unsigned short>(r.h * scale)});
  }
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, gc, pixel);
  XFillRectangles(d, w, gc, xr.data(), static_cast<int>(xr.size()));
  XFreeGC(d, gc);
  return true;
#else
  (void)window, (void)pixel, (void)rects, (void)scale;
  return false;
#endif
}

void guardXErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  static bool installed = false;
  if (installed) return;
  installed = true;
  XSetErrorHandler(nullptr);  // Xlib's default, to pass the rest on to
  previousXErrorHandler = XSetErrorHandler(dropStrayWakeup);
#endif
}

}  // namespace

SdlWindowBackend::~SdlWindowBackend() {
  closeDisplay();
}

bool SdlWindowBackend::openDisplay() {
  if (window_ != nullptr) return true;
  // Leave the desktop as it is: no compositor bypass, no screensaver block,
  // and our own signal handlers rather than SDL's.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The window surface as the system's own framebuffer (X11 shared memory),
  // not a GL texture: then a blinking cursor costs its few pixels rather than
  // a full-frame upload, which without a GPU is most of a core.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  failure_.clear();
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY") && !envSet("SDL_VIDEODRIVER")) {
    failure_ = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  guardXErrors();
  int started;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    failure_ = std::string("the display refused the connection (") + SDL_GetError() + ")";
    return false;
  }
  sdlStarted_ = true;
  if (!isRealDisplay()) {
    failure_ = std::string("no display found (only SDL's \"") + SDL_GetCurrentVideoDriver() +
               "\" video driver, which shows nothing)";
    closeDisplay();
    if (!envSet("SDL_VIDEODRIVER")) failure_ = refusedDisplay();
    return false;
  }

  int scale = 1;
  SDL_Rect usable;
  const bool bounds = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  if (bounds && usable.w >= 2 * gfx::kWidth && usable.h >= 2 * gfx::kHeight) scale = 2;
  int openW = gfx::kWidth * scale, openH = gfx::kHeight * scale;
  if (fit_ && bounds) {
    // The largest 4:3 window the desktop has room for.
    const gfx::Rect r = fitFrame43(usable.w, usable.h);
    openW = std::max(r.w, gfx::kWidth);
    openH = std::max(r.h, gfx::kHeight);
  }
  window_ = SDL_CreateWindow("ORVI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openW, openH,
                             SDL_WINDOW_RESIZABLE);
  rendererFailed_ = false;
  if (window_ == nullptr || (SDL_GetWindowSurface(window_) == nullptr && !startRenderer())) {
    failure_ = std::string("the display refused the window (") + SDL_GetError() + ")";
    closeDisplay();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, gfx::kWidth, gfx::kHeight);
  firstPresent_ = true;
  SDL_StartTextInput();
  // Nothing is shown yet: the first present, at the first key wait, shows
  // the first screen whole.
  repaintAll_ = true;
  return true;
}

bool SdlWindowBackend::startRenderer() {
  if (rendererFailed_) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 gfx::kWidth, gfx::kHeight);
    textureW_ = gfx::kWidth;
    textureH_ = gfx::kHeight;
  }
  if (texture_ == nullptr) {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    rendererFailed_ = true;  // not tried again on every present
    return false;
  }
  surface_ = nullptr;
  repaintAll_ = true;
  return true;
}

void SdlWindowBackend::closeDisplay() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);  // frees its surface too
  texture_ = nullptr;
  textureW_ = textureH_ = 0;
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  surfaceW_ = surfaceH_ = 0;
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    sdlStarted_ = false;
  }
}

namespace {

// Whether a window manager that honours full-screen requests runs: one that
// names itself on the root window and lists _NET_WM_STATE_FULLSCREEN among
// what it supports. Away from X (Wayland, others) the system's own full
// screen is trusted.
bool windowManagerDoesFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Window w = 0;
  Display* d = x11Of(window, w);
  if (d == nullptr) return true;
  const ::Window root = DefaultRootWindow(d);
  // Up to `max` items of a list property of 32-bit values; how many came.
  auto read = [&](::Window w, const char* name, Atom type, unsigned long* out,
                  unsigned long max) -> unsigned long {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, static_cast<long>(max), False,
                           type, &actual, &format, &count, &after, &data) != Success) {
      return 0;
    }
    if (data == nullptr) return 0;
    if (format != 32) count = 0;
    count = std::min(count, max);
    // Xlib hands 32-bit items as longs.
    std::memcpy(out, data, count * sizeof(unsigned long));
    XFree(data);
    return count;
  };
  // The check window must name itself too, or the property is left over from
  // a manager that has gone.
  unsigned long check = 0, self = 0;
  if (read(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) == 0) return false;
  if (read(static_cast<::Window>(check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &self, 1) == 0)
    return false;
  unsigned long supported[512];
  const unsigned long n = read(root, "_NET_SUPPORTED", XA_ATOM, supported, std::size(supported));
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  return std::find(supported, supported + n, fullscreen) != supported + n;
#else
  (void)window;
  return true;
#endif
}

}  // namespace

// Full screen through the window manager where one honours it; otherwise
// the window itself, without its border, over the whole display, and back to
// the place and size it had. Either way the picture is fitted to the new
// size at the next present.
void SdlWindowBackend::toggleFullScreen() {
  // The manager may have ended its full screen by itself.
  if (fullScreen_ == FullScreen::kByManager &&
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    fullScreen_ = FullScreen::kOff;
  }
  if (fullScreen_ == FullScreen::kByManager) {
    SDL_SetWindowFullscreen(window_, 0);
    fullScreen_ = FullScreen::kOff;
  } else if (fullScreen_ == FullScreen::kByWindow) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    fullScreen_ = FullScreen::kOff;
  } else if (windowManagerDoesFullScreen(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullScreen_ = FullScreen::kByManager;
  } else {
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0)
      return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    fullScreen_ = FullScreen::kByWindow;
  }
  repaintAll_ = true;
}

void SdlWindowBackend::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      requestQuit(0);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN) {
        repaintAll_ = true;
      }
      break;
    case SDL_TEXTINPUT:
      typeText(e.text.text, keys_);
      break;
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      Uint16 mod = e.key.keysym.mod;
      bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
      // Full screen is the window's business; the program never sees it.
      if (sc == SDL_SCANCODE_F11 || (enter && (mod & KMOD_ALT) != 0)) {
        if (e.key.repeat == 0) toggleFullScreen();
        break;
      }
      if (enter) {
        keys_.push_back(keys::kEnter);
      } else if (sc == SDL_SCANCODE_ESCAPE) {
        keys_.push_back(keys::kEsc);
      } else if (sc == SDL_SCANCODE_BACKSPACE) {
        keys_.push_back(keys::kBackspace);
      } else if (sc == SDL_SCANCODE_TAB && (mod & KMOD_SHIFT) != 0) {
        // Shift+Tab as the PC keyboard gives it: an extended key.
        keys_.push_back(keys::kExtended);
        keys_.push_back(keys::kShiftTab);
      } else if (sc == SDL_SCANCODE_TAB) {
        keys_.push_back(keys::kTab);
      } else if (uint8_t scan = extendedScan(sc, mod); scan != 0) {
        keys_.push_back(keys::kExtended);
        keys_.push_back(scan);
      }
      break;
    }
    default:
      break;
  }
}

void SdlWindowBackend::pollEvents() {
  if (window_ == nullptr) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
}

void SdlWindowBackend::presentIfChanged() {
  if (window_ == nullptr) return;
  gfx::Rect changed = gfx::takeDirtyRect();
  if (renderer_ == nullptr) {
    if (presentToSurface(changed)) return;
    if (!startRenderer()) return;  // nothing can show the frame
  }
  presentWithRenderer(changed);
}

bool SdlWindowBackend::presentToSurface(const gfx::Rect& changed) {
  // A resize invalidates the surface; asking again gets the new one, which
  // starts blank and is drawn whole.
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) return false;
  if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
    surface_ = s;
    surfaceW_ = s->w;
    surfaceH_ = s->h;
    repaintAll_ = true;
  }
  if (!repaintAll_ && changed.empty()) return true;

  uint32_t lut[16];
  buildLut(lut, [&](gfx::Rgb c) { return SDL_MapRGB(s->format, c.r, c.g, c.b); });
  gfx::Rect view = fit_ ? fitFrame43(s->w, s->h) : fitFrame(s->w, s->h);
  gfx::Rect whole{0, 0, gfx::kWidth, gfx::kHeight};
  if (repaintAll_) fillLetterbox(s, view);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
    repaintAll_ = true;  // the change taken is not lost: the next present draws all
    return true;
  }
  PixelTarget target{s->pixels, s->pitch, s->format->BytesPerPixel, s->w, s->h};
  int rc = 0;
  const int scale = view.w / gfx::kWidth;
  // The fit scale's sharp filtering blends colour bytes: 4-byte pixels with
  // one byte a channel. Other surfaces get the nearest pixel.
  const bool sharp = fit_ && view.w != gfx::kWidth * scale && byteChannels(s->format);
  if (repaintAll_ && firstPresent_ && !sharp && view.x == 0 && view.y == 0 && view.w == s->w &&
      view.h == s->h && view.w == gfx::kWidth * scale && view.h == gfx::kHeight * scale) {
    // The window's first present: the display fills what shows the
    // background colour itself, and only the bands that show something else
    // are sent.
    firstPresent_ = false;
    const uint32_t background = lut[gfx::kLightGrey];
    const std::vector<gfx::Rect> bands = contentBands(gfx::framebuffer(), lut, background);
    if (fillOnDisplay(window_, background, besideBands(bands), scale)) {
      std::vector<SDL_Rect> sent;
      for (const gfx::Rect& band : bands) {
        gfx::Rect w = blitFrame(gfx::framebuffer(), lut, band, view, target);
        if (!w.empty()) sent.push_back({w.x, w.y, w.w, w.h});
      }
      if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
      if (!sent.empty()) {
        rc = SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
      }
      repaintAll_ = rc != 0;
      return true;
    }
  }
  firstPresent_ = false;
  gfx::Rect written =
      sharp ? blitFrameSharp(gfx::framebuffer(), lut, repaintAll_ ? whole : changed, view, target)
            : blitFrame(gfx::framebuffer(), lut, repaintAll_ ? whole : changed, view, target);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);

  if (repaintAll_) {
    rc = SDL_UpdateWindowSurface(window_);
  } else if (!written.empty()) {
    SDL_Rect r{written.x, written.y, written.w, written.h};
    rc = SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  // A failed update (the window resized in between) is made good whole.
  repaintAll_ = rc != 0;
  return true;
}

void SdlWindowBackend::presentWithRenderer(const gfx::Rect& changed) {
  if (!repaintAll_ && changed.empty()) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const gfx::Rect fitView = fitFrame43(outW, outH);
  // The fit scale fills a texture of the view's own size, drawn sharp here;
  // whole multiples scale the frame's texture by nearest neighbour.
  const bool sharp = fit_ && !fitView.empty() && fitView.w % gfx::kWidth != 0;
  const int texW = sharp ? fitView.w : gfx::kWidth, texH = sharp ? fitView.h : gfx::kHeight;
  if (texW != textureW_ || texH != textureH_) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, texW, texH);
    if (t == nullptr) return;
    SDL_DestroyTexture(texture_);
    texture_ = t;
    textureW_ = texW;
    textureH_ = texH;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
    repaintAll_ = true;
    return;
  }
  uint32_t lut[16];
  buildLut(lut, [](gfx::Rgb c) {
    return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  });
  gfx::Rect whole{0, 0, gfx::kWidth, gfx::kHeight};
  if (sharp) {
    blitFrameSharp(gfx::framebuffer(), lut, whole, gfx::Rect{0, 0, texW, texH},
                   PixelTarget{pixels, pitch, 4, texW, texH});
  } else {
    blitFrame(gfx::framebuffer(), lut, whole, whole,
              PixelTarget{pixels, pitch, 4, gfx::kWidth, gfx::kHeight});
  }
  SDL_UnlockTexture(texture_);

  gfx::Rect view = fit_ ? fitView : fitFrame(outW, outH);
  SDL_Rect dst{view.x, view.y, view.w, view.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  repaintAll_ = false;
}

bool SdlWindowBackend::keyPressed() {
  pollEvents();
  presentIfChanged();
  return !keys_.empty() || quitRequested();
}

uint8_t SdlWindowBackend::readKey() {
  for (;;) {
    throwIfQuitRequested();
    if (!keys_.empty()) {
      uint8_t k = keys_.front();
      keys_.pop_front();
      return k;
    }
    if (window_ == nullptr) {
      // No window, no keys: only a quit request can end this wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
      continue;
    }
    presentIfChanged();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kWaitSliceMs)) {
      handleEvent(e);
      pollEvents();
    }
  }
}

void SdlWindowBackend::delay(unsigned ms) {
  waitEvents(ms, false);
}

bool SdlWindowBackend::waitForKey(unsigned ms) {
  // Keys already waiting (a fast typist, a paste) are taken without showing
  // each blink: the poll before each read shows what every key drew.
  pollEvents();
  if (keys_.empty() && !quitRequested()) waitEvents(ms, true);
  return !keys_.empty() || quitRequested();
}

void SdlWindowBackend::waitEvents(unsigned ms, bool untilKey) {
  presentIfChanged();
  Uint64 deadline = SDL_GetTicks64() + ms;
  for (;;) {
    if (quitRequested()) return;  // the next key wait unwinds
    if (untilKey && !keys_.empty()) return;
    Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return;
    Uint32 slice = static_cast<Uint32>(std::min<Uint64>(deadline - now, kWaitSliceMs));
    if (window_ == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(slice));
      continue;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(slice))) {
      handleEvent(e);
      pollEvents();
      presentIfChanged();
    }
  }
}

Date SdlWindowBackend::today() {
  return systemToday();
}

}  // namespace platform
