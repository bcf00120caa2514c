#pragma once
// The input of one frame: the primary pointer (mouse or first touch) and keys.
//
// Screen positions are in pixels, x from the left edge and y from the BOTTOM edge of the screen. Backends
// (window events, headless scripts) feed raw events between frames; BeginFrame turns them into the
// pressed-this-frame / held / released-this-frame state that components read during the frame.
#include <array>
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

enum class Key : uint8_t { Left, Right, A, D, Space, Escape, Enter, F11, Count };

namespace Input {

// --- read by components ---
bool GetMouseButtonDown(int button = 0);  // pressed during this frame
bool GetMouseButton(int button = 0);      // held now
bool GetMouseButtonUp(int button = 0);    // released during this frame
Vec2 mousePosition();
bool GetKeyDown(Key key);
bool GetKey(Key key);
bool GetKeyUp(Key key);
int screenWidth();
int screenHeight();
// Whether the pointer is over a control of the user interface, or a control is selected. The interface
// layer answers through the query it installs; without one the pointer is never over the interface.
bool IsPointerOverUI();
void SetPointerOverUIQuery(bool (*query)());

// --- fed by backends ---
void SetScreenSize(int width, int height);
// A pointer event between frames; positions already flipped to y from the bottom.
void PointerMoved(Vec2 position);
void PointerPressed(Vec2 position);
void PointerReleased(Vec2 position);
// Left/A and Right/D also tap the left or right half of the screen (unless the pointer is held).
void KeyPressed(Key key);
void KeyReleased(Key key);
// Latches the events fed since the previous call into this frame's state.
void BeginFrame();
// Forgets all state (a fresh world, a lost window focus).
void Reset();

}  // namespace Input
}  // namespace engine
