#pragma once
// SDL's events turned into engine::Input calls. The window loop feeds every event through here, and tests
// feed made-up events through the very same code.
//
// Positions: SDL gives window points from the top-left; the engine wants drawable pixels from the
// BOTTOM-left. A mouse at window point (x, y) is at (x * s, (h - 1 - y) * s) with h the window height and s
// the pixels per point; a finger at normalised (u, v) is at (u * (W - 1), (1 - v) * (H - 1)) in a W x H
// drawable. Only the left mouse button and the first finger down (until it lifts) drive the primary pointer;
// SDL's mouse events made up from touches are ignored, since the fingers come in themselves.
#include <SDL.h>

#include <optional>

#include "engine/input/input.h"

namespace platform::sdl {

// The engine key of an SDL key code, if the game knows that key.
std::optional<engine::Key> KeyFromSdl(SDL_Keycode key);

class InputTranslator {
  public:
    // The window's size in points and its drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Feeds one event to engine::Input; true when it was input the game reads.
    bool Feed(const SDL_Event& event);
    bool hasPrimaryFinger() const { return hasFinger_; }

  private:
    engine::Vec2 FromWindow(float x, float y) const;
    engine::Vec2 FromTouch(float u, float v) const;

    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    bool hasFinger_ = false;
    SDL_TouchID fingerTouch_ = 0;
    SDL_FingerID finger_ = 0;
};

}  // namespace platform::sdl
