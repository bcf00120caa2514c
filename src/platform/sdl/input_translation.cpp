/*
 * Turns SDL events into engine::Input calls and looks after the open game controllers. Feed sorts
 * the events: pointer positions are converted and passed straight on, while key presses and
 * releases, pad buttons and stick directions all go through Hold, which tracks who holds each key
 * and reports just the first press and the last release. Positions depend on the sizes last given
 * to SetSizes. GameControllers handles the devices themselves, since SDL sends button and axis
 * events only for controllers that have been opened; it also carries the engine's haptic pulse to
 * them.
 */
#include "platform/sdl/input_translation.h"

#include <algorithm>
#include <string>

#include "engine/input/haptics.h"
#include "engine/log/log.h"

namespace platform::sdl {
namespace {

using engine::Key;

// The arrow of a stick pushed one way (dir: 1 right or up, -1 left or down).
Key StickKey(bool vertical, int dir) {
    if (vertical) return dir > 0 ? Key::Up : Key::Down;
    return dir > 0 ? Key::Right : Key::Left;
}

}  // namespace

// Goes by key code, so letters follow the keyboard layout and not the physical position. Both
// shifts give one engine key, as do both Enters; Feed tells them apart again by their source bit.
std::optional<engine::Key> KeyFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_a:
            return engine::Key::A;
        case SDLK_d:
            return engine::Key::D;
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_ESCAPE:
            return engine::Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::Key::Enter;
        case SDLK_F11:
            return engine::Key::F11;
        case SDLK_UP:
            return engine::Key::Up;
        case SDLK_DOWN:
            return engine::Key::Down;
        case SDLK_TAB:
            return engine::Key::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return engine::Key::Shift;
        case SDLK_p:
            return engine::Key::P;
        case SDLK_m:
            return engine::Key::M;
        case SDLK_F3:
            return engine::Key::F3;
        case SDLK_BACKSPACE:
            return engine::Key::Backspace;
        default:
            return std::nullopt;
    }
}

// The d-pad shares the arrow keys with the stick, which is why the two have separate source bits
// in Hold.
std::optional<engine::Key> KeyFromControllerButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

// The window comes first because the drawable falls back to it, giving a scale of 1. No size ends
// up below 1, so FromWindow never divides by zero.
void InputTranslator::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : windowWidth_;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : windowHeight_;
}

// With an 800 x 600 window on a 1600 x 1200 drawable, point (10, 0) becomes (20, 1198), and the
// bottom row, y = 599, becomes 0.
engine::Vec2 InputTranslator::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, (static_cast<float>(windowHeight_) - 1.0f - y) * sy};
}

// The size less one keeps both ends on real pixels: 1600 wide, u = 1 gives 1599, and v = 1 gives
// 0.
engine::Vec2 InputTranslator::FromTouch(float u, float v) const {
    return {u * static_cast<float>(drawableWidth_ - 1), (1.0f - v) * static_cast<float>(drawableHeight_ - 1)};
}

// Sets or clears the source's bits for the key and reports only changes between nobody and
// somebody. Say the keyboard (1) and the d-pad (4) both hold Left, making 5: letting go of the
// keyboard leaves 4 and reports nothing, and letting go of the d-pad leaves 0 and reports the
// release.
void InputTranslator::Hold(Key key, uint8_t source, bool down, Uint32 timeMs) {
    const auto k = static_cast<size_t>(key);
    const uint8_t was = heldBy_[k];
    heldBy_[k] = down ? was | source : was & ~source;
    // The delay starts afresh only when this source was not holding the key yet, so a second press
    // event from the same source doesn't postpone the repeats.
    if (down && !(was & source)) nextRepeatMs_[k] = timeMs + kPadRepeatDelayMs;
    if (!was && heldBy_[k]) {
        engine::Input::KeyPressed(key);
        if (source & (kPad | kStick)) engine::Input::NoteDevice(engine::Input::Device::Gamepad);
    } else if (was && !heldBy_[k])
        engine::Input::KeyReleased(key);
}

