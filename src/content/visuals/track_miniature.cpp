/*
 * Builds one mesh of a track's loop, scaled to table-top size. The smooth centre lane is measured
 * for its bounds, sampled into evenly spread cross-sections, and each section then feeds five
 * ribbons: asphalt, two kerbs and two walls. Every part is appended with its own vertex tint, so a
 * single material can draw the whole model.
 */
#include "content/visuals/track_miniature.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builders.h"
#include "racing/track/level_data.h"

namespace content::visuals {

using engine::Vec3;

namespace {
const engine::Rgba kKerb{0.95f, 0.95f, 0.92f, 1};
const engine::Rgba kStartLine{0.1f, 0.1f, 0.1f, 1};

engine::Rgba Scaled(engine::Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1};
}

void Append(engine::Mesh& into, const engine::Mesh& part, engine::Rgba tint,
            const glm::mat4& transform = glm::mat4(1.0f)) {
    engine::AppendMesh(into, part, transform, &tint);
}

// A cross-section of the model's road: its middle, the driver's right and the surface's up.
struct Section {
    Vec3 centre, right, up;
};
}  // namespace

engine::Mesh BuildTrackMiniature(const Racing::LevelData& data, const TrackLook& look,
                                 const MiniatureLook& m) {
    engine::Mesh mesh;
    const Racing::Lane& centre = data.checkpointsCenterSmooth;
    const Racing::Lane& rightLane = data.checkpointsLeftSmooth;  // lane 0 lies on the driver's right
    const size_t n = centre.size();
    if (n < 3 || rightLane.size() != n) return mesh;

    Vec3 lo(engine::kMaxFloat), hi(-engine::kMaxFloat);
    for (const Racing::Checkpoint& c : centre) {
        lo = glm::min(lo, c.position);
        hi = glm::max(hi, c.position);
    }
    // The small floor keeps the division below finite when every point lies on one spot in the
    // plan.
    const float extent = std::max({hi.x - lo.x, hi.z - lo.z, 1e-3f});
    const float scale = m.size / extent;
    const Vec3 middle((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f);
    // Centres the plan on the origin and puts the lowest centre point at `lift`. With the
    // defaults, a loop 400 units long gets scale 0.02, so a point 10 units above the lowest lands
    // at 0.12 + 10 * 0.02 * 2.5 = 0.62.
    auto place = [&](Vec3 p) {
        const Vec3 d = p - middle;
        return Vec3(d.x * scale, m.lift + d.y * scale * m.heightScale, d.z * scale);
    };

    const size_t count = std::min(n, static_cast<size_t>(std::max(3, m.maxSections)));
    std::vector<Section> sections;
    sections.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        // Spreads the samples over the whole loop in integer steps: with n = 1000 and count = 160,
        // k = 1 takes point 6 and k = 159 takes point 993. As count never exceeds n, no point is
        // taken twice and i stays below n.
        const size_t i = k * n / count;
        const Vec3 c = centre[i].position;
        Vec3 side = rightLane[i].position - c;
        // Flattened so that the model's road keeps its full width seen from above on a banked
        // stretch; the bank shows only in the normal.
        side.y = 0;
        sections.push_back({place(c), engine::Normalized(side), engine::Normalized(centre[i].normal)});
    }

    // Across the road: kerb, asphalt, kerb; then a wall down to the disc on each side.
    const float half = m.roadWidth * 0.5f, asphaltHalf = half * 0.72f;
    std::vector<engine::meshes::RibbonSection> asphalt, rightKerb, leftKerb, rightWall, leftWall;
    for (const Section& s : sections) {
        const Vec3 r = s.centre + half * s.right, ar = s.centre + asphaltHalf * s.right;
        const Vec3 l = s.centre - half * s.right, al = s.centre - asphaltHalf * s.right;
        asphalt.push_back({al, ar, s.up});
        rightKerb.push_back({ar, r, s.up});
        leftKerb.push_back({l, al, s.up});
        // Each wall drops straight from the kerb's outer edge to y = 0, the disc's top, with its
        // normal pointing away from the road so that it faces outward.
        rightWall.push_back({r, {r.x, 0, r.z}, s.right});
        leftWall.push_back({{l.x, 0, l.z}, l, -s.right});
    }
    Append(mesh, engine::meshes::Ribbon(asphalt, true), look.asphalt);
    Append(mesh, engine::meshes::Ribbon(rightKerb, true), kKerb);
    Append(mesh, engine::meshes::Ribbon(leftKerb, true), kKerb);
    const engine::Rgba wall = Scaled(look.asphalt, 0.7f);
    Append(mesh, engine::meshes::Ribbon(rightWall, true), wall);
    Append(mesh, engine::meshes::Ribbon(leftWall, true), wall);

    // The start line across the road at the first point, just over the asphalt.
    const Section& start = sections.front();
    // There are at least three sections here, because n is at least 3 and maxSections is raised to
    // 3, so sections[1] exists.
    const Vec3 heading = engine::Normalized(sections[1].centre - start.centre);
    glm::mat4 at = glm::translate(glm::mat4(1.0f), start.centre + 0.01f * start.up) *
                   glm::mat4_cast(engine::LookRotation(heading, start.up));
    Append(mesh, engine::meshes::Box({m.roadWidth * 0.98f, 0.02f, m.roadWidth * 0.3f}), kStartLine, at);
    return mesh;
}

}  // namespace content::visuals
