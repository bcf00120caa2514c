#pragma once
// A rig that chases a pivot fixed to the car: every frame after all steps it steps toward the pivot at a
// capped speed and blends its rotation toward the pivot's. Pointed at a car, it starts far up and behind
// and flies in. Idle until SetTarget.
#include "engine/scene/world.h"

namespace Racing::Camera {

class CameraControllerTargeted : public engine::ComponentOf<CameraControllerTargeted> {
  public:
    static inline engine::Ref<CameraControllerTargeted> instance;
    static constexpr float speedOffsetTime = 0.5f;  // seconds of the pivot's glide
    static constexpr float startDistance = 500;     // the fly-in starts this far up and back from the pivot

    // Designer settings.
    engine::Ref<engine::GameObject> target;  // the pivot; missing: an error is logged on creation
    engine::Vec3 offset{1, 1, 1};            // the pivot's local position under the car
    engine::Vec3 speedOffset{1, 1, 1};       // its boost position, in proportion to offset (boost_offset.h)
    engine::Vec3 angle{0, 0, 0};             // its local Euler angles under the car, degrees
    float moveSpeed = 1;                     // world units per second
    float rotSpeed = 1;                      // rotation blend per second

    void SetTarget(engine::Transform& prnt);
    // Stops chasing and takes the pivot back under the rig, keeping its world pose.
    void Untarget();
    void OverrideOffset(engine::Vec3 newOffset, engine::Vec3 newAngle);
    void SetSpeedOffset(bool isOn);

    void Awake() override;
    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override { map.Remap(target); }

    // Run-time state; nothing clears isOffsetOverrided once set.
    engine::Vec3 overridedOffset{1, 1, 1};
    bool isOffsetOverrided = false;
    bool isTargeted = false;
};

}  // namespace Racing::Camera
