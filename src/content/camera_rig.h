#pragma once
// The race camera rig of the game scene: the rig object with the main camera on it, and its pivot.
#include "engine/scene/world.h"

namespace content {

engine::GameObject& AddRaceCameraRig(engine::World& world);

}  // namespace content
