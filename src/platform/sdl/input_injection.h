#pragma once
// Made-up input for tests and demos: events pushed into SDL's queue as if the system had sent them. The
// window loop pumps them at the start of its next frame and translates them like real ones. Positions are
// window points from the top-left, as SDL's own events have them. Each returns false when SDL refuses.
#include <SDL.h>

namespace platform::sdl::inject {

bool MouseMove(int x, int y);
bool MouseButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT);
bool Key(SDL_Keycode key, bool down);
// u, v: 0..1 across the window from the top-left.
bool Finger(SDL_FingerID finger, float u, float v,
            Uint32 type /* SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP */);
bool Quit();

}  // namespace platform::sdl::inject
