/*
 * Init hands over the car, its speeds and the lanes, UpdateInfo reports where the car is, and
 * SetSpeedOffset switches the boost. LateUpdate turns that state into a capped move, then a look
 * direction from the new position, then a roll laid over it.
 */
#include "racing/camera/camera_controller_checkpointed.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace Racing::Camera {

namespace {
constexpr float kFovTweenTime = 0.5f;
}

float StepRollToward(float current, float wanted, float m) {
    float d = wanted - current;
    // Wraps the difference into 0..360, and the next line into -180..180. From 350 to 10, -340
    // becomes 20, so a step of 5 gives 355. The result may pass 360 until it lands on the wanted
    // angle.
    d -= 360.0f * std::floor(d / 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (-m < d && d < m) return wanted;
    return d >= 0 ? current + m : current - m;
}

void CameraControllerCheckpointed::Awake() {
    instance = SelfRef();
    cam = engine::Camera::main();
    // The resting field of view, to which the end of a boost returns.
    if (const engine::Camera* c = cam.get()) fov = c->fieldOfView;
}

void CameraControllerCheckpointed::Init(engine::Transform& newTarget, float newCarSpeed,
                                        float newNitroMultiplier, const std::vector<const Lane*>& newLanes) {
    target = newTarget.gameObject().ref();
    carSpeed = newCarSpeed;
    nitroMultiplier = newNitroMultiplier;
    // Only the address is kept, so the list must outlive the rig's use of it.
    lanes = &newLanes;
    isInited = true;
}

void CameraControllerCheckpointed::UpdateInfo(int newCurrCheckpoint, int newCurrLaneIndex) {
    currCheckpoint = newCurrCheckpoint;
    currLaneIndex = newCurrLaneIndex;
}

void CameraControllerCheckpointed::SetSpeedOffset(bool isOn) {
    if (engine::Camera* c = cam.get()) {
        engine::Ref<engine::Camera> ref = cam;
        // Starts from the present value, so a boost toggled midway does not jump. The callback
        // checks its reference because the camera may be gone by then.
        engine::Tweens().Value(c->gameObject(), c->fieldOfView, isOn ? fov + fovOffset : fov, kFovTweenTime,
                               [ref](float value) {
                                   if (engine::Camera* live = ref.get()) live->fieldOfView = value;
                               });
    }
    isNitro = isOn;
}

void CameraControllerCheckpointed::LateUpdate() {
    if (!isInited) return;
    const engine::GameObject* car = target.get();
    // The rig needs its lane and a car with a mover above it; without them it holds still.
    if (!car || !lanes || currLaneIndex < 0 || currLaneIndex >= static_cast<int>(lanes->size())) return;
    const Lane* lane = (*lanes)[static_cast<size_t>(currLaneIndex)];
    const engine::Transform* mover = car->transform().parent();
    if (!lane || lane->empty() || !mover) return;
    const float dt = engine::Time::deltaTime();
    const engine::Transform& t = car->transform();

    const int k = Checkpoint::GetCheckpointByOffset(*lane, currCheckpoint, backOffset);
    const engine::Vec3 wanted = (*lane)[static_cast<size_t>(k)].position + upOffset * engine::kUp;
    const engine::Vec3 pos = engine::MoveTowards(transform().position(), wanted,
                                                 dt * carSpeed * (isNitro ? nitroMultiplier : 1.0f));
    transform().SetPosition(pos);
    const engine::Vec3 look = (t.position() - pos) + forwardOffset * t.forward() + lookOffset * engine::kUp;
    const engine::Quat r = engine::LookRotation(look, engine::kUp);

    // The roll is kept in its own field because LookRotation builds a fresh, unrolled rotation
    // each frame.
    zShift = StepRollToward(zShift, mover->localEulerAngles().z, dt * horizontalRotSpeed);
    // Multiplied on the right, the roll turns about the rig's own view axis and leaves its aim
    // unchanged.
    transform().SetRotation(r * engine::AngleAxis(zShift, engine::kForward));
}

}  // namespace Racing::Camera
