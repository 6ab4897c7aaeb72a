// The window benchmark's driver, run on an X display (Xvfb): starts a
// program, finds its window, types into it through XTest and reads it back
// with XGetImage, timing from the exec or from each key to the pixels.
//
//   window_bench first-frame X Y -- CMD...
//     ms from the exec until the window shows light grey at (X, Y)
//   window_bench keys STEP... -- CMD...
//     runs the steps once the window shows its first frame:
//       roi:X1,Y1,X2,Y2       the rectangle read back from now on
//       key:K[,K...]          types keys (X keysym names) unmeasured, then
//                             gives the program 400 ms
//       measure:LABEL:K[,K...]:N
//                             N keys, going round the list; each: learns
//                             which pixels change with no key (a blinking
//                             cursor), types, times to the first other
//                             change; prints LABEL, median and max ms
//       burst:LABEL:K[,K...]:N:T[,T...]
//                             the list N times then the tail T, all sent at
//                             once; prints LABEL and the ms from the first
//                             key until the rectangle shows its final look
//                             (learnt first by typing T slowly, then as many
//                             Backspaces)
// Coordinates are the program's own 640 x 480 pixels, whatever the scale.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "window_bench: %s\n", why.c_str());
  std::exit(1);
}

struct Rect {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
};

class Session {
 public:
  explicit Session(char** command) {
    // A window that goes away between an event and a request is no fault.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    dpy_ = XOpenDisplay(nullptr);
    if (dpy_ == nullptr) die("no X display");
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) die("no XTest extension");
    root_ = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    XSync(dpy_, False);
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      execvp(command[0], command);
      _exit(127);
    }
    findWindow();
  }
  ~Session() {
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
    XCloseDisplay(dpy_);
  }

  Clock::time_point started() const { return start_; }

  // Light grey at the program's pixel (x, y): its first frame is up.
  bool showsGrey(int x, int y) {
    watchWindows();
    if (win_ == 0) return false;
    XImage* img = XGetImage(dpy_, win_, x * scale_, y * scale_, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return false;
    unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p == 0xAAAAAA;
  }

  void setRoi(const Rect& r) { roi_ = r; }

  // The rectangle's pixels as they stand.
  std::vector<uint32_t> grab() {
    const int w = (roi_.x2 - roi_.x1 + 1) * scale_, h = (roi_.y2 - roi_.y1 + 1) * scale_;
    XImage* img =
        XGetImage(dpy_, win_, roi_.x1 * scale_, roi_.y1 * scale_, w, h, AllPlanes, ZPixmap);
    if (img == nullptr) die("XGetImage failed");
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      if (img->bits_per_pixel == 32) {
        std::memcpy(&px[y * w], img->data + y * img->bytes_per_line, w * 4);
        for (int x = 0; x < w; ++x) px[y * w + x] &= 0xFFFFFF;
      } else {
        for (int x = 0; x < w; ++x) px[y * w + x] = XGetPixel(img, x, y) & 0xFFFFFF;
      }
    }
    XDestroyImage(img);
    return px;
  }

  void press(const std::string& name) {
    KeySym sym = XStringToKeysym(name.c_str());
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
    if (code == 0) die("no key " + name);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  }
  void flush() { XFlush(dpy_); }

 private:
  void findWindow() {
    for (;;) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) die("the program ended before its window");
      watchWindows();
      if (win_ != 0) return;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  // The program's window is the latest one mapped that is still there (SDL
  // may make one, drop it and make another).
  void watchWindows() {
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == DestroyNotify && e.xdestroywindow.window == win_) win_ = 0;
      if (e.type != MapNotify || e.xmap.event != root_) continue;
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, e.xmap.window, &a) && a.width >= 640 && a.height >= 480) {
        win_ = e.xmap.window;
        scale_ = std::max(1, std::min(a.width / 640, a.height / 480));
        XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
      }
    }
  }

  Display* dpy_ = nullptr;
  Window root_ = 0, win_ = 0;
  int scale_ = 1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Rect roi_;
};

