/*
 * Hangs the camera rig under a car and glides its local position for a boost. SetParent comes
 * first, since the poses set here are local to the parent.
 */
#include "racing/camera/camera_controller_parented.h"

#include "engine/tween/tween.h"
#include "racing/camera/boost_offset.h"

namespace Racing::Camera {

void CameraControllerParented::SetParent(engine::Transform& prnt) {
    transform().SetParent(&prnt, false);
    transform().SetLocalPosition(offset);
    transform().SetLocalEulerAngles(angle);
    // An override holds only if OverrideOffset is called after SetParent, which puts both the pose
    // and the stored value back to offset.
    overridedOffset = offset;
}

void CameraControllerParented::Unparent() {
    transform().SetParent(nullptr, true);
}

void CameraControllerParented::OverrideOffset(engine::Vec3 newOffset, engine::Vec3 newAngle) {
    overridedOffset = newOffset;
    isOffsetOverrided = true;
    transform().SetLocalPosition(newOffset);
    transform().SetLocalEulerAngles(newAngle);
}

void CameraControllerParented::SetSpeedOffset(bool isOn) {
    engine::Tweens().MoveLocal(gameObject(),
                               BoostOffsetEnd(isOn, offset, speedOffset, overridedOffset, isOffsetOverrided),
                               speedOffsetTime);
}

}  // namespace Racing::Camera
