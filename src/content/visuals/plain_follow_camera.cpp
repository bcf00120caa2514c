/*
 * Works out a wanted pose from the target's position and flattened heading, then covers part of
 * the way to it; placed_ makes the first frame, or the one after Snap, cover all of it.
 */
#include "content/visuals/plain_follow_camera.h"

#include <cmath>

namespace content::visuals {

void PlainFollowCamera::LateUpdate() {
    engine::GameObject* t = target.get();
    if (!t) return;
    const engine::Transform& goal = t->transform();
    // The heading flattened onto the ground, so that a banked or climbing road does not roll the view.
    engine::Vec3 ahead = goal.forward();
    ahead.y = 0;
    ahead = engine::Normalized(ahead);
    if (ahead == engine::Vec3(0)) ahead = engine::kForward;
    const engine::Vec3 wantedPosition = goal.position() - ahead * distance + engine::kUp * height;
    const engine::Vec3 lookAt = goal.position() + ahead * lookAhead + engine::kUp * lookHeight;

    engine::Transform& self = transform();
    const float dt = engine::Time::deltaTime();
    // At the default rate of 6 and a 1/60 s frame, k = 1 - e^-0.1, about 0.095. Two half-length
    // frames leave the same remainder as one, so the easing keeps its pace at any frame rate.
    const float k = placed_ ? 1.0f - std::exp(-followRate * dt) : 1.0f;
    placed_ = true;
    const engine::Vec3 position = glm::mix(self.position(), wantedPosition, k);
    const engine::Quat wantedRotation = engine::LookRotation(lookAt - position, engine::kUp);
    self.SetPositionAndRotation(position, engine::SlerpClamped(self.rotation(), wantedRotation, k));
}

}  // namespace content::visuals
