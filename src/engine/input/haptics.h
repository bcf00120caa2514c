#pragma once
// A short vibration of the player's device, where it has one: a game controller's rumble, a phone's
// vibration in the browser. The backend installs how; without one (headless, a desktop without a
// controller) a vibration does nothing.
namespace engine::Haptics {

// `strength` 0..1, `milliseconds` how long.
using Pulse = void (*)(float strength, int milliseconds);
void SetPulse(Pulse pulse);  // nullptr: none
void Vibrate(float strength, int milliseconds);

}  // namespace engine::Haptics
