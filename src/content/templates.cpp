#include "content/templates.h"

#include "content/decorations.h"
#include "content/visuals/visuals.h"
#include "racing/track/level_info.h"

namespace content {

engine::GameObject& MakeLevelTemplate(engine::World& world, const TrackEntry& track) {
    engine::GameObject& root = world.CreateTemplate("Level_" + track.id);
    auto& info = root.AddComponent<Racing::LevelInfo>();
    info.SetLaneData(track.data);
    auto marker = [&](const char* name) {
        engine::GameObject& o = world.CreateTemplate(name);
        o.transform().SetParent(&root.transform(), false);
        return o.ref();
    };
    info.lanesLeft = marker("LanesLeft");
    info.lanesCenter = marker("LanesCenter");
    info.lanesRight = marker("LanesRight");
    for (const Racing::RoadPartData& part : track.data->roadParts) {
        engine::GameObject& o = world.CreateTemplate("RoadPart_" + part.name);
        o.transform().SetParent(&root.transform(), false);
        info.mainRoad.push_back(o.ref());
    }
    info.finishTemplate = [track](engine::GameObject& level) {
        visuals::DecorateLevelTemplate(level, *track.data, track.look);
        AddDecorations(level.world(), level, track);
    };
    return root;
}

}  // namespace content
