#pragma once
// The templates the race clones: one level per track, and the cars.
#include <vector>

#include "content/boot.h"
#include "engine/scene/world.h"

namespace content {

// The level template of a track: LevelInfo with the stored lanes, its lane markers and its road parts.
engine::GameObject& MakeLevelTemplate(engine::World& world, const TrackEntry& track);

std::vector<engine::Ref<engine::GameObject>> MakeCarTemplates(engine::World& world);

}  // namespace content
