#include "content/visuals/road_outline.h"

#include <algorithm>

#include "engine/render/render_queue.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace content::visuals {
namespace {

const engine::Transform* RootOf(const engine::Transform& t) {
    const engine::Transform* at = &t;
    while (at->parent())
        at = at->parent();
    return at;
}

// Whether smooth index i lies on the piece [from, to] of a loop of n points (to == from: the whole loop).
bool Covers(const RoadOutline& piece, int i) {
    const int n = piece.loopLength;
    if (n <= 0) return false;
    const int length = piece.to == piece.from ? n : ((piece.to - piece.from) % n + n) % n;
    return ((i - piece.from) % n + n) % n <= length;
}

// Whether the road goes on past smooth index `end` of `piece` on another enabled piece of its loop: one that
// carries `end` and reaches beyond it (before it when `atStart`, after it otherwise).
bool CarriedOn(const RoadOutline& piece, int end, bool atStart, const std::vector<RoadOutline*>& all,
               const engine::World& world) {
    const engine::Transform* root = RootOf(piece.transform());
    for (const RoadOutline* other : all) {
        if (other == &piece || !engine::EnabledList<RoadOutline>::InWorld(other, world)) continue;
        if (other->loopLength != piece.loopLength || RootOf(other->transform()) != root) continue;
        if (!Covers(*other, end)) continue;
        if (other->to == other->from) return true;  // a whole loop
        if (atStart ? other->from != end : other->to != end) return true;
    }
    return false;
}

engine::Vec3 Moved(const glm::mat4& m, engine::Vec3 p) {
    return engine::Vec3(m * glm::vec4(p, 1.0f));
}

OutlineSection ToWorld(const glm::mat4& m, const OutlineSection& s) {
    return {Moved(m, s.left), Moved(m, s.right), Moved(m, s.top)};
}

}  // namespace

void RoadOutline::SetSections(std::vector<OutlineSection> sections) {
    sections_ = std::move(sections);
    engine::Vec3 low(0), high(0);
    if (!sections_.empty()) low = high = sections_.front().left;
    for (const OutlineSection& s : sections_) {
        for (const engine::Vec3& p : {s.left, s.right, s.top}) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    centre_ = (low + high) * 0.5f;
    radius_ = glm::length(high - low) * 0.5f;
}

void GatherRoadSurface(const engine::World& world, engine::Vec3 near, float reach, RoadSurface& out) {
    out.exits.clear();
    out.spans.clear();
    const auto& all = engine::EnabledList<RoadOutline>::All();
    for (const RoadOutline* piece : all) {
        const auto& sections = piece->sections();
        if (!engine::EnabledList<RoadOutline>::InWorld(piece, world) || sections.size() < 2) continue;
        const glm::mat4 m = engine::LocalToWorld(piece->transform());
        // Scale can only grow the sphere by the largest axis' stretch.
        const float stretch = std::max(
            {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
        const engine::Vec3 centre = Moved(m, piece->centre());
        const float flat = glm::length(glm::vec2(centre.x - near.x, centre.z - near.z));
        if (flat - piece->radius() * stretch > reach) continue;
        const bool wholeLoop = piece->to == piece->from;
        OutlineSection last = ToWorld(m, sections.front());
        if (!wholeLoop && !CarriedOn(*piece, piece->from, /*atStart=*/true, all, world))
            out.exits.push_back({last.left, last.right});
        for (size_t k = 1; k < sections.size(); ++k) {
            const OutlineSection s = ToWorld(m, sections[k]);
            out.exits.push_back({last.left, s.left});
            out.exits.push_back({last.right, s.right});
            out.spans.push_back({last, s});
            last = s;
        }
        if (!wholeLoop && !CarriedOn(*piece, piece->to, /*atStart=*/false, all, world))
            out.exits.push_back({last.left, last.right});
    }
}

}  // namespace content::visuals
