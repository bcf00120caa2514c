/*
 * Flies the rig in toward a newly set car, then chases it. SetTarget places the pivot and the
 * start point; after that each LateUpdate puts the pivot over the car, moves the rig by a bounded
 * step and turns it part of the way. The boost runs apart from this, as a tween of the field of
 * view.
 */
#include "racing/camera/camera_controller_follower.h"

#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace Racing::Camera {

using engine::Vec3;

namespace {
constexpr float kStartDistance = 200;  // the fly-in starts this far up and back from the pivot
constexpr float kFovTweenTime = 0.5f;
}  // namespace

void CameraControllerFollower::Awake() {
    instance = SelfRef();
    if (!target) engine::log::Error("Camera", "Can not find camera target!");
    cam = engine::Camera::main();
    if (cam) cameraFov = cam->fieldOfView;
}

void CameraControllerFollower::SetTarget(engine::Transform& prnt) {
    aim = prnt.gameObject().ref();
    if (engine::GameObject* pivot = target.get()) {
        engine::Transform& p = pivot->transform();
        p.SetParent(nullptr, true);
        p.SetPosition(prnt.position());
        transform().SetPosition(p.position() + kStartDistance * p.up() - kStartDistance * p.forward());
        transform().LookAt(p.position(), engine::kUp);
    }
    isTargeted = true;
    // Replaces the value of an earlier override, so OverrideOffset has to come after SetTarget to
    // take effect.
    overridedOffset = offset;
}

void CameraControllerFollower::OverrideOffset(Vec3 newOffset, Vec3 /*angle*/) {
    overridedOffset = newOffset;
    isOffsetOverrided = true;
}

void CameraControllerFollower::Untarget() {
    isTargeted = false;
    isOffsetOverrided = false;
}

void CameraControllerFollower::SetSpeedOffset(bool isOn) {
    engine::Camera* camera = cam.get();
    if (!camera) return;
    // Computed from the field of view read in Awake, so repeated boosts do not compound: 60
    // degrees with fovShift 1.2 gives 72 each time.
    const float to = isOn ? fovShift * cameraFov : cameraFov;
    // The tween outlives this call, so it keeps a Ref and looks the camera up at each step.
    engine::Ref<engine::Camera> ref = cam;
    engine::Tweens().SetEase(
        engine::Tweens().Value(camera->gameObject(), camera->fieldOfView, to, kFovTweenTime,
                               [ref](float fov) {
                                   if (engine::Camera* c = ref.get()) c->fieldOfView = fov;
                               }),
        engine::Ease::OutQuad);
}

void CameraControllerFollower::LateUpdate() {
    if (!isTargeted) return;
    engine::GameObject* car = aim.get();
    engine::GameObject* pivot = target.get();
    if (!car || !pivot) return;
    const float dt = engine::Time::deltaTime();
    const Vec3 v = isOffsetOverrided ? overridedOffset : offset;
    const engine::Transform& c = car->transform();
    const engine::Quat carTurn = c.rotation();  // read once for both axes
    const Vec3 carUp = carTurn * engine::kUp;
    pivot->transform().SetPosition(c.position() + v.x * carUp);
    // The wanted point from the pivot's new place, then the bounded move, then the turn toward the pivot
    // from where the rig now is.
    const Vec3 pivotPos = pivot->transform().position();
    // An offset of (1, -6, 2) puts the pivot 1 above the car and this point 6 behind and 2 above
    // the pivot, so 3 above the car.
    const Vec3 wanted = pivotPos + v.y * (carTurn * engine::kForward) + v.z * carUp;
    const Vec3 pos = engine::MoveTowards(transform().position(), wanted, moveSpeed * dt);
    transform().SetPosition(pos);
    const engine::Quat look = engine::LookRotation(pivotPos - pos, carUp);
    // At 10 per second, a frame of 0.02 s closes a fifth of the remaining turn; from 0.1 s on, the
    // clamped blend completes it at once.
    transform().SetRotation(engine::SlerpClamped(transform().rotation(), look, dt * horizontalRotSpeed));
}

}  // namespace Racing::Camera
