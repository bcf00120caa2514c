#include "racing/effects/rotator.h"

#include "engine/core/random.h"

namespace Racing::Utils {

void Rotator::Start() {
    speed = engine::random::Range(-maxSpeed, maxSpeed);
}

namespace {
// A turn about a world axis through the object's own position: the position stays where it is, so only the
// rotation is set (turning about a point would read and set the position back, at twice the cost).
// `now` is the transform's world rotation.
void TurnInPlace(engine::Transform& t, engine::Quat now, engine::Vec3 axis, float degrees) {
    t.SetRotation(glm::normalize(engine::AngleAxis(degrees, axis) * now));
}
}  // namespace

void Rotator::Update() {
    engine::Transform& t = transform();
    const engine::Quat now = t.rotation();  // read once: the axis is its forward
    TurnInPlace(t, now, now * engine::kForward, engine::Time::deltaTime() * speed);
}

void RotatorUniversal::Update() {
    engine::Transform& t = transform();
    TurnInPlace(t, t.rotation(), axis, engine::Time::deltaTime() * speed);
}

}  // namespace Racing::Utils