// Turns one axis into at most one held arrow. From the middle, 16500 on the x axis presses Right,
// 13000 keeps it, and 11000 releases it. A flick from there to -17000 makes dir * v negative, so
// the press test runs again and picks Left at once.
void InputTranslator::StickAxis(bool vertical, Sint16 value, Uint32 timeMs) {
    int& dir = stick_[vertical ? 1 : 0];
    // Negated as an int, since -32768 becomes 32768, which a Sint16 cannot hold.
    const int v = vertical ? -static_cast<int>(value) : value;  // SDL's y grows downwards
    int now = dir;
    // Out past the press line from the middle; once out, back inside the release line (or flicked across).
    if (dir == 0 || dir * v < kStickReleaseAt) now = v >= kStickPressAt ? 1 : v <= -kStickPressAt ? -1 : 0;
    if (now == dir) return;
    // The old arrow must go before `dir` changes, as `dir` names the key to release; opposite
    // arrows are thus never both held by the stick.
    if (dir != 0) Hold(StickKey(vertical, dir), kStick, false, timeMs);
    dir = now;
    if (dir != 0) Hold(StickKey(vertical, dir), kStick, true, timeMs);
}

// Clears both controller bits in one call per key, so a key the keyboard also holds stays down.
// The time of 0 doesn't matter: Hold reads it only on a press.
void InputTranslator::ReleaseControllers() {
    for (size_t k = 0; k < kKeys; ++k)
        if (heldBy_[k] & (kPad | kStick)) Hold(static_cast<Key>(k), kPad | kStick, false, 0);
    // Without this, a stick pushed the same way again would look unchanged to StickAxis and press
    // nothing.
    stick_ = {};
}

void InputTranslator::Forget() {
    // Releases never come for what was held when focus went: forget it all.
    engine::Input::Reset();
    // The state is cleared directly and not through Hold, so no releases are reported after the
    // reset. A late release then finds no bit set, and a late finger event finds no finger, so
    // neither reaches the engine.
    hasFinger_ = false;
    heldBy_ = {};
    stick_ = {};
}

void InputTranslator::RepeatHeldDirections(Uint32 nowMs) {
    for (Key key : {Key::Up, Key::Down, Key::Left, Key::Right}) {
        const auto k = static_cast<size_t>(key);
        // The keyboard's own repeats come from the system.
        if (!(heldBy_[k] & (kPad | kStick)) || (heldBy_[k] & (kKeyboard | kKeyboardToo))) continue;
        // Compares by wrapped difference, so repeats carry on when SDL's 32-bit millisecond clock
        // starts over after about 49 days.
        if (!SDL_TICKS_PASSED(nowMs, nextRepeatMs_[k])) continue;
        engine::Input::KeyRepeated(key);
        // Counted from now and not from the time it was due, so a slow frame gives one repeat and
        // no burst. An arrow pressed at 1000 is due at 1400; a frame at 1410 repeats it and sets
        // the next for 1520.
        nextRepeatMs_[k] = nowMs + kPadRepeatIntervalMs;
    }
}

