#include "racing/camera/readability.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace Racing::Camera {

namespace {
// A road sample this far across the screen from the object (in normalised units, 2 = the width) is beside
// it, not in front of it.
constexpr float kBesideObject = 0.35f;
}  // namespace

CarFraming FrameCar(const glm::mat4& viewProjection, engine::Vec3 carCentre, engine::Vec3 laneEdgeA,
                    engine::Vec3 laneEdgeB) {
    CarFraming f;
    const glm::vec4 c = viewProjection * glm::vec4(carCentre, 1.0f);
    if (c.w <= 0) return f;
    f.edge = (1 - std::fabs(c.x / c.w)) * 0.5f;
    f.laneOnScreen = true;
    for (const engine::Vec3& p : {laneEdgeA, laneEdgeB}) {
        const glm::vec4 e = viewProjection * glm::vec4(p, 1.0f);
        if (e.w <= 0 || std::fabs(e.x / e.w) > 1 || std::fabs(e.y / e.w) > 1) f.laneOnScreen = false;
    }
    return f;
}

float HorizonHeight(const engine::RenderView& view) {
    // A ray through screen point (x, y) runs along right x tanX + up y tanY + forward in the camera's axes;
    // it is level where its world height is 0, a line across the screen that is lowest at one side.
    const glm::mat4 toWorld = glm::inverse(view.worldToView);
    const float right = toWorld[0][1], up = toWorld[1][1], forward = toWorld[2][1];
    const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f), tanX = tanY * view.aspect;
    if (up <= 0) return -1e9f;
    return -(forward + std::fabs(right) * tanX) / (up * tanY);
}

float SkyLine(const engine::RenderView& view, float groundHeight) {
    const glm::mat4 toWorld = glm::inverse(view.worldToView);
    const engine::Vec3 right(toWorld[0]), up(toWorld[1]), forward(toWorld[2]);
    const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f), tanX = tanY * view.aspect;
    const float below = view.position.y - groundHeight;
    constexpr int kSteps = 128;
    float lowest = 1 + 2.0f / kSteps;
    for (const float x : {-1.0f, 0.0f, 1.0f}) {
        for (int i = 0; i <= kSteps; ++i) {
            const float y = -1 + 2.0f * static_cast<float>(i) / kSteps;
            // Along this line of sight the depth grows by 1 a unit of `forward`, so the depth at which it
            // meets the ground is the drop to it over the fall per unit.
            const float fall = -(right * (x * tanX) + up * (y * tanY) + forward).y;
            if (fall <= 0 || below <= 0 || below / fall > view.farClip) {
                lowest = std::min(lowest, y);
                break;
            }
        }
    }
    return lowest;
}

engine::RenderView RaceCameraView(float aspect) {
    return engine::MakeRenderView(engine::Camera::main(), aspect);
}

namespace {
// See, or with `onlyReadable` as soon as the box alone shows the object cannot be readable (off the view, or
// too short even with no road in front of it), without walking the road: its pixels are then 0.
Sight Look(const glm::mat4& viewProjection, const engine::GameObject& object, const Lane& lane, int from,
           int index, bool onlyReadable) {
    Sight sight;
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh || lane.empty()) return sight;
    const engine::Bounds b = renderer->mesh->bounds();
    const glm::mat4 m = viewProjection * engine::LocalToWorld(object.transform());
    float top = -1e9f, bottom = 1e9f;
    for (int k = 0; k < 8; ++k) {
        const glm::vec4 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                               (k & 4) ? b.max.z : b.min.z, 1.0f);
        const glm::vec4 c = m * corner;
        if (c.w <= 0) return sight;  // partly behind the camera: not a view of it
        top = std::max(top, c.y / c.w);
        bottom = std::min(bottom, c.y / c.w);
    }
    const glm::vec4 centre = m * glm::vec4(b.centre(), 1.0f);
    const float cx = centre.x / centre.w, cy = centre.y / centre.w;
    sight.inView = std::fabs(cx) <= 1 && std::fabs(cy) <= 1;
    // The road in front can only take height away: top - bottom bounds the pixels from above.
    if (onlyReadable &&
        (!sight.inView || std::max(0.0f, top - bottom) * kReferenceHeight * 0.5f < kReadablePixels))
        return sight;

    // The road's silhouette in front of the object: the highest point on screen of the lane between.
    float crest = -1e9f;
    const int n = static_cast<int>(lane.size());
    const int count = ((index - from) % n + n) % n;
    for (int s = 0; s < count; ++s) {
        const engine::Vec3& p = lane[static_cast<size_t>((from + s) % n)].position;
        const glm::vec4 c = viewProjection * glm::vec4(p, 1.0f);
        if (c.w <= 0 || std::fabs(c.x / c.w - cx) > kBesideObject) continue;
        crest = std::max(crest, c.y / c.w);
    }
    sight.pixels = std::max(0.0f, top - std::max(bottom, crest)) * kReferenceHeight * 0.5f;
    return sight;
}
}  // namespace

Sight See(const glm::mat4& viewProjection, const engine::GameObject& object, const Lane& lane, int from,
          int index) {
    return Look(viewProjection, object, lane, from, index, false);
}

bool Readable(const glm::mat4& viewProjection, const engine::GameObject& object, const Lane& lane, int from,
              int index) {
    return Look(viewProjection, object, lane, from, index, true).readable();
}

}  // namespace Racing::Camera
