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

  private:
    // A frame's turn, kept with the angle and axis it was made from: both stay the same frame after
    // frame, so the turn is worked out again only when either changes (compared bit for bit).
    float turnDegrees_ = 0;
    engine::Vec3 turnAxis_{0};
    engine::Quat turn_{1, 0, 0, 0};  // AngleAxis of a zero axis
};

}  // namespace Racing::Utils