// The result speaks only of game input: a controller's removal and a lost focus change the state
// here yet return false.
bool InputTranslator::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            engine::Input::PointerMoved(
                FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            const engine::Vec2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                engine::Input::PointerPressed(p);
            else
                engine::Input::PointerReleased(p);
            return true;
        }
        case SDL_FINGERDOWN:
            if (hasFinger_) return false;  // a second finger does not steal the pointer
            // Both ids are kept because later events must match the touch device as well as the
            // finger; other fingers then neither move the pointer nor lift it.
            hasFinger_ = true;
            fingerTouch_ = e.tfinger.touchId;
            finger_ = e.tfinger.fingerId;
            engine::Input::PointerPressed(FromTouch(e.tfinger.x, e.tfinger.y));
            engine::Input::NoteDevice(engine::Input::Device::Touch);
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!hasFinger_ || e.tfinger.touchId != fingerTouch_ || e.tfinger.fingerId != finger_)
                return false;
            if (e.type == SDL_FINGERMOTION) {
                engine::Input::PointerMoved(FromTouch(e.tfinger.x, e.tfinger.y));
            } else {
                engine::Input::PointerReleased(FromTouch(e.tfinger.x, e.tfinger.y));
                hasFinger_ = false;
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = KeyFromSdl(e.key.keysym.sym);
            if (!key) return false;
            // Repeats bypass Hold, leaving the holders and the controller's repeat time as they
            // were.
            if (e.type == SDL_KEYDOWN && e.key.repeat) {
                engine::Input::KeyRepeated(*key);  // the press came once; these are the system's repeats
                return true;
            }
            // Two keys that are one engine key (the two shifts, the two Enters) each hold it.
            const bool second = e.key.keysym.sym == SDLK_RSHIFT || e.key.keysym.sym == SDLK_KP_ENTER;
            Hold(*key, second ? kKeyboardToo : kKeyboard, e.type == SDL_KEYDOWN, e.key.timestamp);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto key = KeyFromControllerButton(e.cbutton.button);
            if (!key) return false;
            Hold(*key, kPad, e.type == SDL_CONTROLLERBUTTONDOWN, e.cbutton.timestamp);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                return false;
            StickAxis(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY, e.caxis.value, e.caxis.timestamp);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Only the keys are let go here; GameControllers::Handle closes the device on the same
            // event.
            ReleaseControllers();
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Forget();
            return false;
        default:
            return false;
    }
}

namespace {
// Set by the newest GameControllers and cleared by its destructor, so the pulse never reaches a
// destroyed one.
GameControllers* rumbling = nullptr;  // the one whose controllers a vibration rumbles
}  // namespace

// Strength runs from 0 to 1 and must stay in that range to fit 16 bits: 0.5 gives 32767. Both
// motors get the same power.
void GameControllers::Rumble(float strength, int milliseconds) {
    const auto power = static_cast<Uint16>(strength * 0xffff);
    for (SDL_GameController* c : open_)
        SDL_GameControllerRumble(c, power, power, static_cast<Uint32>(milliseconds));
}

GameControllers::GameControllers() {
    rumbling = this;
    engine::Haptics::SetPulse([](float strength, int milliseconds) {
        if (rumbling) rumbling->Rumble(strength, milliseconds);
    });
    // On failure `started_` stays false, so Handle ignores events and the destructor doesn't stop
    // a subsystem this object never started.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_)
        engine::log::Warning(
            "Input", std::string("game controllers cannot start, playing without them: ") + SDL_GetError());
}

GameControllers::~GameControllers() {
    // If a newer object has taken over the pulse, it must keep it.
    if (rumbling == this) {
        rumbling = nullptr;
        engine::Haptics::SetPulse(nullptr);
    }
    // Controllers are closed while their subsystem still runs.
    for (SDL_GameController* c : open_)
        SDL_GameControllerClose(c);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL's `which` is a device index in an added event but an instance id in a removed one. The index
// is therefore turned into an id before the search for duplicates, while removal compares ids
// directly.
void GameControllers::Handle(const SDL_Event& e) {
    if (!started_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // Reported once at start for each one plugged in; opening one twice would only count it twice.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
        const bool known = std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        if (known) return;
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            engine::log::Warning("Input", std::string("cannot open a game controller: ") + SDL_GetError());
            return;
        }
        open_.push_back(c);
        const char* name = SDL_GameControllerName(c);
        engine::log::Info("Input", std::string("game controller: ") + (name ? name : "unnamed"));
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto it = std::find_if(open_.begin(), open_.end(), [&e](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which;
        });
        // A controller that failed to open was never listed, so its removal ends here.
        if (it == open_.end()) return;
        SDL_GameControllerClose(*it);
        open_.erase(it);
    }
}

}  // namespace platform::sdl
