#pragma once
// The race camera rig: after every frame's steps it moves its object toward a point placed by an offset
// in the car's own axes, and turns it toward a pivot over the car. Pointed at a new car, it jumps to a
// distant start point and flies in from there.
//
// Its steps are the written ones and nothing more: the wanted point is pivot + offset in the car's axes,
// the wanted rotation looks at the pivot. Whatever fits the view to a screen's shape is done by choosing
// its settings (racing/camera/camera_rig.cpp), never inside the steps.
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace Racing::Camera {

class CameraControllerFollower : public engine::ComponentOf<CameraControllerFollower> {
  public:
    static inline engine::Ref<CameraControllerFollower> instance;

    // Designer settings. offset: x = pivot height over the car (car up), y = camera distance from the
    // pivot along the car's forward axis (negative: behind), z = camera height over the pivot (car up).
    engine::Ref<engine::GameObject> target;  // the pivot
    engine::Vec3 offset{1, 1, 0};
    float horizontalRotSpeed = 10;  // rotation blend per second
    float moveSpeed = 1;            // world units per second
    float fovShift = 1.2f;          // field-of-view factor during a boost
    void SetTarget(engine::Transform& prnt);
    void OverrideOffset(engine::Vec3 newOffset, engine::Vec3 angle);
    void Untarget();
    void SetSpeedOffset(bool isOn);

    void Awake() override;
    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override { map.Remap(target); }

    // Run-time state.
    engine::Ref<engine::GameObject> aim;  // the car
    bool isTargeted = false;
    engine::Vec3 overridedOffset{0};
    bool isOffsetOverrided = false;
    engine::Ref<engine::Camera> cam;
    float cameraFov = 60;
};

}  // namespace Racing::Camera
