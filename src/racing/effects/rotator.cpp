/*
 * Turns props in place by rotating them about an axis through their own position, by speed times
 * frame time: 50 over 0.02 s is 1 degree.
 */
#include "racing/effects/rotator.h"

#include "engine/core/random.h"

namespace Racing::Utils {

void Rotator::Start() {
    speed = engine::random::Range(-maxSpeed, maxSpeed);
}

void Rotator::Update() {
    engine::Transform& t = transform();
    t.RotateAround(t.position(), t.forward(), engine::Time::deltaTime() * speed);
}

void RotatorUniversal::Update() {
    engine::Transform& t = transform();
    t.RotateAround(t.position(), axis, engine::Time::deltaTime() * speed);
}

}  // namespace Racing::Utils
