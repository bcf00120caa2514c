#pragma once
// SDL's events turned into engine::Input calls. The window loop feeds every event through here, and tests
// feed made-up events through the very same code.
//
// Positions: SDL gives window points from the top-left; the engine wants drawable pixels from the
// BOTTOM-left. A mouse at window point (x, y) is at (x * s, (h - 1 - y) * s) with h the window height and s
// the pixels per point; a finger at normalised (u, v) is at (u * (W - 1), (1 - v) * (H - 1)) in a W x H
// drawable. Only the left mouse button and the first finger down (until it lifts) drive the primary pointer;
// SDL's mouse events made up from touches are ignored, since the fingers come in themselves.
//
// Keys: a key held down arrives once as a press; the system's repeats of it arrive as repeats
// (engine::Input::GetKeyRepeat), so its keyboard settings decide their delay and rate. Game controllers: A,
// B and Start are keys of their own; the d-pad and the left stick (past a dead zone, with a smaller one to
// come back through so that a stick resting near the edge does not flicker) are the arrow keys. An arrow
// held on the keyboard and on a controller at once is one held key, released when the last lets go. The
// system does not repeat a controller, so RepeatHeldDirections does, after kPadRepeatDelayMs and then every
// kPadRepeatIntervalMs. All controllers feed the same keys; one unplugged releases what the controllers held.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/input.h"

namespace platform::sdl {

// The engine key of an SDL key code, if the game knows that key.
std::optional<engine::Key> KeyFromSdl(SDL_Keycode key);
// The engine key of a game-controller button, if the game knows that button.
std::optional<engine::Key> KeyFromControllerButton(Uint8 button);

inline constexpr Sint16 kStickPressAt = 16000;    // of 32767: the stick counts as an arrow from here out
inline constexpr Sint16 kStickReleaseAt = 12000;  // and until it comes back inside this
inline constexpr Uint32 kPadRepeatDelayMs = 400;
inline constexpr Uint32 kPadRepeatIntervalMs = 110;

class InputTranslator {
  public:
    // The window's size in points and its drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Feeds one event to engine::Input; true when it was input the game reads.
    bool Feed(const SDL_Event& event);
    // Repeats the arrows that only a controller holds; `nowMs` on SDL's clock (SDL_GetTicks, the events'
    // timestamps). Call once a frame, before the frame's input is latched.
    void RepeatHeldDirections(Uint32 nowMs);
    bool hasPrimaryFinger() const { return hasFinger_; }

  private:
    // Who holds a key down: bits, so that sources of one key never release each other.
    enum Source : uint8_t { kKeyboard = 1, kKeyboardToo = 2, kPad = 4, kStick = 8 };
    static constexpr size_t kKeys = static_cast<size_t>(engine::Key::Count);

    engine::Vec2 FromWindow(float x, float y) const;
    engine::Vec2 FromTouch(float u, float v) const;
    void Hold(engine::Key key, uint8_t source, bool down, Uint32 timeMs);
    void StickAxis(bool vertical, Sint16 value, Uint32 timeMs);
    void ReleaseControllers();
    void Forget();

    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    bool hasFinger_ = false;
    SDL_TouchID fingerTouch_ = 0;
    SDL_FingerID finger_ = 0;
    std::array<uint8_t, kKeys> heldBy_{};
    std::array<Uint32, kKeys> nextRepeatMs_{};
    std::array<int, 2> stick_{};  // x, y: -1, 0 or 1 (y: 1 is up)
};

// The game controllers plugged in, opened through SDL's game-controller interface. Making one starts
// SDL's controller subsystem (which then reports every controller already plugged in as added); Handle
// opens added controllers and closes removed ones; the destructor closes the rest and stops the subsystem.
class GameControllers {
  public:
    GameControllers();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    void Handle(const SDL_Event& event);
    size_t count() const { return open_.size(); }
    // Rumbles every open controller (engine/input/haptics.h's pulse while this lives).
    void Rumble(float strength, int milliseconds);

  private:
    bool started_ = false;
    std::vector<SDL_GameController*> open_;
};

}  // namespace platform::sdl
