#pragma once
#include "content/boot.h"
#include "racing/camera/race_views.h"
#include "racing/race/scene_indices.h"

namespace content {

// The scene the program opens on: it loads "Game" in its place.
inline constexpr int kLoadingSceneIndex = Racing::SceneIndex::kLoading;

// Registers "Loading", "Game" and one scene per track with the world, at the build indices of
// Racing::SceneIndex.
void RegisterScenes(engine::World& world, const Content& content);

// The race view that game scenes built from now on put the main camera under (follow, the default: the
// race follow camera alone).
void UseRaceView(Racing::Camera::RaceView view);

}  // namespace content
