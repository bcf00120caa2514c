/*
 * Turns the object by rate times frame time, renormalising the rotation so that rounding errors do
 * not build up.
 */
#include "content/visuals/turntable.h"

namespace content::visuals {

void Turntable::Update() {
    const float turn = degreesPerSecond * engine::Time::deltaTime();
    if (turn == 0) return;
    engine::Transform& t = transform();
    t.SetLocalRotation(glm::normalize(engine::AngleAxis(turn, engine::kUp) * t.localRotation()));
}

}  // namespace content::visuals
