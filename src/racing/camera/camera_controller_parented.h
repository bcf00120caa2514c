#pragma once
// A rig fixed to the car: a child of it at a set local pose, gliding to a boost pose and back. It has no
// per-frame step of its own; it moves with its parent and by its tweens. Idle until SetParent.
#include "engine/scene/world.h"

namespace Racing::Camera {

class CameraControllerParented : public engine::ComponentOf<CameraControllerParented> {
  public:
    static inline engine::Ref<CameraControllerParented> instance;
    static constexpr float speedOffsetTime = 0.5f;  // seconds of the glide

    // Designer settings.
    engine::Vec3 offset{1, 1, 1};       // local position under the car
    engine::Vec3 speedOffset{1, 1, 1};  // boost position, used in proportion to offset (boost_offset.h)
    engine::Vec3 angle{0, 0, 0};        // local Euler angles under the car, degrees

    void SetParent(engine::Transform& prnt);
    // Detaches from the car, keeping the world pose; an override stays in force.
    void Unparent();
    void OverrideOffset(engine::Vec3 newOffset, engine::Vec3 newAngle);
    void SetSpeedOffset(bool isOn);

    void Awake() override { instance = SelfRef(); }

    // Run-time state; nothing clears isOffsetOverrided once set.
    engine::Vec3 overridedOffset{1, 1, 1};
    bool isOffsetOverrided = false;
};

}  // namespace Racing::Camera
