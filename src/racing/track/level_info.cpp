#include "racing/track/level_info.h"

#include <algorithm>

namespace Racing {

void LevelInfo::SetLaneData(std::shared_ptr<const LevelData> data) {
    data_ = data ? std::move(data) : std::make_shared<const LevelData>();
    interpSteps = data_->interpSteps;
    roadChangeOffsetId = data_->roadChangeOffsetId;
}

void LevelInfo::RemapReferences(engine::CloneMap& map) {
    map.Remap(lanesLeft);
    map.Remap(lanesCenter);
    map.Remap(lanesRight);
    map.RemapAll(mainRoad);
}

void LevelInfo::Start() {
    // Decorations and colour cycling join here once they exist; the first two parts go on now.
    ActivateRaceParts();
}

void LevelInfo::CheckDecorSpawn(int checkpoindIndex) {
    UpdateRace(checkpoindIndex);
}

void LevelInfo::UpdateRace(int i) {
    const int count = static_cast<int>(mainRoad.size());
    if (count < 2) return;
    const int c = currentRoadPartId_;
    const int next = c == count - 1 ? 0 : c + 1;
    const std::vector<int>& anchors = data_->nearestRoadCheckpoints;
    // A level whose anchors do not cover its parts cannot switch; the loader refuses such data.
    if (static_cast<int>(anchors.size()) < count) return;
    const Lane& centre = data_->checkpointsCenter;
    const int dCur = Checkpoint::GetOffsetCycled(centre, anchors[static_cast<size_t>(c)], i);
    const int dNext = Checkpoint::GetOffsetCycled(centre, anchors[static_cast<size_t>(next)], i);
    if (dNext < dCur + roadChangeOffsetId) {
        currentRoadPartId_ = next;
        ++roadPartSwitches_;
        ActivateRaceParts();
    }
}

void LevelInfo::ActivateRaceParts() {
    const int count = static_cast<int>(mainRoad.size());
    if (count == 0) return;
    const int c = currentRoadPartId_;
    const int next = c == count - 1 ? 0 : c + 1;
    for (int k = 0; k < count; ++k)
        if (engine::GameObject* part = mainRoad[static_cast<size_t>(k)].get())
            part->SetActive(k == c || k == next);
}

std::vector<LevelInfo::DebugShape> LevelInfo::DebugDrawing() const {
    std::vector<DebugShape> shapes;
    if (!isDebug) return shapes;
    const engine::Rgba red{1, 0, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, green{0, 1, 0, 1},
        cyan{0, 1, 1, 1};
    auto raw = [&](const Lane& lane, engine::Rgba colour) {
        for (size_t i = 0; i < std::min<size_t>(10, lane.size()); ++i) {
            shapes.push_back({DebugShape::Kind::Sphere, lane[i].position, {1, 0, 0}, colour});
            shapes.push_back(
                {DebugShape::Kind::Ray, lane[i].position, lane[i].position + lane[i].normal * 5.0f, colour});
        }
    };
    raw(data_->checkpointsCenter, red);
    raw(data_->checkpointsLeft, yellow);
    raw(data_->checkpointsRight, green);
    const Lane& cs = data_->checkpointsCenterSmooth;
    const Lane& ls = data_->checkpointsLeftSmooth;
    for (size_t i = 0; i < std::min<size_t>(300, cs.size()); ++i) {
        for (const Lane* lane : {&cs, &ls}) {
            if (i >= lane->size()) continue;
            const Checkpoint& p = (*lane)[i];
            shapes.push_back({DebugShape::Kind::Cube, p.position, {0.3f, 0, 0}, cyan});
            shapes.push_back({DebugShape::Kind::Ray, p.position, p.position + p.normal * 3.0f, cyan});
        }
    }
    return shapes;
}

}  // namespace Racing
