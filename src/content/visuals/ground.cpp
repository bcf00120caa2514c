/*
 * Works out how much ground the road hides from the camera and swaps in ground meshes with
 * matching holes. MakeGroundAroundCamera prepares, for each sector, one mesh per hole size and one
 * child to draw it. Before each drawn frame GroundPlacer calls Place, which gathers the road's
 * outline, turns it into a hidden radius per sector and picks the largest prepared hole that fits.
 * Errors are kept on the side of drawing too much ground, since a hole that is too large would
 * show.
 */
#include "content/visuals/ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace content::visuals {
namespace {

using engine::Vec3;

// How far above the road's highest point the camera must be to count as above it.
constexpr float kClearance = 0.1f;
// Taken off every flat distance to the outline and off the radius found, against rounding.
constexpr float kSlack = 0.25f;
// Shrinks a radius by 3% before kSlack comes off: 100 becomes 97 - 0.25 = 96.75.
constexpr float kSafety = 0.97f;
constexpr float kOuterRadius = 6000;
constexpr float kPi = 3.14159265f;
constexpr float kSectorAngle = 2 * kPi / kGroundSectors;

// Clockwise from +z seen from above, 0 to a whole turn.
float Heading(Vec3 d) {
    // x goes first, against the usual order, so that +z is heading 0 and +x a quarter turn.
    const float a = std::atan2(d.x, d.z);
    return a < 0 ? a + 2 * kPi : a;
}

// Takes headings outside one turn as well: 370 degrees wraps to 10 and falls in sector 0. The min
// keeps a value rounded up to a whole turn in the last sector.
int SectorOf(float heading) {
    const float turn = heading / (2 * kPi);
    const float wrapped = turn - std::floor(turn);
    return std::min(kGroundSectors - 1, static_cast<int>(wrapped * kGroundSectors));
}

// Twice the signed area of the triangle o, a, b on the xz plane; the sign tells on which side of
// the line from o to a the point b lies.
float Cross2(Vec3 o, Vec3 a, Vec3 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Whether p lies on triangle abc seen from above (either winding).
bool OnTriangleFlat(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // The point is outside when it has edges on both sides of it. A zero, for a point on an edge,
    // counts as inside, so no gap opens between neighbouring triangles.
    const float d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
    const bool someNegative = std::min({d1, d2, d3}) < 0;
    const bool somePositive = std::max({d1, d2, d3}) > 0;
    return !(someNegative && somePositive);
}

float FlatDistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float length2 = abx * abx + abz * abz;
    // A segment of no length is treated as the point a, which avoids dividing by zero.
    float t = length2 > 0 ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + abx * t - p.x, dz = a.z + abz * t - p.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Each span is tested as two triangles. The search goes on past a span that lies over the camera,
// because the camera may still be above another one, as where the road crosses itself.
bool AboveRoad(Vec3 camera, const RoadSurface& road) {
    for (const RoadSurface::Span& s : road.spans) {
        const bool under = OnTriangleFlat(camera, s.a.left, s.a.right, s.b.right) ||
                           OnTriangleFlat(camera, s.a.left, s.b.right, s.b.left);
        if (under && camera.y > std::max(s.a.top.y, s.b.top.y) + kClearance) return true;
    }
    return false;
}

}  // namespace

// Starts with no bound and lets each outline segment lower the radius of the sectors it spans.
std::array<float, kGroundSectors> HiddenGroundRadii(Vec3 camera, Vec3 forward, float groundHeight,
                                                    const RoadSurface& road) {
    std::array<float, kGroundSectors> radii{};
    if (camera.y <= groundHeight || !AboveRoad(camera, road)) return radii;
    radii.fill(std::numeric_limits<float>::infinity());
    for (const SightExit& e : road.exits) {
        // Behind the camera: no line of sight that reaches the screen leaves over it.
        if (glm::dot(e.a - camera, forward) <= 0 && glm::dot(e.b - camera, forward) <= 0) continue;
        // The lower end gives the shorter reach, so using it for the whole segment can only make
        // the hole smaller.
        const float low = std::min(e.a.y, e.b.y);
        if (low >= camera.y) continue;  // a line of sight going down cannot pass over it
        const float flat = FlatDistanceToSegment(camera, e.a, e.b) - kSlack;
        // The camera is practically over the outline, so it may see straight down past the edge in
        // some direction; no sector gets a hole.
        if (flat <= 0) {
            radii.fill(0);
            return radii;
        }
        // With the camera at height 4, the ground at -16 and an edge at height 0 that is 20 away
        // after the slack, the reach is 20 * 20 / 4 = 100.
        const float reach = flat * (camera.y - groundHeight) / (camera.y - low);
        // The headings the segment spans seen from above the camera: under half a turn, as the camera's
        // foot is not on it.
        const float a = Heading(e.a - camera), b = Heading(e.b - camera);
        // Takes the short way round: from 350 to 10 degrees the difference of -340 becomes 20, and
        // sectors 11 and 0 are bounded.
        float span = b - a;
        if (span > kPi) span -= 2 * kPi;
        if (span < -kPi) span += 2 * kPi;
        const float from = span >= 0 ? a : a + span;
        const int first = SectorOf(from), last = SectorOf(from + std::abs(span));
        // Includes the last sector and wraps from 11 to 0, so a segment within one sector still
        // bounds that one.
        for (int k = first;; k = (k + 1) % kGroundSectors) {
            radii[static_cast<size_t>(k)] = std::min(radii[static_cast<size_t>(k)], reach);
            if (k == last) break;
        }
    }
    // Infinite sectors are left so, which lets Place choose the largest hole there.
    for (float& r : radii)
        if (!std::isinf(r)) r = std::max(0.0f, r * kSafety - kSlack);
    return radii;
}

// Stops below nine tenths of the fog's end, so the ring inside the fog keeps some width: for 750
// the radii run 30, 34.5, 39.675 and on to less than 675. The leading 0 means the list is never
// empty.
std::vector<float> GroundHoleRadii(float fogEnd) {
    std::vector<float> holes{0};
    for (float r = 30; r < fogEnd * 0.9f; r *= 1.15f)
        holes.push_back(r);
    return holes;
}

engine::Mesh GroundSector(int k, float hole, float fogEnd, float outer, bool filled) {
    engine::Mesh mesh;
    // Each radius is raised to at least the one before, so a ring can be empty but never turned
    // inside out.
    const float radii[] = {std::max(hole, 0.0f), std::max(fogEnd, hole), std::max(outer, fogEnd)};
    const float a0 = kSectorAngle * static_cast<float>(k), a1 = a0 + kSectorAngle;
    const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    if (filled && radii[0] > 0) {
        const engine::meshes::RibbonSection sides[2] = {{Vec3(0), d0 * radii[0], engine::kUp},
                                                        {Vec3(0), d1 * radii[0], engine::kUp}};
        engine::AppendMesh(mesh, engine::meshes::Ribbon(sides));
    }
    for (int ring = 0; ring < 2; ++ring) {
        if (radii[ring + 1] <= radii[ring]) continue;
        const engine::meshes::RibbonSection sides[2] = {
            {d0 * radii[ring], d0 * radii[ring + 1], engine::kUp},
            {d1 * radii[ring], d1 * radii[ring + 1], engine::kUp}};
        engine::AppendMesh(mesh, engine::meshes::Ribbon(sides));
    }
    // The fog thickens across the inner quad, so its colour must be blended across each triangle.
    mesh.curved = true;
    return mesh;
}

// Gives 0 for a sector out of range or a level beyond the list.
float GroundAroundCamera::holeRadius(int k) const {
    if (k < 0 || k >= kGroundSectors) return 0;
    const size_t level = level_[static_cast<size_t>(k)];
    return level < holes.size() ? holes[level] : 0;
}

void GroundAroundCamera::OnEnable() {
    engine::EnabledList<GroundAroundCamera>::Add(this);
    gameObject().world().GetSystem<GroundPlacer>(engine::Phase::BeforeDraw);
}

void GroundAroundCamera::OnDisable() {
    engine::EnabledList<GroundAroundCamera>::Remove(this);
}

void GroundAroundCamera::Place() {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera the ground stays where it was. The test for empty holes also guards
    // holes.back() below.
    if (!camera || holes.empty()) return;
    const engine::Transform& view = camera->transform();
    const Vec3 eye = view.position();
    const float height = transform().position().y;
    // Outline farther off than the largest hole cannot bound it: a line of sight over it meets the ground
    // farther off still.
    GatherRoadSurface(gameObject().world(), eye, holes.back(), road_);
    const std::array<float, kGroundSectors> hidden = HiddenGroundRadii(eye, view.forward(), height, road_);
    // Built once, from the holes and fogEnd of that moment; later changes to either do not reach
    // these meshes.
    if (fillHoles && filled_.empty()) {
        for (int k = 0; k < kGroundSectors; ++k) {
            filled_.emplace_back();
            for (float hole : holes)
                filled_.back().push_back(
                    engine::meshes::Share(GroundSector(k, hole, fogEnd, kOuterRadius, true)));
        }
    }
    const auto& drawn = fillHoles ? filled_ : meshes;
    // Only the position follows the camera. Turning the ground with it would break the match
    // between child k and the fixed headings of hidden[k].
    transform().SetPosition({eye.x, height, eye.z});
    const int sectors = std::min(kGroundSectors, transform().childCount());
    for (int k = 0; k < sectors; ++k) {
        const auto at = static_cast<size_t>(k);
        if (at >= drawn.size() || drawn[at].empty()) continue;
        size_t& level = level_[at];
        level = 0;
        // Depends on the holes being sorted: with 0, 30, 34.5, 39.675 and a hidden radius of 36 it
        // stops at level 2.
        while (level + 1 < std::min(holes.size(), drawn[at].size()) && holes[level + 1] <= hidden[at])
            ++level;
        auto* renderer = transform().GetChild(k)->gameObject().GetComponent<engine::MeshRenderer>();
        if (renderer && renderer->mesh != drawn[at][level]) renderer->mesh = drawn[at][level];
    }
}

void GroundPlacer::RunPhase(engine::Phase phase) {
    // Nothing to place for a run that draws nothing (the headless backend).
    if (phase != engine::Phase::BeforeDraw || !world_.HasSystemIn(engine::Phase::Draw)) return;
    // The list can hold grounds of other worlds, which their own placers handle.
    for (GroundAroundCamera* ground : engine::EnabledList<GroundAroundCamera>::All())
        if (engine::EnabledList<GroundAroundCamera>::InWorld(ground, world_)) ground->Place();
}

void MakeGroundAroundCamera(engine::GameObject& ground, const engine::MaterialPtr& material, float fogEnd) {
    auto& placer = ground.AddComponent<GroundAroundCamera>();
    placer.holes = GroundHoleRadii(fogEnd);
    placer.fogEnd = fogEnd;
    engine::World& world = ground.world();
    // Place finds sector k as child k, so the children are made in this order and the ground
    // should have none beforehand.
    for (int k = 0; k < kGroundSectors; ++k) {
        std::vector<engine::MeshPtr> levels;
        for (float hole : placer.holes)
            levels.push_back(engine::meshes::Share(GroundSector(k, hole, fogEnd, kOuterRadius)));
        engine::GameObject& sector = world.CreateObject("GroundSector", ground.scene());
        sector.transform().SetParent(&ground.transform(), false);
        // Starts with the mesh without a hole, and reads it before the list is moved away below.
        sector.AddComponent<engine::MeshRenderer>(levels.front(), material);
        placer.meshes.push_back(std::move(levels));
    }
}

}  // namespace content::visuals
