/*
 * Merges the connected pads into one set of held keys at each poll, compares it with the set from
 * the poll before, and sends engine::Input only the differences. That remembered set and the
 * stick's last direction are shared by polling and releasing, so both must change together.
 */
#include "platform/web/web_gamepad.h"

#include <emscripten/html5.h>

#include <array>
#include <cstddef>

#include "engine/input/input.h"

namespace platform::web {
namespace {

using engine::Key;

// The standard mapping's buttons (https://w3c.github.io/gamepad/#remapping).
struct ButtonKey {
    int button;
    Key key;
};
// Each key here must also stand in kKeys, or Slot would file it under slot 0, GamepadA.
constexpr ButtonKey kButtons[] = {
    {0, Key::GamepadA}, {1, Key::GamepadB}, {9, Key::GamepadStart}, {12, Key::Up},
    {13, Key::Down},    {14, Key::Left},    {15, Key::Right},
};
constexpr Key kKeys[] = {Key::GamepadA, Key::GamepadB, Key::GamepadStart, Key::Up,
                         Key::Down,     Key::Left,     Key::Right};
constexpr double kStickPressAt = 0.5, kStickReleaseAt = 0.33;

std::array<bool, std::size(kKeys)> held{};
std::array<int, 2> stick{};  // per axis: -1, 0 or 1, with the hysteresis above

size_t Slot(Key key) {
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (kKeys[i] == key) return i;
    return 0;
}

// From rest 0.4 gives 0, but after 1 it stays 1, being over 0.33. A swing from 1 to -0.6 fails the
// first test and gives -1 at once.
int StickDirection(int was, double value) {
    if (was != 0 && was * value >= kStickReleaseAt) return was;
    return value >= kStickPressAt ? 1 : value <= -kStickPressAt ? -1 : 0;
}

}  // namespace

void PollGamepads() {
    // A failed sample leaves the held keys as they were.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    // Built afresh each poll, so the keys of a pad that has gone are released below.
    std::array<bool, std::size(kKeys)> now{};
    std::array<int, 2> nextStick{};
    const int pads = emscripten_get_num_gamepads();
    for (int p = 0; p < pads; ++p) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(p, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        for (const ButtonKey& b : kButtons)
            if (b.button < pad.numButtons && pad.digitalButton[b.button]) now[Slot(b.key)] = true;
        for (int axis = 0; axis < 2 && axis < pad.numAxes; ++axis) {
            const int d = StickDirection(stick[static_cast<size_t>(axis)], pad.axis[axis]);
            // A centred stick does not cancel another pad's; of two pushed ones, the later pad
            // wins.
            if (d != 0) nextStick[static_cast<size_t>(axis)] = d;
        }
    }
    stick = nextStick;
    // The stick shares its slots with the d-pad, so letting go of one while the other holds sends
    // no release.
    if (stick[0] < 0) now[Slot(Key::Left)] = true;
    if (stick[0] > 0) now[Slot(Key::Right)] = true;
    if (stick[1] < 0) now[Slot(Key::Up)] = true;  // the API's y grows downwards
    if (stick[1] > 0) now[Slot(Key::Down)] = true;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        if (now[i] == held[i]) continue;
        held[i] = now[i];
        now[i] ? engine::Input::KeyPressed(kKeys[i]) : engine::Input::KeyReleased(kKeys[i]);
    }
}

void ReleaseGamepads() {
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (held[i]) engine::Input::KeyReleased(kKeys[i]);
    // A button still down after this counts as a new press at the next poll.
    held = {};
    stick = {};
}

}  // namespace platform::web
