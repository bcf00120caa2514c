#pragma once
// The level templates the race clones, one per track.
#include <vector>

#include "content/boot.h"
#include "engine/scene/world.h"

namespace content {

// The level template of a track: LevelInfo with the stored lanes, its lane markers and its road parts; the
// road's meshes and the decorations follow when the track is first raced (LevelInfo::FinishTemplate). A
// track whose level is not read yet gets it all then, and `track` must outlive the template.
engine::GameObject& MakeLevelTemplate(engine::World& world, const TrackEntry& track);

}  // namespace content
