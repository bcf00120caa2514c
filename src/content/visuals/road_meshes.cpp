#include "content/visuals/road_meshes.h"

#include <algorithm>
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

// A flat quad from section a to section b, coloured, appended to `into`.
void AddQuad(engine::Mesh& into, const RibbonSection& a, const RibbonSection& b, const engine::Rgba& colour) {
    const RibbonSection pair[2] = {a, b};
    engine::AppendMesh(into, engine::meshes::Ribbon(pair), glm::mat4(1.0f), &colour);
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
