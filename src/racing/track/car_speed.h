#pragma once
// How fast the car goes, in one place: the race drives the lane movers at these speeds, and the track
// authoring check holds every track's smooth lane steps to them at kCheckedFrameRate, so a track that
// passes the check keeps the car's speed in the race.
namespace Racing {

inline constexpr float kCarSpeed = 135;         // world units per second
inline constexpr float kNitroMultiplier = 2;    // the boost's speed is kCarSpeed times this
inline constexpr float kCheckedFrameRate = 60;  // frames per second the lane spacing is checked for

}  // namespace Racing
