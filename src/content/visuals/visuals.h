#pragma once
// What the race looks like: the road meshes of a level, a track's surroundings, the race camera.
// Headless runs build all of it too (renderers are plain data), so both backends see the same scene.
#include "content/track_look.h"
#include "engine/scene/world.h"

namespace Racing {
struct LevelData;
}

namespace content::visuals {

// Gives each road-part object below `levelRoot` (the children listed in its LevelInfo's mainRoad, in the
// order of data.roadParts) its piece of road: asphalt, lane markings and kerbs along the smooth lanes.
void DecorateLevelTemplate(engine::GameObject& levelRoot, const Racing::LevelData& data,
                           const TrackLook& look);

// The surroundings of a track scene: ground, light, fog and sky colour.
void BuildTrackEnvironment(engine::World& world, engine::SceneHandle scene, const TrackLook& look);

// The main camera of the game scene. Until the car's own camera exists it follows `centreMover`.
void AddRaceCamera(engine::World& world, engine::GameObject& centreMover);

}  // namespace content::visuals
