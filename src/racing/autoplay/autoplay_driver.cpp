#include "racing/autoplay/autoplay_driver.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "racing/camera/readability.h"
#include "racing/race/touch_controller.h"

namespace Racing {

namespace {
// How much a lane is worth to it, in the units of PlanLane's costs.
constexpr float kObstacleCost = 1000;  // less the obstacle's distance: a farther one leaves time to dodge
constexpr float kLaneChangeCost = 1.5f;
constexpr float kBonusValue = 10, kHeartValue = 12, kSpeedValue = 6;
constexpr float kTapSettle = 0.2f;  // seconds it gives a tap to move the car before it plans anew
constexpr int kBehindCar = 24;      // raw checkpoints behind the car from which the road in front is sampled

float PickupValue(const engine::GameObject& obj) {
    if (obj.CompareTag("heart")) return kHeartValue;
    if (obj.CompareTag("speed")) return kSpeedValue;
    if (obj.CompareTag("bonus")) return kBonusValue;
    return 0;
}
}  // namespace

void AutoplayDriver::RemapReferences(engine::CloneMap& map) {
    map.Remap(game);
    map.Remap(roadObjects);
}

AutoplayDriver::LaneView AutoplayDriver::Look(int lane) const {
    LaneView views[3];
    LookAll(views);
    return lane >= 0 && lane <= 2 ? views[lane] : LaneView{kNone, kNone, 0};
}

void AutoplayDriver::LookAll(LaneView views[3]) const {
    for (int lane = 0; lane < 3; ++lane)
        views[lane] = {kNone, kNone, 0};
    const Game* g = game.get();
    const RoadObjectsManager* r = roadObjects.get();
    if (!g || !r || r->Checkpoints().size() != 3) return;
    // One walk over the placed objects for the three lanes: each stands on one lane's checkpoints.
    for (const RoadObjectsManager::Placed& p : r->PointsByObjects()) {
        int lane = 0;
        while (lane < 3) {
            const Lane& raw = *r->Checkpoints()[static_cast<size_t>(lane)];
            if (p.point >= raw.data() && p.point < raw.data() + raw.size()) break;
            ++lane;
        }
        if (lane == 3) continue;
        const Lane& raw = *r->Checkpoints()[static_cast<size_t>(lane)];
        LaneView& view = views[lane];
        const int count = static_cast<int>(raw.size());
        const engine::GameObject* obj = p.object.get();
        if (!obj || !Seen(obj, p.point)) continue;
        int ahead = static_cast<int>(p.point - raw.data()) - g->currCheckpointGlobal;
        if (ahead < 0) ahead += count;  // the next lap
        if (ahead > lookAhead) continue;
        if (obj->CompareTag("obstacle")) {
            if (ahead < view.obstacle) view.obstacle = ahead;
            continue;
        }
        const float value = PickupValue(*obj);
        if (value <= 0 || ahead >= view.pickup) continue;
        // A pick-up already taken has its renderer hidden until it is reused.
        const auto* renderer = obj->GetComponent<engine::MeshRenderer>();
        if (!renderer || renderer->enabled()) {
            view.pickup = ahead;
            view.pickupValue = value;
        }
    }
}

int AutoplayDriver::PlanLane() const {
    const Game* g = game.get();
    if (!g) return 1;
    const int current = g->currLaneIndex;
    LaneView views[3];
    LookAll(views);
    auto cost = [&](int lane) {
        const LaneView& v = views[lane];
        float c = kLaneChangeCost * static_cast<float>(std::abs(lane - current));
        if (v.obstacle != kNone) c += kObstacleCost - static_cast<float>(v.obstacle);
        if (v.pickup < v.obstacle) c -= v.pickupValue;
        // Crossing the lane in between as its obstacle arrives is as bad as meeting one in the lane itself.
        if (std::abs(lane - current) == 2 && views[1].obstacle <= passMargin) c += kObstacleCost;
        return c;
    };
    // Nearest lanes first, so that a tie keeps the car where it is or moves it the least.
    int best = current;
    float bestCost = cost(current);
    for (int step : {-1, 1, -2, 2}) {
        const int lane = current + step;
        if (lane < 0 || lane > 2) continue;
        if (const float c = cost(lane); c < bestCost) {
            best = lane;
            bestCost = c;
        }
    }
    return best;
}

bool AutoplayDriver::Seen(const engine::GameObject* object, const Checkpoint* point) const {
    return std::any_of(seen_, seen_ + seenCount_,
                       [&](const Sighting& s) { return s.object == object && s.point == point; });
}

void AutoplayDriver::UpdateSeen() {
    const Game* g = game.get();
    const RoadObjectsManager* r = roadObjects.get();
    const auto& placed = r->PointsByObjects();
    // Forget what went back to the pool: a reused object is a new sight, even when the pool hands it out
    // again before this frame, so a sighting is of an object on one checkpoint.
    int kept = 0;
    for (int i = 0; i < seenCount_; ++i) {
        const bool onRoad =
            std::any_of(placed.begin(), placed.end(), [&](const RoadObjectsManager::Placed& p) {
                return p.object.get() == seen_[i].object && p.point == seen_[i].point;
            });
        if (onRoad) seen_[kept++] = seen_[i];
    }
    seenCount_ = kept;
    // The race view is made only once an object not yet seen needs judging: most frames have none.
    bool viewMade = false, blind = true;
    glm::mat4 vp(1);
    for (const RoadObjectsManager::Placed& p : placed) {
        const engine::GameObject* obj = p.object.get();
        if (!obj || seenCount_ >= kMaxSeen || Seen(obj, p.point)) continue;
        if (!viewMade) {
            viewMade = true;
            const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
            const float aspect =
                w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
            const engine::RenderView view = Camera::RaceCameraView(aspect);
            // Without a race camera (a bare test world) there is no view to judge by: it sees what is placed.
            blind = !view.hasCamera || r->Checkpoints().size() != 3;
            vp = engine::ViewProjection(view);
        }
        if (blind) {
            seen_[seenCount_++] = {obj, p.point};
            continue;
        }
        for (int lane = 0; lane < 3; ++lane) {
            const Lane& raw = *r->Checkpoints()[static_cast<size_t>(lane)];
            if (p.point < raw.data() || p.point >= raw.data() + raw.size()) continue;
            const int n = static_cast<int>(raw.size());
            const int from = ((g->currCheckpointGlobal - kBehindCar) % n + n) % n;
            if (Camera::Readable(vp, *obj, raw, from, static_cast<int>(p.point - raw.data())))
                seen_[seenCount_++] = {obj, p.point};
        }
    }
}

void AutoplayDriver::Update() {
    const Game* g = game.get();
    const RoadObjectsManager* r = roadObjects.get();
    if (!g || !g->isStarted || !r || !r->IsInited()) {
        reacting_ = false;
        tapLane_ = -1;
        return;
    }
    if (g->raceStartFrame != seededFor_) {
        seededFor_ = g->raceStartFrame;
        rng_.Seed(g->raceSeed ^ 0x5eedd21feull);  // apart from the road's sequence of the same seed
    }
    UpdateSeen();
    const float dt = engine::Time::deltaTime();
    if (tapLane_ >= 0) {
        tapWait_ -= dt;
        if (g->currLaneIndex == tapLane_ && tapWait_ > 0) return;
        tapLane_ = -1;
    }

    const int want = PlanLane();
    const int direction = want < g->currLaneIndex ? -1 : (want > g->currLaneIndex ? 1 : 0);
    if (!reacting_) {
        if (direction == 0) return;
        reacting_ = true;
        reactDirection_ = direction;
        reactionLeft_ = rng_.Range(reactionMin, reactionMax);
        return;
    }
    reactionLeft_ -= dt;
    if (direction != reactDirection_) {  // the road changed its mind for it
        reacting_ = false;
        return;
    }
    // A tap during a slide would be ignored: it waits for the slide to end.
    if (reactionLeft_ > 0 || g->isTurning) return;
    Tap(direction);
    reacting_ = false;
    tapLane_ = g->currLaneIndex;
    tapWait_ = kTapSettle;
}

void AutoplayDriver::Tap(int direction) {
    // The right half moves toward lane 0, the left half toward lane 2.
    const engine::Vec2 at = LaneTapPoint(direction < 0);
    engine::Input::PointerPressed(at);
    engine::Input::PointerReleased(at);
    ++taps_;
}

}  // namespace Racing
