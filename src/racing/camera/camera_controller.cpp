/*
 * Computes one wanted point from the target's axes, which SetTarget takes at once and LateUpdate
 * follows each frame.
 */
#include "racing/camera/camera_controller.h"

namespace Racing::Camera {

engine::Vec3 CameraController::Wanted(const engine::Transform& t) const {
    return t.position() + offset.x * t.right() + offset.y * t.up() + offset.z * t.forward();
}

void CameraController::SetTarget(engine::Transform& newTarget) {
    target = newTarget.gameObject().ref();
    transform().SetPosition(Wanted(newTarget));
}

void CameraController::LateUpdate() {
    const engine::GameObject* followed = target.get();
    if (!followed) return;
    const engine::Transform& t = followed->transform();
    const engine::Vec3 wanted = Wanted(t);
    // MoveTowards stops at the wanted point, so a long frame cannot overshoot it.
    transform().SetPosition(
        lerpPosition ? engine::MoveTowards(transform().position(), wanted, speed * engine::Time::deltaTime())
                     : wanted);
    // Turned after the move, since the direction depends on the new position.
    transform().LookAt(t.position() + forwardLookOffset * t.forward(), engine::kUp);
}

}  // namespace Racing::Camera
