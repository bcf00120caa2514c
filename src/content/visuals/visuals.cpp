#include "content/visuals/visuals.h"

namespace content::visuals {

void DecorateLevelTemplate(engine::GameObject&, const Racing::LevelData&, const TrackLook&) {}
void BuildTrackEnvironment(engine::World&, engine::SceneHandle, const TrackLook&) {}
void AddRaceCamera(engine::World&, engine::GameObject&) {}

}  // namespace content::visuals
