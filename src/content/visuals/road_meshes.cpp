#include "content/visuals/road_meshes.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/render/mesh_builders.h"

namespace content::visuals {
namespace {

using engine::Vec3;
using engine::meshes::RibbonSection;

struct Frame {
    Vec3 centre, normal;
    Vec3 toRight;  // unit, across the road toward the driver's right (toward lane 0)
    Vec3 lane0, lane2;
    Vec3 leftEdge, rightEdge;
};

Frame FrameAt(const Racing::LevelData& d, int i) {
    const auto n = static_cast<int>(d.checkpointsCenterSmooth.size());
    const auto at = static_cast<size_t>(((i % n) + n) % n);
    Frame f;
    f.centre = d.checkpointsCenterSmooth[at].position;
    f.normal = engine::Normalized(d.checkpointsCenterSmooth[at].normal);
    if (f.normal == Vec3(0)) f.normal = engine::kUp;
    f.lane0 = d.checkpointsLeftSmooth[at].position;
    f.lane2 = d.checkpointsRightSmooth[at].position;
    f.toRight = engine::Normalized(f.lane0 - f.lane2);
    if (f.toRight == Vec3(0)) {
        // Lanes on top of each other: take the square to the way the road runs.
        const Vec3 ahead =
            d.checkpointsCenterSmooth[static_cast<size_t>((at + 1) % static_cast<size_t>(n))].position -
            f.centre;
        f.toRight = engine::Normalized(glm::cross(f.normal, ahead));
    }
    const float half = 0.5f * d.laneWidth;
    f.rightEdge = f.lane0 + f.toRight * half;
    f.leftEdge = f.lane2 - f.toRight * half;
    return f;
}

// A flat quad from section a to section b, coloured, appended to `into`: the very vertices and triangles of
// the two sections' ribbon appended with AppendMesh, made in place (a road has thousands of these quads,
// and a ribbon of its own for each cost four allocations).
void AddQuad(engine::Mesh& into, const RibbonSection& a, const RibbonSection& b, const engine::Rgba& colour) {
    const auto base = static_cast<uint32_t>(into.positions.size());
    if (into.colours.size() < into.positions.size())
        into.colours.resize(into.positions.size(), engine::Rgba{});
    Vec3 ribbonNormal[2];
    int k = 0;
    for (const RibbonSection* section : {&a, &b}) {
        ribbonNormal[k] = engine::Normalized(section->normal);      // the ribbon's normal
        const Vec3 normal = engine::Normalized(ribbonNormal[k++]);  // and AppendMesh's, normalised again
        for (const Vec3& p : {section->left, section->right}) {
            into.positions.push_back(p);
            into.normals.push_back(normal);
            into.colours.push_back(colour);
        }
    }
    // The ribbon's two triangles (l0 r0 r1, l0 r1 l1), each turned to face the way its normals do.
    const Vec3 facing = ribbonNormal[0] + ribbonNormal[1];
    const Vec3 corners[4] = {a.left, a.right, b.left, b.right};
    for (const auto& [p, q, r] : {std::array<uint32_t, 3>{0, 1, 3}, std::array<uint32_t, 3>{0, 3, 2}}) {
        uint32_t second = q, third = r;
        if (glm::dot(glm::cross(corners[q] - corners[p], corners[r] - corners[p]), facing) < 0)
            std::swap(second, third);
        into.indices.insert(into.indices.end(), {base + p, base + second, base + third});
    }
}

}  // namespace

std::pair<Vec3, Vec3> RoadEdges(const Racing::LevelData& data, int i) {
    const Frame f = FrameAt(data, i);
    return {f.leftEdge, f.rightEdge};
}

RoadPieceMeshes BuildRoadPiece(const Racing::LevelData& d, int begin, int end, const RoadLook& look) {
    RoadPieceMeshes out;
    const auto n = static_cast<int>(d.checkpointsCenterSmooth.size());
    if (n < 2 || d.checkpointsLeftSmooth.size() != d.checkpointsCenterSmooth.size() ||
        d.checkpointsRightSmooth.size() != d.checkpointsCenterSmooth.size())
        return out;
    begin = ((begin % n) + n) % n;
    end = ((end % n) + n) % n;
    const int spans = end > begin ? end - begin : end - begin + n;

    std::vector<Frame> frames;
    frames.reserve(static_cast<size_t>(spans) + 1);
    for (int k = 0; k <= spans; ++k)
        frames.push_back(FrameAt(d, begin + k));

    std::vector<RibbonSection> asphalt, vergeLeft, vergeRight;
    const int vergeStep = std::max(1, look.vergeStep);
    for (int k = 0; k <= spans; ++k) {
        const Frame& f = frames[static_cast<size_t>(k)];
        asphalt.push_back({f.leftEdge, f.rightEdge, f.normal});
        if (k % vergeStep != 0 && k != spans) continue;
        // The verge starts under the kerb, at the road's edge: its sections are coarser than the kerb's, and
        // on a bend its straight inner edge would otherwise leave a sliver open beside the kerb. It starts a
        // hair below the road, so that the kerb wins where the two overlap.
        const Vec3 kerbLeft = f.leftEdge - f.toRight * look.kerbWidth;
        const Vec3 kerbRight = f.rightEdge + f.toRight * look.kerbWidth;
        const Vec3 drop = f.normal * look.vergeDrop;
        const Vec3 outerLeft = kerbLeft - f.toRight * look.vergeWidth - drop;
        const Vec3 outerRight = kerbRight + f.toRight * look.vergeWidth - drop;
        const Vec3 below = f.normal * look.markingLift;
        vergeLeft.push_back({outerLeft, f.leftEdge - below, f.normal});
        vergeRight.push_back({f.rightEdge - below, outerRight, f.normal});
        Vec3 top = f.leftEdge;
        for (const Vec3& p : {f.rightEdge, f.centre})
            if (p.y > top.y) top = p;
        out.outline.push_back({outerLeft, outerRight, top});
    }
    out.asphalt = engine::meshes::Ribbon(asphalt);
    out.verges = engine::meshes::Ribbon(vergeLeft);
    engine::AppendMesh(out.verges, engine::meshes::Ribbon(vergeRight));

    // Each quad is 4 vertices and 6 indices: two dashes on every other span, two kerb stripes on each.
    auto reserve = [](engine::Mesh& m, size_t quads) {
        m.positions.reserve(4 * quads);
        m.normals.reserve(4 * quads);
        m.colours.reserve(4 * quads);
        m.indices.reserve(6 * quads);
    };
    reserve(out.markings, static_cast<size_t>(spans + 1) / 2 * 2);
    reserve(out.kerbs, static_cast<size_t>(spans) * 2);
    const engine::Rgba white{1, 1, 1, 1};
    const float w = look.markingWidth * 0.5f;
    for (int k = 0; k < spans; ++k) {
        const Frame& a = frames[static_cast<size_t>(k)];
        const Frame& b = frames[static_cast<size_t>(k) + 1];
        const int index = (begin + k) % n;
        // Dashes: every other span, counted from the start of the loop so that pieces continue the pattern.
        if (index % 2 == 0) {
            for (float t : {0.5f, -0.5f}) {
                // Halfway between the centre lane and lane 0 (t = 0.5) or lane 2 (t = -0.5).
                const Vec3 pa = a.centre + (t > 0 ? a.lane0 - a.centre : a.lane2 - a.centre) * 0.5f +
                                a.normal * look.markingLift;
                const Vec3 pb = b.centre + (t > 0 ? b.lane0 - b.centre : b.lane2 - b.centre) * 0.5f +
                                b.normal * look.markingLift;
                AddQuad(out.markings, {pa - a.toRight * w, pa + a.toRight * w, a.normal},
                        {pb - b.toRight * w, pb + b.toRight * w, b.normal}, white);
            }
        }
        const engine::Rgba& stripe = index % 2 == 0 ? look.kerbRed : look.kerbWhite;
        // Kerbs lie on the road and share the asphalt's edge, corner for corner, so nothing shows between.
        AddQuad(out.kerbs, {a.leftEdge - a.toRight * look.kerbWidth, a.leftEdge, a.normal},
                {b.leftEdge - b.toRight * look.kerbWidth, b.leftEdge, b.normal}, stripe);
        AddQuad(out.kerbs, {a.rightEdge, a.rightEdge + a.toRight * look.kerbWidth, a.normal},
                {b.rightEdge, b.rightEdge + b.toRight * look.kerbWidth, b.normal}, stripe);
    }
    return out;
}

}  // namespace content::visuals
