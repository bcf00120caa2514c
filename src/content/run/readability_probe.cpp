#include "content/run/readability_probe.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/run/probe_race.h"
#include "content/visuals/visuals.h"
#include "engine/render/camera.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/camera/readability.h"
#include "racing/car/car_view.h"

namespace content {

namespace {

using Racing::Checkpoint;
using Racing::Lane;

// Raw checkpoints behind the car from which the road in front of an object is sampled: more than the
// camera's distance behind it on every track.
constexpr int kBehindCar = 24;
// Raw checkpoints ahead of the car within which an object that stops being readable still counts as read.
constexpr int kCloseToCar = 2;
// The height of a car's middle over its origin on the road, about half its body's.
constexpr float kCarCentreHeight = 0.8f;

struct Tracked {
    const Checkpoint* point = nullptr;
    engine::Ref<engine::GameObject> object;
    int lane = 0, index = 0;
    bool obstacle = false;
    bool mixed = false;        // the boost came or went while it was on the road (normal-speed runs)
    float readableSince = -1;  // race time the current readable run began; -1 when not readable
    bool done = false;         // touched or passed
    bool placed = true;        // still on the road
};

class Probe {
  public:
    Probe(const ReadabilityOptions& o, ReadabilityRace& out) : options_(o), out_(out) {
        Racing::CarView::OnImpact.Join<&Probe::OnImpact>(this);
    }
    ~Probe() { Racing::CarView::OnImpact.Leave<&Probe::OnImpact>(this); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    void AfterFrame(Racing::Game& game);

  private:
    void OnImpact(Racing::ImpactType, engine::GameObject* touched) {
        if (!game_) return;
        for (Tracked& t : tracked_)
            if (!t.done && t.object.get() == touched) Finish(t, *game_);
    }
    void Finish(Tracked& t, const Racing::Game& game) {
        t.done = true;
        if (t.mixed) return;
        ReadableSample s;
        s.obstacle = t.obstacle;
        s.inCarLane = t.lane == game.currLaneIndex;
        s.seconds = t.readableSince < 0 ? 0.0f : game.gameTime - t.readableSince;
        s.checkpoint = t.index;
        out_.samples.push_back(s);
    }

    const ReadabilityOptions& options_;
    ReadabilityRace& out_;
    Racing::Game* game_ = nullptr;
    std::vector<Tracked> tracked_;
    bool boostStarted_ = false;
};

void Probe::AfterFrame(Racing::Game& game) {
    game_ = &game;
    if (!game.isStarted) return;
    // The race lasts its whole clip: lives and countdown never run out.
    game.lifes = Racing::Game::initLifes;
    game.totalTime = std::max(game.totalTime, 30.0f);
    auto* camera = Racing::Camera::CameraControllerFollower::instance.get();
    if (options_.boost) {
        if (!boostStarted_) {
            boostStarted_ = true;
            game.isNitro = true;
            if (Racing::CarView* car = game.carView.get()) car->TurnNitro(true);
            if (camera) camera->SetSpeedOffset(true);
        }
        game.nitroTime = 0;
    }
    const bool boostNow = game.isNitro || (camera && camera->cam &&
                                           std::fabs(camera->cam->fieldOfView - camera->cameraFov) > 0.01f);
    const Racing::RoadObjectsManager* spawner = game.roadObjectsManager.get();
    const engine::GameObject* car = game.carView ? &game.carView->gameObject() : nullptr;
    if (!spawner || !car || spawner->Checkpoints().size() != 3) return;

    // Newly placed objects.
    for (const Racing::RoadObjectsManager::Placed& p : spawner->PointsByObjects()) {
        const auto known = std::find_if(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
            return t.point == p.point && t.object == p.object;
        });
        if (known != tracked_.end() || !p.object) continue;
        Tracked t;
        t.point = p.point;
        t.object = p.object;
        for (int lane = 0; lane < 3; ++lane) {
            const Lane& raw = *spawner->Checkpoints()[static_cast<size_t>(lane)];
            if (p.point >= raw.data() && p.point < raw.data() + raw.size()) {
                t.lane = lane;
                t.index = static_cast<int>(p.point - raw.data());
            }
        }
        t.obstacle = p.object->CompareTag("obstacle");
        tracked_.push_back(t);
    }

