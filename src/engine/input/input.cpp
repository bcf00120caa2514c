/*
 * Gathers raw pointer and key events in the pending half of one static state; BeginFrame copies
 * them into the half the getters read, so pointer and key answers hold still until the next
 * BeginFrame or Reset. Press and release edges are cleared once copied, while raw held flags carry
 * on from frame to frame. The screen size and last device skip this step and change at once.
 */
#include "engine/input/input.h"

namespace engine::Input {
namespace {

// Separate flags, so a key tapped between two frames reports both down and up in the next one,
// though its held flag is already false.
struct Edge {
    bool down = false, up = false;
    bool repeat = false;  // keys only: pressed or repeated
};

struct State {
    // Fed between frames.
    bool pointerHeldRaw = false;
    Edge pointerPending;
    Vec2 pointerRaw{0};
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeldRaw{};
    std::array<Edge, static_cast<size_t>(Key::Count)> keyPending{};
    // This frame.
    bool pointerHeld = false;
    Edge pointer;
    Vec2 position{0};
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{};
    std::array<Edge, static_cast<size_t>(Key::Count)> keys{};
    int width = 1280, height = 720;
};

State& S() {
    static State s;
    return s;
}
// Kept outside State, so replacing the state in Reset leaves it alone.
Device lastDevice = Device::Mouse;
size_t K(Key k) {
    return static_cast<size_t>(k);
}

}  // namespace

bool GetMouseButtonDown(int button) {
    return button == 0 && S().pointer.down;
}
bool GetMouseButton(int button) {
    return button == 0 && S().pointerHeld;
}
bool GetMouseButtonUp(int button) {
    return button == 0 && S().pointer.up;
}
Vec2 mousePosition() {
    return S().position;
}
bool GetKeyDown(Key key) {
    return key < Key::Count && S().keys[K(key)].down;
}
bool GetKey(Key key) {
    return key < Key::Count && S().keyHeld[K(key)];
}
bool GetKeyUp(Key key) {
    return key < Key::Count && S().keys[K(key)].up;
}
bool GetKeyRepeat(Key key) {
    return key < Key::Count && S().keys[K(key)].repeat;
}
int screenWidth() {
    return S().width;
}
int screenHeight() {
    return S().height;
}

namespace {
bool (*overUI)() = nullptr;
}
bool IsPointerOverUI() {
    return overUI && overUI();
}
void SetPointerOverUIQuery(bool (*query)()) {
    overUI = query;
}

void SetScreenSize(int width, int height) {
    // At least 1, so a size of 0 x 0 is stored as 1 x 1 and dividing by it stays defined.
    S().width = width > 0 ? width : 1;
    S().height = height > 0 ? height : 1;
}

void PointerMoved(Vec2 position) {
    S().pointerRaw = position;
}

void PointerPressed(Vec2 position) {
    lastDevice = Device::Mouse;
    State& s = S();
    s.pointerRaw = position;
    s.pointerPending.down = true;
    s.pointerHeldRaw = true;
}

void PointerReleased(Vec2 position) {
    State& s = S();
    // A press and a release between two frames are both seen; the frame shows the press position.
    if (!s.pointerPending.down) s.pointerRaw = position;
    s.pointerPending.up = true;
    s.pointerHeldRaw = false;
}

void KeyPressed(Key key) {
    if (key >= Key::Count) return;
    lastDevice = key == Key::GamepadA || key == Key::GamepadB || key == Key::GamepadStart ? Device::Gamepad
                                                                                          : Device::Keyboard;
    State& s = S();
    s.keyPending[K(key)].down = true;
    // A press counts as the first repeat, so a list steps at once without GetKeyDown being asked
    // too.
    s.keyPending[K(key)].repeat = true;
    s.keyHeldRaw[K(key)] = true;
}

void KeyRepeated(Key key) {
    // Tests the raw flag, not the frame's: a repeat fed right after its press counts before any
    // BeginFrame, and one after the release is dropped.
    if (key >= Key::Count || !S().keyHeldRaw[K(key)]) return;
    S().keyPending[K(key)].repeat = true;
}

void KeyReleased(Key key) {
    if (key >= Key::Count) return;
    S().keyPending[K(key)].up = true;
    S().keyHeldRaw[K(key)] = false;
}

void BeginFrame() {
    State& s = S();
    s.pointer = s.pointerPending;
    s.pointerPending = {};
    s.pointerHeld = s.pointerHeldRaw;
    s.position = s.pointerRaw;
    s.keys = s.keyPending;
    s.keyPending = {};
    s.keyHeld = s.keyHeldRaw;
}

Device LastDevice() {
    return lastDevice;
}

void NoteDevice(Device device) {
    lastDevice = device;
}

// Pending edges and held flags go without a release edge, so a key still down reads as up until it
// is pressed again.
void Reset() {
    const int w = S().width, h = S().height;
    S() = State{};
    S().width = w;
    S().height = h;
}

}  // namespace engine::Input
