#pragma once
// A rig that rides over the lane some checkpoints behind the car, no faster than the car, looks a little
// ahead of and above it, and follows the roll of the car's mover at a capped rate. Idle until Init.
//
// Its object must carry (or sit over) the scene's main camera: the boost widens that camera's field of view
// by fovOffset degrees (the race follow camera multiplies instead).
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "racing/track/checkpoint.h"

namespace Racing::Camera {

class CameraControllerCheckpointed : public engine::ComponentOf<CameraControllerCheckpointed> {
  public:
    static inline engine::Ref<CameraControllerCheckpointed> instance;

    // Designer settings.
    int backOffset = -10;           // checkpoints from the car's to the one the rig stands over; -100..0
    float upOffset = 5;             // height over that checkpoint, world up
    float lookOffset = 2.5f;        // height of the look-at point over the car, world up
    float forwardOffset = 10;       // look-at point ahead of the car, along its forward axis
    float horizontalRotSpeed = 10;  // most degrees per second of roll change
    float fovOffset = 10;           // degrees added to the field of view during a boost

    // `lanes` is shared with the caller, who keeps owning it; the target must have a parent (its mover).
    void Init(engine::Transform& newTarget, float newCarSpeed, float newNitroMultiplier,
              const std::vector<const Lane*>& newLanes);
    void UnInit() { isInited = false; }
    void UpdateInfo(int newCurrCheckpoint, int newCurrLaneIndex);
    void SetSpeedOffset(bool isOn);

    void Awake() override;
    void LateUpdate() override;

    // Run-time state.
    engine::Ref<engine::GameObject> target;
    float carSpeed = 1;
    float nitroMultiplier = 1;
    bool isNitro = false;
    const std::vector<const Lane*>* lanes = nullptr;
    int currCheckpoint = 0;
    int currLaneIndex = 0;
    engine::Ref<engine::Camera> cam;
    float fov = 60;
    bool isInited = false;
    float zShift = 0;  // the rig's present roll, degrees
};

// One frame's roll step: `current` moves toward `wanted` (degrees, any range) the shorter way round by at
// most `maxStep`, landing on `wanted` exactly when it is nearer than that.
float StepRollToward(float current, float wanted, float maxStep);

}  // namespace Racing::Camera
