#pragma once
// Spinning in place, every frame, for decorations and other props that designers set up.
//
// Rotator turns its object about the object's own forward axis at a speed drawn once, before the first
// frame, from -maxSpeed..maxSpeed degrees per second (every value equally likely, each object its own).
// RotatorUniversal turns its object about a fixed world-space axis at a set speed. Neither moves the object.
#include "engine/scene/world.h"

namespace Racing::Utils {

class Rotator : public engine::ComponentOf<Rotator> {
  public:
    static constexpr float maxSpeed = 50;  // degrees per second

    // Drawn in Start and kept for the component's whole life (disabling and enabling do not redraw it).
    float speed = 0;

    void Start() override;
    void Update() override;
};

class RotatorUniversal : public engine::ComponentOf<RotatorUniversal> {
  public:
    // Designer settings.
    float speed = 10;                 // degrees per second; negative turns the other way
    engine::Vec3 axis = engine::kUp;  // world space, whatever the object's own rotation; any length

    void Update() override;
};

}  // namespace Racing::Utils
