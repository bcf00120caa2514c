#pragma once
// The outline of a drawn road piece seen from above, kept on the piece's "Verges" object: where a line of
// sight can leave the road's surface (the ground uses it, see ground.h). Enabled outlines are listed, so a
// frame finds them without searching the world.
#include <vector>

#include "content/visuals/road_meshes.h"
#include "engine/render/enabled_list.h"
#include "engine/scene/component.h"

namespace content::visuals {

class RoadOutline : public engine::ComponentOf<RoadOutline> {
  public:
    // The smooth indices of the piece's first and last sections, on a loop of `loopLength` points.
    int from = 0, to = 0, loopLength = 0;

    // In the object's own space, along the road.
    void SetSections(std::vector<OutlineSection> sections);
    const std::vector<OutlineSection>& sections() const { return sections_; }
    // A sphere round every section, in the object's own space.
    engine::Vec3 centre() const { return centre_; }
    float radius() const { return radius_; }

    void OnEnable() override { engine::EnabledList<RoadOutline>::Add(this); }
    void OnDisable() override { engine::EnabledList<RoadOutline>::Remove(this); }

  private:
    friend class engine::EnabledList<RoadOutline>;
    engine::ListSlot listSlot_;
    std::vector<OutlineSection> sections_;
    engine::Vec3 centre_{0};
    float radius_ = 0;
};

// A stretch of outline in world space over which a line of sight may leave the road.
struct SightExit {
    engine::Vec3 a{0}, b{0};
};

// The road drawn now in one world, in world space.
struct RoadSurface {
    // Every verge edge of every enabled piece, and the ends of the road drawn: a piece's end that no other
    // enabled piece of the same loop carries on from.
    std::vector<SightExit> exits;
    // Consecutive outline sections: the road's surface between them, for finding what lies under a point.
    struct Span {
        OutlineSection a, b;
    };
    std::vector<Span> spans;
};

// Fills `out` (cleared first, its storage kept) from the enabled outlines of `world` that come within `reach`
// of `near`; the rest are left out.
void GatherRoadSurface(const engine::World& world, engine::Vec3 near, float reach, RoadSurface& out);

}  // namespace content::visuals