    const float aspect = static_cast<float>(options_.width) / static_cast<float>(options_.height);
    const glm::mat4 vp = engine::ViewProjection(Racing::Camera::RaceCameraView(aspect));
    const engine::Vec3 carPos = car->transform().position(), carForward = car->transform().forward();
    for (Tracked& t : tracked_) {
        const engine::GameObject* obj = t.object.get();
        t.placed =
            obj && std::any_of(spawner->PointsByObjects().begin(), spawner->PointsByObjects().end(),
                               [&](const auto& p) { return p.point == t.point && p.object == t.object; });
        if (t.done || !t.placed) continue;  // not placed: taken back before the car reached it
        if (options_.boost != boostNow) t.mixed = true;
        if (glm::dot(obj->transform().position() - carPos, carForward) <= 0) {
            Finish(t, game);
            continue;
        }
        const Lane& lane = *spawner->Checkpoints()[static_cast<size_t>(t.lane)];
        const int n = static_cast<int>(lane.size());
        const int from = ((game.currCheckpointGlobal - kBehindCar) % n + n) % n;
        const Racing::Camera::Sight sight = Racing::Camera::See(vp, *obj, lane, from, t.index);
        // Right in front of the car an object may leave the view's edge: the player has read it by then.
        const int ahead = ((t.index - game.currCheckpointGlobal) % n + n) % n;
        if (!sight.readable() && ahead > kCloseToCar)
            t.readableSince = -1;
        else if (t.readableSince < 0)
            t.readableSince = game.gameTime;
    }
    std::erase_if(tracked_, [](const Tracked& t) { return !t.placed; });
}

}  // namespace

ReadabilityRace MeasureReadability(engine::World& world, const Content& content,
                                   const ReadabilityOptions& options) {
    ReadabilityRace out;
    RaceOptions race;
    if (options.lane != 1) race.taps.push_back({0.2f, options.lane == 0});  // right: toward lane 0
    Probe probe(options, out);
    out.error = RunProbeRace(world, content, options, race, [&](Racing::Game* game) {
                    if (game) probe.AfterFrame(*game);
                    return true;
                }).error;
    return out;
}

FramingRace MeasureFraming(engine::World& world, const Content& content, const FramingOptions& options) {
    FramingRace out;
    RaceOptions race;
    race.autoplay = true;
    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    std::optional<float> ground;
    const RaceSummary summary = RunProbeRace(world, content, options, race, [&](const Racing::Game* game) {
        const Racing::CarView* car = game && game->isStarted ? game->carView.get() : nullptr;
        if (!car || game->carMovers.size() != 3) return true;
        const engine::GameObject *left = game->carMovers[0].get(), *right = game->carMovers[2].get(),
                                 *mine = game->carMovers[static_cast<size_t>(game->currLaneIndex)].get();
        if (!left || !right || !mine) return true;
        // The car's lane beside it: its mover's place, half a lane's spacing to either side.
        const engine::Vec3 across = (right->transform().position() - left->transform().position()) * 0.25f;
        const engine::Vec3 centre = mine->transform().position();
        const engine::RenderView view = Racing::Camera::RaceCameraView(aspect);
        if (!view.hasCamera) return true;
        const Racing::Camera::CarFraming f =
            Racing::Camera::FrameCar(engine::ViewProjection(view),
                                     car->transform().position() + kCarCentreHeight * car->transform().up(),
                                     centre - across, centre + across);
        ++out.frames;
        out.carEdge = std::min(out.carEdge, f.edge);
        if (!f.laneOnScreen) ++out.laneOffFrames;
        if (!ground && options.track >= 0 && static_cast<size_t>(options.track) < content.tracks.size()) {
            // As the track's scene places it, once the raced level has been read.
            const TrackEntry& t = content.tracks[static_cast<size_t>(options.track)];
            if (t.groundHeight)
                ground = *t.groundHeight;
            else if (t.data)
                ground = visuals::GroundHeight(*t.data);
        }
        // Sky shows above the level line and where the ground lies beyond the far clip plane.
        const float sky = ground ? Racing::Camera::SkyLine(view, *ground) : 1e9f;
        out.lowestHorizon = std::min({out.lowestHorizon, Racing::Camera::HorizonHeight(view), sky});
        return true;
    });
    out.won = summary.result == "win";
    out.error = summary.error;
    return out;
}

ReadableFigures Summarise(std::vector<float> seconds) {
    ReadableFigures f;
    f.count = static_cast<int>(seconds.size());
    if (seconds.empty()) return f;
    std::sort(seconds.begin(), seconds.end());
    auto rank = [&](double q) {
        const size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(seconds.size())));
        return seconds[std::clamp<size_t>(k, 1, seconds.size()) - 1];
    };
    f.min = seconds.front();
    f.p10 = rank(0.1);
    f.median = rank(0.5);
    return f;
}

}  // namespace content
