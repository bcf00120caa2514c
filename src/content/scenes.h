#pragma once
#include "content/boot.h"

namespace content {

// Registers "Game" (build index 1) and one scene per track (build index track + 2) with the world.
void RegisterScenes(engine::World& world, const Content& content);

}  // namespace content
