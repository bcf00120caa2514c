/*
 * Chases a pivot that hangs under the car, so the car's own movement carries the goal along and
 * LateUpdate only has to close the gap. SetTarget hangs the pivot there and begins the chase;
 * Untarget ends it. Overrides and boost glides move the pivot and not the rig, which follows at
 * its own pace.
 */
#include "racing/camera/camera_controller_targeted.h"

#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "racing/camera/boost_offset.h"

namespace Racing::Camera {

void CameraControllerTargeted::Awake() {
    instance = SelfRef();
    if (!target) engine::log::Error("Camera", "Can not find camera target!");
}

void CameraControllerTargeted::SetTarget(engine::Transform& prnt) {
    isTargeted = true;
    if (engine::GameObject* pivot = target.get()) {
        engine::Transform& p = pivot->transform();
        p.SetParent(&prnt, false);
        p.SetLocalPosition(offset);
        p.SetLocalEulerAngles(angle);
        // Uses the pivot's world pose, so it has to run after the pivot is placed under the car.
        // 500 up and 500 back is about 707 units away.
        transform().SetPosition(p.position() + startDistance * p.up() - startDistance * p.forward());
        transform().LookAt(p.position(), engine::kUp);
    }
    overridedOffset = offset;
}

void CameraControllerTargeted::Untarget() {
    isTargeted = false;
    if (engine::GameObject* pivot = target.get()) pivot->transform().SetParent(&transform(), true);
}

void CameraControllerTargeted::OverrideOffset(engine::Vec3 newOffset, engine::Vec3 newAngle) {
    isOffsetOverrided = true;
    overridedOffset = newOffset;
    if (engine::GameObject* pivot = target.get()) {
        pivot->transform().SetLocalPosition(newOffset);
        pivot->transform().SetLocalEulerAngles(newAngle);
    }
}

void CameraControllerTargeted::SetSpeedOffset(bool isOn) {
    if (engine::GameObject* pivot = target.get())
        engine::Tweens().MoveLocal(
            *pivot, BoostOffsetEnd(isOn, offset, speedOffset, overridedOffset, isOffsetOverrided),
            speedOffsetTime);
}

void CameraControllerTargeted::LateUpdate() {
    if (!isTargeted) return;
    const engine::GameObject* pivot = target.get();
    if (!pivot) return;
    const float dt = engine::Time::deltaTime();
    const engine::Transform& p = pivot->transform();
    // The step is capped: at moveSpeed 30 and dt 0.02 the rig moves at most 0.6 units.
    transform().SetPosition(engine::MoveTowards(transform().position(), p.position(), moveSpeed * dt));
    transform().SetRotation(engine::SlerpClamped(transform().rotation(), p.rotation(), dt * rotSpeed));
}

}  // namespace Racing::Camera
