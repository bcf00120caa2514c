#pragma once
// The page backend: the canvas and its WebGL2 context, the browser's input, the page's attention, and the
// main loop on the browser's animation frames.
//
// - The canvas fills the page at the device's pixel ratio, letterboxed (centred, dark bars) when the page
//   is wider or taller than the game's range of shapes, kAspect below.
// - Touch (first finger, taken on touch start, with the browser's scrolling, zooming and emulated mouse
//   events prevented), mouse and keys go to engine::Input, in canvas pixels with y from the bottom;
//   gamepads as on the desktop (web_gamepad.h). On a touch screen (a coarse pointer) the game is told so at
//   once, so that its texts name touch before the first tap.
// - A page that is hidden or loses the focus tells the game (engine::Application::focusChanged), which
//   pauses a race; held keys and buttons are let go.
// - The world steps 1/60 s at a time, as many steps as the time of the browser's frame callback says have
//   passed, and each frame is drawn once, blended between its last two steps (engine/render/pose_blend.h),
//   as in the window: a race is the same at any display rate, and its motion follows the frame time.
// - The network check for the ads is the browser's online state.
// - A line "state <gameState()> attentive=0|1 frame=N t=MS" is printed whenever it changes, so a test can
//   follow the game without guessing from pixels; the page knows no game, the entry point says how to
//   describe it.
#include <functional>
#include <string>

#include "engine/scene/world.h"

namespace platform::web {

// The world's steps a second (each step is 1 / kStepsPerSecond s of game time).
inline constexpr float kStepsPerSecond = 60;

// The widest and the tallest shape the game is laid out for (width / height).
inline constexpr double kWidestAspect = 21.0 / 9.0, kTallestAspect = 9.0 / 21.0;

// Makes the WebGL2 context and the renderer and hands the loop to the browser's animation frames: returns 0
// with the loop running, or 1 when the page cannot run the game (no WebGL2: the page shows why).
// `afterStep`, when given, runs after every step of the world.
int RunPage(engine::World& world, std::function<std::string()> gameState,
            std::function<void()> afterStep = {});

}  // namespace platform::web
