#pragma once
// The race camera rig of the game scene: the rig object with the main camera on it, and its pivot, and the
// designers' values that fit its view to the screen's shape.
#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace Racing::Camera {

// The race view's settings for one screen shape: the follow rig's offset (pivot height, distance, height
// over the pivot), its turning rate and speed, the boost's widening, and how the camera's field of view
// fits the shape (engine::Camera::fitAspect). The camera's field of view itself is one figure for every
// shape.
struct RaceViewShape {
    engine::Vec3 offset{0};
    float fitAspect = 1;
    float horizontalRotSpeed = 0;
    float moveSpeed = 0;
    float fovShift = 1;
};

// The settings for a screen of `aspect` (width / height).
RaceViewShape RaceViewFor(float aspect);
// A car's own camera offset (authored for a landscape screen) on a screen of `aspect`: scaled, part by
// part, as the rig's own offset is from landscape to that shape.
engine::Vec3 FitCarOffset(engine::Vec3 carOffset, float aspect);

engine::GameObject& AddRaceCameraRig(engine::World& world);

}  // namespace Racing::Camera
