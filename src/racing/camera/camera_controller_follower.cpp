/*
 * Flies a camera rig behind a moving car and keeps it looking at a pivot held over that car.
 * SetTarget starts the chase, and until then LateUpdate does nothing. Each frame runs in a fixed
 * order of pivot, lens zoom, rig position and rotation, because the rotation is worked out from
 * the position just reached. Awake stores the camera and its resting field of view, from which the
 * boost glide is measured.
 */
#include "racing/camera/camera_controller_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace Racing::Camera {

using engine::Vec3;

namespace {
// The angle about `axis` (unit) that turns `from` toward `to`, both seen in the plane across the axis.
float AngleAbout(Vec3 axis, Vec3 from, Vec3 to) {
    // Dropping the part along the axis leaves two vectors in the plane, and atan2 then gives a
    // signed angle in which their lengths cancel out. With axis (0,1,0), from (0,0,1) and to
    // (1,0,1), both arguments are 1, so the result is +45 degrees, in radians.
    const Vec3 a = from - glm::dot(from, axis) * axis, b = to - glm::dot(to, axis) * axis;
    return std::atan2(glm::dot(glm::cross(a, b), axis), glm::dot(a, b));
}

constexpr float kStartDistance = 200;  // the fly-in starts this far up and back from the pivot
constexpr float kFovTweenTime = 0.5f;
}  // namespace

void CameraControllerFollower::Awake() {
    instance = SelfRef();
    if (!target) engine::log::Error("Camera", "Can not find camera target!");
    cam = engine::Camera::main();
    // The resting value: SetSpeedOffset scales this and not the current angle, so repeated boosts
    // do not compound. At 60 and a fovShift of 1.2 a boost ends at 72.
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
    // An override made before this call loses its value here, so OverrideOffset has to come after
    // SetTarget.
    overridedOffset = offset;
}

void CameraControllerFollower::OverrideOffset(Vec3 newOffset, Vec3 /*angle*/) {
    overridedOffset = newOffset;
    isOffsetOverrided = true;
}

void CameraControllerFollower::Untarget() {
    isTargeted = false;
    isOffsetOverrided = false;
    roadAhead = nullptr;
    // LateUpdate stops writing the zoom once untargeted, so it is reset here.
    if (engine::Camera* camera = cam.get()) camera->zoom = 1;
}

void CameraControllerFollower::SetRoadAhead(const Lane* lane, int checkpoint) {
    // An empty lane counts as unknown, which keeps the clamp below from getting an upper bound of
    // -1.
    roadAhead = lane && !lane->empty() ? lane : nullptr;
    roadCheckpoint = roadAhead ? std::clamp(checkpoint, 0, static_cast<int>(lane->size()) - 1) : 0;
}

void CameraControllerFollower::SetSpeedOffset(bool isOn) {
    engine::Camera* camera = cam.get();
    if (!camera) return;
    const float to = isOn ? fovShift * cameraFov : cameraFov;
    engine::Ref<engine::Camera> ref = cam;
    engine::Tweens().SetEase(
        engine::Tweens().Value(camera->gameObject(), camera->fieldOfView, to, kFovTweenTime,
                               [ref](float fov) {
                                   if (engine::Camera* c = ref.get()) c->fieldOfView = fov;
                               }),
        engine::Ease::OutQuad);
}

float CameraControllerFollower::ScreenDolly(float aspect) const {
    if (!(narrowAspect > 0 && aspect > 0 && aspect < narrowAspect)) return 1;
    return narrowAspect / aspect;
}

void CameraControllerFollower::LateUpdate() {
    if (!isTargeted) return;
    engine::GameObject* car = aim.get();
    engine::GameObject* pivot = target.get();
    if (!car || !pivot) return;
    const float dt = engine::Time::deltaTime();
    const Vec3 v = isOffsetOverrided ? overridedOffset : offset;
    const engine::Transform& c = car->transform();
    const Vec3 carUp = c.up();
    pivot->transform().SetPosition(c.position() + v.x * carUp);
    const Vec3 pivotPos = pivot->transform().position();
    const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
    const float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
    const float k = ScreenDolly(aspect);
    if (engine::Camera* camera = cam.get()) camera->zoom = k;
    // Only y and z are stretched; the pivot keeps its height. With y -6, z 2 and k 2 the camera
    // heads for 12 behind and 4 above the pivot.
    const Vec3 wanted = pivotPos + k * (v.y * c.forward() + v.z * carUp);
    const Vec3 pos = engine::MoveTowards(transform().position(), wanted, moveSpeed * dt);
    transform().SetPosition(pos);
    Vec3 toPivot = pivotPos - pos;
    if (roadAhead && bendLookAhead > 0) {
        // The bearings, seen from the camera, of the road from the car to bendLookAhead checkpoints ahead.
        float lo = 0, hi = 0;
        const int n = std::min(bendLookAhead, static_cast<int>(roadAhead->size()));
        for (int i = 1; i <= n; ++i) {
            const int at = Checkpoint::GetCheckpointByOffset(*roadAhead, roadCheckpoint, i);
            const float bearing =
                AngleAbout(carUp, toPivot, (*roadAhead)[static_cast<size_t>(at)].position - pos);
            lo = std::min(lo, bearing);
            hi = std::max(hi, bearing);
        }
        // Bearings from 0 to 0.4 with a bendShare of 0.5 turn the view by 0.2, while an S-bend
        // from -0.3 to 0.3 cancels to 0.
        float turn = bendShare * (lo + hi);
        if (const engine::Camera* camera = cam.get()) {
            // Half the horizontal view angle, derived from the vertical one: 60 degrees at 16:9
            // gives about 46.
            const float halfWidth =
                std::atan(std::tan(glm::radians(camera->VerticalFieldOfView(aspect)) * 0.5f) * aspect);
            turn = std::clamp(turn, -bendRoom * halfWidth, bendRoom * halfWidth);
        }
        toPivot = glm::angleAxis(turn, carUp) * toPivot;
    }
    const engine::Quat look = engine::LookRotation(toPivot, carUp);
    transform().SetRotation(engine::SlerpClamped(transform().rotation(), look, dt * horizontalRotSpeed));
}

}  // namespace Racing::Camera
