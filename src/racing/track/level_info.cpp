/*
 * Keeps two neighbouring road parts active around the car and places decorations ahead of it along
 * a lane, removing those the camera has passed. Awake finds the colour cycle and camera that later
 * steps use, and SetLane must have named a lane before a decoration can appear. CheckDecorSpawn
 * does the work at a checkpoint, moving the road on before the decoration rules run, while Update
 * just advances their clocks. A placed decoration gets a DecorLeaver record, whose callback drops
 * it from decorObjects_ on destruction; OnDestroy unhooks the callbacks still joined.
 */
#include "racing/track/level_info.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "racing/effects/object_state_listener.h"

namespace Racing {

void LevelInfo::FinishTemplate() {
    if (!finishTemplate) return;
    const auto finish = std::move(finishTemplate);
    // A moved-from std::function may still hold something, so it is emptied by hand, and before
    // the call, so that a nested FinishTemplate finds nothing to run.
    finishTemplate = nullptr;
    finish(gameObject());
}

void LevelInfo::SetLaneData(std::shared_ptr<const LevelData> data) {
    // Null becomes an empty level, so data_ always points at something and the accessors need no
    // check.
    data_ = data ? std::move(data) : std::make_shared<const LevelData>();
    interpSteps = data_->interpSteps;
    roadChangeOffsetId = data_->roadChangeOffsetId;
}

void LevelInfo::RemapReferences(engine::CloneMap& map) {
    map.Remap(lanesLeft);
    map.Remap(lanesCenter);
    map.Remap(lanesRight);
    map.RemapAll(mainRoad);
    for (DecorInfo& d : decors)
        map.Remap(d.decorPrefab);
    map.Remap(colorChangerController);
}

void LevelInfo::Awake() {
    colorChangerController = gameObject().GetComponentInChildren<Utils::RaceColorChangerController>(true);
    if (engine::Camera* main = engine::Camera::main()) cam = main->gameObject().ref();
}

void LevelInfo::Start() {
    if (Utils::RaceColorChangerController* cycle = colorChangerController.get())
        for (const engine::Ref<engine::GameObject>& part : mainRoad)
            if (engine::GameObject* p = part.get()) cycle->AddGameObject(*p);
    // Rules that count checkpoints place their first decoration at once, spawnIndexConstInterval
    // past index 0; timed rules wait for their clock.
    for (DecorInfo& d : decors)
        if (!d.isTimed) SpawnDecor(d, 0);
    ActivateRaceParts();
}

// A rule whose interval has run out still waits for the next CheckDecorSpawn, and the reset there
// drops any excess, so two missed intervals give one decoration.
void LevelInfo::Update() {
    const float dt = engine::Time::deltaTime();
    for (DecorInfo& d : decors)
        if (d.isTimed) d.spawnTime += dt;
}

void LevelInfo::CheckDecorSpawn(int checkpoindIndex) {
    UpdateRace(checkpoindIndex);
    for (DecorInfo& d : decors) {
        if (d.isTimed) {
            if (d.spawnTime > d.spawnInterval) {
                d.spawnTime = 0;
                SpawnDecor(d, checkpoindIndex);
            }
        } else if (++d.spawnCurrIndex > d.spawnIndexConstInterval) {
            // With an interval of 5, calls after a reset count 1 to 5 without placing and the
            // sixth places. The count restarts even if SpawnDecor finds no valid place.
            d.spawnCurrIndex = 0;
            SpawnDecor(d, checkpoindIndex);
        }
    }
}

void LevelInfo::SpawnDecor(DecorInfo& info, int i) {
    const engine::GameObject* prefab = info.decorPrefab.get();
    if (!prefab || !lane_ || lane_->empty()) return;
    const Lane& lane = *lane_;
    const int count = static_cast<int>(lane.size());
    const int ahead = info.isTimed
                          ? engine::random::Range(info.spawnIndexMinInterval, info.spawnIndexMaxInterval)
                          : info.spawnIndexConstInterval;
    int j = i + ahead;
    // In a lane of 100 points, i = 98 and ahead = 5 give 103, so spawnIndexMaxInterval itself
    // becomes the index, not an offset from i.
    if (j >= count) j = info.spawnIndexMaxInterval;  // not wrapped round the loop
    // The loaders refuse a fallback index outside the lane; data built in code that slips through places
    // nothing.
    if (j < 0 || j >= count) return;

    engine::World& world = gameObject().world();
    engine::GameObject& decor = world.Instantiate(*prefab);
    engine::Transform& t = decor.transform();
    t.SetPosition(lane[static_cast<size_t>(j)].position);
    if (info.isOriented) {
        // The decoration faces the previous point, against the index order; point 0 has none and
        // faces point 1, with min keeping k inside a one-point lane.
        const int k = j <= 0 ? std::min(j + 1, count - 1) : j - 1;
        t.LookAt(lane[static_cast<size_t>(k)].position, engine::kUp);
    }
    t.SetRotation(t.rotation() * engine::Euler(info.addRotation));
    const float side = info.randomOffset && engine::random::Value() > 0.5f ? -1.0f : 1.0f;
    // The offset follows the forward axis after addRotation: for an oriented decoration, a quarter
    // turn about the up axis makes it sideways to the lane, and no turn makes it run along the
    // lane.
    t.SetPosition(t.position() + side * info.centerOffset * t.forward());
    t.SetParent(&transform(), true);
    if (Utils::RaceColorChangerController* cycle = colorChangerController.get(); cycle && info.isColorChanges)
        cycle->AddGameObject(decor);
    engine::recycling::AppendWithRoom(decorObjects_, decor.ref());
    ++decorationsPlaced_;

    if (freeLeavers_.empty()) {
        // A deque keeps its elements in place when it grows at the end, so the pointers held by
        // callbacks and freeLeavers_ stay valid.
        leavers_.emplace_back();
        engine::recycling::AppendWithRoom(freeLeavers_, &leavers_.back());
    }
    DecorLeaver* leaver = freeLeavers_.back();
    freeLeavers_.pop_back();
    *leaver = {this, decor.id(), true};
    Utils::ObjectStateExtensions::GetStateListener(decor).JoinOnDestroied(
        Utils::StateCallback::Of<&DecorLeaver::Run>(leaver));
    world.Destroy(&decor, info.destroyTime);
    // Passed decorations stay until another is placed, as nothing else sweeps; the new one is
    // already in the list and goes too if it lies behind.
    SweepBehindCamera();
}

void LevelInfo::SweepBehindCamera() {
    const engine::GameObject* camera = cam.get();
    if (!camera) return;
    const engine::Vec3 at = camera->transform().position();
    const engine::Vec3 forward = camera->transform().forward();
    engine::World& world = gameObject().world();
    // Destruction waits for the frame's end, so the list keeps its length while it is walked.
    for (size_t k = 0; k < decorObjects_.size(); ++k)
        if (engine::GameObject* d = decorObjects_[k].get();
            d && glm::dot(d->transform().position() - at, forward) < 0)
            world.Destroy(d);
}

void LevelInfo::DecorLeaver::Run() {
    const engine::SlotId gone = decor;
    auto& list = level->decorObjects_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const engine::Ref<engine::GameObject>& r) { return r.id() == gone; }),
               list.end());
    joined = false;
    engine::recycling::AppendWithRoom(level->freeLeavers_, this);
}

void LevelInfo::OnDestroy() {
    // Decorations that outlive the level (moved elsewhere) must not call into it afterwards.
    for (DecorLeaver& l : leavers_) {
        if (!l.joined) continue;
        // The record keeps an id, so a decoration already gone resolves to null. The callback to
        // leave is built from the same record address it was joined with.
        if (engine::GameObject* d = engine::ResolveObject(l.decor))
            for (const auto& c : d->components())
                if (auto* listener = dynamic_cast<Utils::ObjectStateListener*>(c.get()))
                    listener->LeaveOnDestroied(Utils::StateCallback::Of<&DecorLeaver::Run>(&l));
        l.joined = false;
    }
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
    // A larger roadChangeOffsetId switches sooner: with 300 and dCur = 400, dNext = 650 passes
    // (650 < 700) but 750 does not. One call moves on by one part at most.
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
    // Sets every part, so it needs no knowledge of what was active before: of five parts, current
    // 4 leaves 4 and 0 on.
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
    // The count follows the centre lane, hence the length check inside. At most 60 raw and 1200
    // smooth shapes result.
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
