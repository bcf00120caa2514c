#pragma once
#include "content/boot.h"
#include "content/race_views.h"

namespace content {

inline constexpr int kLoadingSceneIndex = 0;  // the scene the program opens on: it loads "Game" in its place

// Registers "Loading" (build index 0), "Game" (build index 1) and one scene per track (build index
// track + 2) with the world.
void RegisterScenes(engine::World& world, const Content& content);

// The race view that game scenes built from now on put the main camera under (follow, the default: the
// race follow camera alone).
void UseRaceView(RaceView view);

}  // namespace content
