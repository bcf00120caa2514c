#pragma once
#include "content/boot.h"

namespace content {

inline constexpr int kLoadingSceneIndex = 0;  // the scene the program opens on: it loads "Game" in its place

// Registers "Loading" (build index 0), "Game" (build index 1) and one scene per track (build index
// track + 2) with the world.
void RegisterScenes(engine::World& world, const Content& content);

}  // namespace content
