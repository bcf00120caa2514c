/*
 * Builds the level template of a track in two stages: lanes, markers and road parts first, then
 * meshes and decorations through the finishTemplate callback. A level already read gets its first
 * stage at once, while an unread one leaves both stages to the callback.
 */
#include "content/templates.h"

#include "content/decorations.h"
#include "content/visuals/visuals.h"
#include "racing/track/level_info.h"

namespace content {

namespace {

// The lanes, the lane markers and the road parts of a level template.
void FillLevelTemplate(engine::GameObject& root, const TrackEntry& track) {
    engine::World& world = root.world();
    // The root must already carry a LevelInfo; MakeLevelTemplate adds it before either path gets
    // here.
    auto& info = *root.GetComponent<Racing::LevelInfo>();
    info.SetLaneData(track.data);
    auto marker = [&](const char* name) {
        engine::GameObject& o = world.CreateTemplate(name);
        o.transform().SetParent(&root.transform(), false);
        return o.ref();
    };
    info.lanesLeft = marker("LanesLeft");
    info.lanesCenter = marker("LanesCenter");
    info.lanesRight = marker("LanesRight");
    // Parts are appended in the order of roadParts, so mainRoad[k] matches part k of the data. The
    // road-cover probe relies on this when it pairs mainRoad[k] with RoadPieceRange(data, k).
    for (const Racing::RoadPartData& part : track.data->roadParts) {
        engine::GameObject& o = world.CreateTemplate("RoadPart_" + part.name);
        o.transform().SetParent(&root.transform(), false);
        info.mainRoad.push_back(o.ref());
    }
}

void Decorate(engine::GameObject& level, const TrackEntry& track) {
    visuals::DecorateLevelTemplate(
        level, *track.data, track.look,
        track.drawing == Drawing::Meshes ? visuals::Geometry::Built : visuals::Geometry::LeftOut);
    AddDecorations(level.world(), level, track);
}

}  // namespace

engine::GameObject& MakeLevelTemplate(engine::World& world, const TrackEntry& track) {
    engine::GameObject& root = world.CreateTemplate("Level_" + track.id);
    auto& info = root.AddComponent<Racing::LevelInfo>();
    if (track.levelRead) {
        FillLevelTemplate(root, track);
        // This callback holds its own copy of the entry, whereas the one below refers to the
        // caller's.
        info.finishTemplate = [track](engine::GameObject& level) { Decorate(level, track); };
    } else {
        // Read when first raced; a refused level leaves the template without lanes, and the race refuses it.
        info.finishTemplate = [&track](engine::GameObject& level) {
            // The read has to come first, because both steps after it dereference track.data.
            if (!ReadLevel(track)) return;
            FillLevelTemplate(level, track);
            Decorate(level, track);
        };
    }
    return root;
}

}  // namespace content
