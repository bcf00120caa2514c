#pragma once
// The browser's gamepads (the Gamepad API, read once a frame) as the desktop's: A, B and Start as the
// engine's gamepad keys, the d-pad and the left stick as the arrow keys, for the menus and the race alike.
// Every pad counts; a key is held while any pad holds it. The stick is pressed past half its travel and
// let go inside a third, so that a resting stick does not flicker between lanes.

namespace platform::web {

// Reads the pads and turns their changes into key presses and releases (engine::Input).
void PollGamepads();

// Lets go of every key the pads hold (the page lost the player's attention).
void ReleaseGamepads();

}  // namespace platform::web
