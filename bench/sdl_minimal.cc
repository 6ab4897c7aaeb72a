// The baseline of the window benchmark: about the least an SDL2 program can
// do. It opens a 640 x 480 window, presents one light-grey frame, and then
// redraws the window on each key: a text key draws a dark cell after the
// last, Backspace takes the last away, any other key that types nothing
// turns a cell below over. Ends on SIGTERM or the window's close.
// Usage: sdl_minimal X Y [--surface] [--2x]   (where the cells start)
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCell = 6;

void fillCell(SDL_Surface* s, int x, int y, Uint32 colour) {
  SDL_Rect r{x, y, kCell - 1, 9};
  SDL_FillRect(s, &r, colour);
}

}  // namespace

int main(int argc, char** argv) {
  const int x = argc > 2 ? std::atoi(argv[1]) : 100;
  const int y = argc > 2 ? std::atoi(argv[2]) : 100;
  // With --surface, the window surface is the system's framebuffer, as in
  // orvi, rather than SDL's default of a texture drawn by a renderer.
  // With --2x, a 1280 x 960 window: as many pixels as orvi's at twice the
  // size.
  int scale = 1;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--surface") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (std::strcmp(argv[i], "--2x") == 0) scale = 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   640 * scale, 480 * scale, 0);
  if (w == nullptr) return 1;
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (s == nullptr) return 1;
  const Uint32 grey = SDL_MapRGB(s->format, 170, 170, 170);
  const Uint32 dark = SDL_MapRGB(s->format, 85, 85, 85);
  SDL_FillRect(s, nullptr, grey);
  SDL_UpdateWindowSurface(w);
  SDL_StartTextInput();

  int cells = 0;
  bool turned = false;
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_TEXTINPUT) {
      fillCell(s, x + kCell * cells++, y, dark);
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) {
      if (cells > 0) fillCell(s, x + kCell * --cells, y, grey);
    } else if (e.type == SDL_KEYDOWN && (e.key.keysym.sym < 32 || e.key.keysym.sym > 126)) {
      turned = !turned;
      fillCell(s, x, y + 12, turned ? dark : grey);
    } else {
      continue;
    }
    SDL_UpdateWindowSurface(w);
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
