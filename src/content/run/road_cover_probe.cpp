/*
 * Runs an autoplay probe race and, frame by frame, tests points of the three lanes against the
 * race camera's view and the road parts switched on. MeasureRoadCover owns the totals and passes
 * them to Look from the race's per-frame callback. Look adds at most one to each frame counter per
 * call and keeps the worst share so far.
 */
#include "content/run/road_cover_probe.h"

#include <algorithm>

#include "content/visuals/ground.h"
#include "content/visuals/visuals.h"
#include "engine/render/camera.h"
#include "racing/camera/readability.h"
#include "racing/car/car_view.h"
#include "racing/race/game.h"
#include "racing/track/level_data.h"
#include "racing/track/level_info.h"

namespace content::visuals {
namespace {

// Smooth points looked at behind and ahead of the car: behind, farther than the camera hangs on the
// narrowest screen (some 220 world units at 4.4 a point); ahead, the parts switched on reach farther.
constexpr int kBehind = 90, kAhead = 60;

// Returns before counting the frame when the level, the car or the main camera is absent, or when
// the track has fewer than two smooth points, so such frames do not use up the `frames` limit.
void Look(const Racing::Game& game, const GroundAroundCamera* ground, const RoadCoverOptions& o,
          RoadCoverFigures& out) {
    const Racing::LevelInfo* level = game.currentLevel.get();
    const Racing::CarView* car = game.carView.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!level || !car || !camera) return;
    const Racing::LevelData& data = level->Data();
    const int n = static_cast<int>(data.checkpointsCenterSmooth.size());
    if (n < 2) return;
    ++out.frames;
    const float aspect = static_cast<float>(o.width) / static_cast<float>(o.height);
    const glm::mat4 vp = engine::ViewProjection(Racing::Camera::RaceCameraView(aspect));
    // Converts the checkpoint to a smooth index: checkpoint 12 with 10 steps gives 120, so the
    // loop covers 30 to 180, both included.
    const int carSmooth = game.currCheckpointGlobal * data.interpSteps;
    long inView = 0, lost = 0;
    for (int s = carSmooth - kBehind; s <= carSmooth + kAhead; ++s) {
        // Wraps round the closed list of points. C++ keeps the sign in a remainder, hence the
        // added n: with n = 500, s = -90 gives -90, then 410.
        const size_t i = static_cast<size_t>((s % n + n) % n);
        bool drawn = false;
        // Settled once per smooth point and shared by its three lanes; one active part holding the
        // index is enough.
        for (size_t k = 0; k < level->mainRoad.size() && !drawn; ++k) {
            const engine::GameObject* part = level->mainRoad[k].get();
            drawn =
                part && part->activeInHierarchy() && RoadPieceRange(data, k).Holds(static_cast<int>(i), n);
        }
        for (const Racing::Lane* lane :
             {&data.checkpointsLeftSmooth, &data.checkpointsCenterSmooth, &data.checkpointsRightSmooth}) {
            const glm::vec4 clip = vp * glm::vec4((*lane)[i].position, 1);
            // The view test is done in clip space before any division by w, and w <= 0 drops
            // points behind the camera. There is no far-plane test, so distant points still count.
            if (clip.w <= 0 || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w || clip.z < -clip.w)
                continue;
            ++inView;
            if (!drawn) ++lost;
        }
    }
    if (lost > 0) ++out.roadLostFrames;
    // The share is taken per frame, not over the race: 9 points lost of 300 in view gives 0.03. A
    // frame with no point in view has no share.
    if (inView > 0) out.worstShare = std::max(out.worstShare, static_cast<double>(lost) / inView);
    if (ground) {
        const float height = ground->transform().position().y;
        const engine::Vec3 eye = camera->transform().position(), at = car->transform().position();
        // The lower of the two heights decides: with the ground at -2, an eye at 20 and a car at
        // -3 count as lost.
        if (std::min(eye.y, at.y) <= height) ++out.carLostFrames;
    }
}

}  // namespace

RoadCoverFigures MeasureRoadCover(engine::World& world, const Content& content, const RoadCoverOptions& o) {
    RoadCoverFigures out;
    RaceOptions race;
    race.autoplay = true;
    out.error = RunProbeRace(world, content, o, race, [&](const Racing::Game* game) {
                    // The limit is checked before the frame is measured, so exactly `frames`
                    // frames are counted if the race lasts that long.
                    if (o.frames > 0 && out.frames >= o.frames) return false;
                    if (game && game->isStarted)
                        Look(*game, world.FindObjectOfType<GroundAroundCamera>(), o, out);
                    return true;
                }).error;
    return out;
}

}  // namespace content::visuals
