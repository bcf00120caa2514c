/*
 * Builds a zeroed SDL event for each call and pushes it into SDL's queue. The zeroed `which` of
 * mouse events differs from SDL's touch-mouse id, so they pass as a real mouse's.
 */
#include "platform/sdl/input_injection.h"

namespace platform::sdl::inject {
namespace {
// The window of the GL context current on the calling thread, or 0 when there is none.
Uint32 WindowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}
// SDL returns 1 only when the event was queued; 0 means an event filter dropped it.
bool Push(SDL_Event& e) {
    return SDL_PushEvent(&e) == 1;
}
}  // namespace

bool MouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.x = x;
    e.motion.y = y;
    return Push(e);
}

bool MouseButton(int x, int y, bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // Looked up through the current keyboard layout.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return Push(e);
}

bool Finger(SDL_FingerID finger, float u, float v, Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = u;
    e.tfinger.y = v;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    return Push(e);
}

bool Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return Push(e);
}

}  // namespace platform::sdl::inject