void waitFirstFrame(Session& s, int x, int y) {
  for (int i = 0; !s.showsGrey(x, y); ++i) {
    if (msSince(s.started()) > 10000) die("no first frame in 10 s");
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// The pixels that change while no key is typed, watched for `ms`.
std::vector<bool> idleMask(Session& s, double ms) {
  std::vector<uint32_t> first = s.grab();
  std::vector<bool> mask(first.size(), false);
  for (auto t = Clock::now(); msSince(t) < ms;) {
    std::vector<uint32_t> now = s.grab();
    for (size_t i = 0; i < now.size(); ++i) mask[i] = mask[i] || now[i] != first[i];
  }
  return mask;
}

bool differs(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
             const std::vector<bool>& mask) {
  for (size_t i = 0; i < a.size(); ++i)
    if (!mask[i] && a[i] != b[i]) return true;
  return false;
}

constexpr double kIdleWatchMs = 250;  // longer than the slowest blink cycle

void measure(Session& s, const std::string& label, const std::vector<std::string>& keys, int n) {
  std::vector<double> ms;
  for (int i = 0; i < n; ++i) {
    std::vector<bool> mask = idleMask(s, kIdleWatchMs);
    std::vector<uint32_t> before = s.grab();
    auto t = Clock::now();
    s.press(keys[i % keys.size()]);
    s.flush();
    while (!differs(s.grab(), before, mask)) {
      if (msSince(t) > 2000) die(label + ": no change in 2 s after " + keys[i % keys.size()]);
    }
    ms.push_back(msSince(t));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%s median %.3f ms max %.3f ms (%d keys)\n", label.c_str(), sorted[n / 2],
              sorted.back(), n);
}

void burst(Session& s, const std::string& label, const std::vector<std::string>& keys, int n,
           const std::vector<std::string>& tail) {
  // The look to wait for: the tail typed slowly, then taken back with
  // Backspace. No moment of the burst before its tail looks like that.
  for (const std::string& k : tail) {
    s.press(k);
    s.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::vector<bool> mask = idleMask(s, kIdleWatchMs);
  const std::vector<uint32_t> final = s.grab();
  for (size_t i = 0; i < tail.size(); ++i) s.press("BackSpace");
  s.flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<bool> start = idleMask(s, kIdleWatchMs);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = mask[i] || start[i];

  auto t = Clock::now();
  int sent = 0;
  for (int i = 0; i < n; ++i)
    for (const std::string& k : keys) s.press(k), ++sent;
  for (const std::string& k : tail) s.press(k), ++sent;
  s.flush();
  while (differs(s.grab(), final, mask)) {
    if (msSince(t) > 30000) die(label + ": the burst did not end in 30 s");
  }
  std::printf("%s %.3f ms for %d keys\n", label.c_str(), msSince(t), sent);
}

}  // namespace

int main(int argc, char** argv) {
  int dash = 1;
  while (dash < argc && std::strcmp(argv[dash], "--") != 0) ++dash;
  if (argc < 3 || dash >= argc - 1) {
    std::fprintf(stderr,
                 "usage: window_bench first-frame X Y -- CMD... | keys STEP... -- CMD...\n");
    return 2;
  }
  char** command = argv + dash + 1;
  const std::string mode = argv[1];
  if (mode == "first-frame" && dash == 4) {
    Session s(command);
    waitFirstFrame(s, std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("first frame %.3f ms\n", msSince(s.started()));
    return 0;
  }
  if (mode != "keys") die("unknown mode " + mode);
  Session s(command);
  waitFirstFrame(s, 600, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  for (int i = 2; i < dash; ++i) {
    const std::string step = argv[i];
    const std::vector<std::string> f = split(step, ':');
    if (f[0] == "roi" && f.size() == 2) {
      std::vector<std::string> c = split(f[1], ',');
      if (c.size() != 4) die("bad step " + step);
      s.setRoi({std::stoi(c[0]), std::stoi(c[1]), std::stoi(c[2]), std::stoi(c[3])});
    } else if (f[0] == "key" && f.size() == 2) {
      for (const std::string& k : split(f[1], ',')) s.press(k);
      s.flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    } else if (f[0] == "measure" && f.size() == 4) {
      measure(s, f[1], split(f[2], ','), std::stoi(f[3]));
    } else if (f[0] == "burst" && f.size() == 5) {
      burst(s, f[1], split(f[2], ','), std::stoi(f[3]), split(f[4], ','));
    } else {
      die("bad step " + step);
    }
    std::fflush(stdout);
  }
  return 0;
}
