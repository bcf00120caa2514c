#include "racing/effects/rotator.h"

#include <cstring>

#include "engine/core/random.h"

namespace Racing::Utils {

void Rotator::Start() {
    speed = engine::random::Range(-maxSpeed, maxSpeed);
}

namespace {
// A turn about a world axis through the object's own position: the position stays where it is, so only the
// rotation is set (turning about a point would read and set the position back, at twice the cost).
// `now` is the transform's world rotation.
void TurnInPlace(engine::Transform& t, engine::Quat now, engine::Quat turn) {
    t.SetRotation(glm::normalize(turn * now));
}

template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Rotator::Update() {
    engine::Transform& t = transform();
    const engine::Quat now = t.rotation();  // read once: the axis is its forward
    TurnInPlace(t, now, engine::AngleAxis(engine::Time::deltaTime() * speed, now * engine::kForward));
}

void RotatorUniversal::Update() {
    engine::Transform& t = transform();
    const float degrees = engine::Time::deltaTime() * speed;
    if (!Same(degrees, turnDegrees_) || !Same(axis, turnAxis_)) {
        turnDegrees_ = degrees;
        turnAxis_ = axis;
        turn_ = engine::AngleAxis(degrees, axis);
    }
    TurnInPlace(t, t.rotation(), turn_);
}

}  // namespace Racing::Utils
