#pragma once
// Turns its object slowly about its own up axis, like a display stand. Only the rotation changes, so the
// object's position (and that of anything standing on its axis) stays where it is put.
#include "engine/scene/world.h"

namespace content::visuals {

class Turntable : public engine::ComponentOf<Turntable> {
  public:
    float degreesPerSecond = 20;  // positive: clockwise seen from above

    void Update() override;
};

}  // namespace content::visuals
