#pragma once
// The race camera rig: after every frame's steps it moves its object toward a point placed by an offset
// in the car's own axes, and turns it toward a pivot over the car. Pointed at a new car, it jumps to a
// distant start point and flies in from there.
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "racing/race/checkpoint.h"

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
    // How the rig follows the screen's shape. On a screen narrower than narrowAspect (width / height)
    // the camera backs away from the pivot along its line of sight by ScreenDolly and zooms its lens in
    // by the same factor (engine::Camera::zoom). 0 turns it off.
    float narrowAspect = 0;
    // Turning into bends, when the road ahead is known (SetRoadAhead): seen from the camera, the road from
    // the car to bendLookAhead raw checkpoints ahead spans bearings lo..hi about the car's up axis (the
    // pivot at 0); the view turns by bendShare x (lo + hi), so 0.5 centres the span, and by at most
    // bendRoom of the view's half width, so the car stays on screen. 0 checkpoints: it always looks
    // straight at the pivot.
    int bendLookAhead = 0;
    float bendShare = 0.5f;
    float bendRoom = 1;

    void SetTarget(engine::Transform& prnt);
    void OverrideOffset(engine::Vec3 newOffset, engine::Vec3 angle);
    void Untarget();
    void SetSpeedOffset(bool isOn);
    // The road ahead: `lane`, shared with the caller, who keeps owning it and hands it over again before
    // every frame's after-all steps, and `checkpoint`, the car's next raw checkpoint on it. nullptr: not
    // known. Untarget forgets it.
    void SetRoadAhead(const Lane* lane, int checkpoint);

    // The factor, 1 or more, by which the camera's distance from the pivot (the offset's y and z) is
    // drawn out, and its lens zoomed in, on a screen of `aspect` (width / height): narrowAspect / aspect
    // on a narrower screen, else 1.
    float ScreenDolly(float aspect) const;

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
    const Lane* roadAhead = nullptr;
    int roadCheckpoint = 0;
};

}  // namespace Racing::Camera
