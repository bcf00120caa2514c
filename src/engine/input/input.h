#pragma once
// The input of one frame: the primary pointer (mouse or first touch) and keys.
//
// Screen positions are in pixels, x from the left edge and y from the BOTTOM edge of the screen. Backends
// (window events, headless scripts) feed raw events between frames; BeginFrame turns them into the
// pressed-this-frame / held / released-this-frame state that components read during the frame.
//
// Keys are only keys: the engine gives them no meaning (the game maps them to its actions). A key held
// from several sources (an arrow and the gamepad's d-pad) is merged by the backend into one held key.
#include <array>
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

enum class Key : uint8_t {
    Left,
    Right,
    A,
    D,
    Space,
    Escape,
    Enter,
    F11,
    Up,
    Down,
    Tab,
    Shift,  // either shift key
    P,
    M,
    F3,
    Backspace,
    // A game controller's face and start buttons. Its d-pad and its left stick (pushed past a dead zone)
    // arrive as Up, Down, Left and Right.
    GamepadA,
    GamepadB,
    GamepadStart,
    Count
};

namespace Input {

// --- read by components ---
bool GetMouseButtonDown(int button = 0);  // pressed during this frame
bool GetMouseButton(int button = 0);      // held now
bool GetMouseButtonUp(int button = 0);    // released during this frame
Vec2 mousePosition();
// Pressed during this frame: once a press, however long the key is held.
bool GetKeyDown(Key key);
// Held now.
bool GetKey(Key key);
// Released during this frame.
bool GetKeyUp(Key key);
// Pressed during this frame, or repeated while held: for stepping through a list. The first repeat comes
// after a delay and then at a steady rate, as the system's keyboard settings (or the backend, for a
// gamepad) decide. Never use it for keys that confirm or cancel (Enter, Escape): read GetKeyDown there.
bool GetKeyRepeat(Key key);
int screenWidth();
int screenHeight();
// Whether the pointer is over a control of the user interface, or a control is selected. The interface
// layer answers through the query it installs; without one the pointer is never over the interface.
bool IsPointerOverUI();
void SetPointerOverUIQuery(bool (*query)());

// The kind of device the player pressed with last, for texts that name the controls: Mouse until anything
// is pressed. Kept across Reset (a lost focus does not change the player's hands).
enum class Device { Mouse, Touch, Keyboard, Gamepad };
Device LastDevice();

// --- fed by backends ---
// A pointer press counts as the mouse and a key press as the keyboard; a backend that knows better says so
// right after feeding the press (a finger, a gamepad's button).
void NoteDevice(Device device);
void SetScreenSize(int width, int height);
// A pointer event between frames; positions already flipped to y from the bottom.
void PointerMoved(Vec2 position);
void PointerPressed(Vec2 position);
void PointerReleased(Vec2 position);
void KeyPressed(Key key);
// The system's (or the backend's) repeat of a key that is still held; ignored for a key not held.
void KeyRepeated(Key key);
void KeyReleased(Key key);
// Latches the events fed since the previous call into this frame's state.
void BeginFrame();
// Forgets all state (a fresh world, a lost window focus).
void Reset();

}  // namespace Input
}  // namespace engine
