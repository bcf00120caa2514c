#pragma once
// The cars of the garage, built from simple meshes: each has a body that yaws on a lane change, wheels
// that spin, an exhaust and a nitro flame, a trigger volume, and its camera settings.
#include <vector>

#include "engine/scene/world.h"

namespace content {

inline constexpr int kCarCount = 3;  // the garage's cars, numbered 0 to kCarCount - 1

std::vector<engine::Ref<engine::GameObject>> MakeCarTemplates(engine::World& world);
// The name the garage shows for car `car`; nullptr for a number that is no car.
const char* CarGarageName(int car);

}  // namespace content
