// The ground's holes: how far the road hides the ground in each direction, and which ends of the road drawn
// a line of sight can leave over. (That the holes never show is checked on real frames in the window tests.)
#include <gtest/gtest.h>

#include <cmath>

#include "content/visuals/ground.h"
#include "content/visuals/road_outline.h"
#include "support/world_fixture.h"

namespace {
using content::visuals::kGroundSectors;
using content::visuals::OutlineSection;
using content::visuals::RoadOutline;
using content::visuals::RoadSurface;
using engine::Vec3;

constexpr float kGround = -45;

// A straight flat road along +z at height 0, verge edge to verge edge 2 * halfWidth wide, one section every
// 10 units from z = z0 to z1.
std::vector<OutlineSection> Straight(float z0, float z1, float halfWidth = 30, float edgeHeight = -3) {
    std::vector<OutlineSection> sections;
    for (float z = z0; z <= z1 + 1e-3f; z += 10)
        sections.push_back({{-halfWidth, edgeHeight, z}, {halfWidth, edgeHeight, z}, {0, 0, z}});
    return sections;
}

RoadSurface Surface(const std::vector<OutlineSection>& sections) {
    RoadSurface road;
    for (size_t k = 1; k < sections.size(); ++k) {
        road.spans.push_back({sections[k - 1], sections[k]});
        road.exits.push_back({sections[k - 1].left, sections[k].left});
        road.exits.push_back({sections[k - 1].right, sections[k].right});
    }
    return road;
}

int SectorAt(float headingDegrees) {
    return static_cast<int>(headingDegrees / 360 * kGroundSectors) % kGroundSectors;
}

TEST(HiddenGround, TheRoadHidesTheGroundFartherAheadThanBesideTheCamera) {
    const RoadSurface road = Surface(Straight(-100, 1000));
    const Vec3 camera(0, 5, 0), ahead(0, 0, 1);
    const auto radii = content::visuals::HiddenGroundRadii(camera, ahead, kGround, road);
    // Straight out to the side, a line of sight over the verge edge (30 off, 8 below) meets the ground (50
    // below) 30 * 50 / 8 = 187.5 off; every hole stays within that, and is not much smaller.
    const float side = 30.0f * 50 / 8;
    const float right = radii[static_cast<size_t>(SectorAt(60))];
    EXPECT_LE(right, side);
    EXPECT_GT(right, 0.9f * side);
    // Ahead the edges are farther, so more is hidden (in the sector from dead ahead to 30 degrees right, up
    // to where its right-hand side crosses the edge, 60 off); behind the camera nothing on screen bounds it.
    EXPECT_GT(radii[static_cast<size_t>(SectorAt(5))], 1.5f * side);
    EXPECT_TRUE(std::isinf(radii[static_cast<size_t>(SectorAt(180))]));
}

TEST(HiddenGround, NoHoleUnlessTheCameraIsAboveTheRoad) {
    const RoadSurface road = Surface(Straight(-100, 1000));
    struct Case {
        const char* what;
        Vec3 camera;
    } cases[] = {
        {"beside the road", {40, 5, 0}},
        {"below the road", {0, -1, 0}},
        {"past the end of the road", {0, 5, 1010}},
    };
    for (const Case& c : cases) {
        const auto radii = content::visuals::HiddenGroundRadii(c.camera, {0, 0, 1}, kGround, road);
        for (float r : radii)
            EXPECT_EQ(r, 0) << c.what;
    }
}

TEST(HiddenGround, AnEdgeAboveTheCameraBoundsNothing) {
    // The verge edges rise above the camera: no line of sight down can leave over them.
    const RoadSurface road = Surface(Straight(-100, 1000, 30, 10));
    const auto radii = content::visuals::HiddenGroundRadii({0, 5, 0}, {0, 0, 1}, kGround, road);
    for (float r : radii)
        EXPECT_TRUE(std::isinf(r));
}

class RoadSurfaceTest : public testing_support::WorldTest {
  protected:
    // A piece of a 100-point loop over the smooth indices [from, to], its sections at z = 10 * index.
    RoadOutline& Piece(engine::GameObject& root, int from, int to) {
        engine::GameObject& o = world().CreateObject("Verges");
        o.transform().SetParent(&root.transform(), false);
        auto& outline = o.AddComponent<RoadOutline>();
        outline.from = from;
        outline.to = to;
        outline.loopLength = 100;
        outline.SetSections(Straight(10.0f * static_cast<float>(from), 10.0f * static_cast<float>(to)));
        return outline;
    }
    static int Caps(const RoadSurface& road) {
        int caps = 0;
        for (const auto& e : road.exits)
            caps += e.a.z == e.b.z;  // across the road, not along an edge
        return caps;
    }
};

TEST_F(RoadSurfaceTest, TheRoadDrawnEndsOnlyWhereNoEnabledPieceCarriesItOn) {
    engine::GameObject& level = world().CreateObject("Level");
    Piece(level, 0, 10);
    RoadOutline& middle = Piece(level, 10, 20);
    Piece(level, 15, 30);  // overlaps the one before, as the first piece of a road part does
    RoadSurface road;
    content::visuals::GatherRoadSurface(world(), {0, 0, 0}, 1e6f, road);
    EXPECT_EQ(Caps(road), 2);  // the two ends of the whole stretch
    EXPECT_EQ(road.spans.size(), 10u + 10u + 15u);

    // A gap in the middle: each side of it ends there too. The overlapping piece still carries past 20.
    middle.gameObject().SetActive(false);
    content::visuals::GatherRoadSurface(world(), {0, 0, 0}, 1e6f, road);
    EXPECT_EQ(Caps(road), 4);

    // What lies out of reach is left out.
    content::visuals::GatherRoadSurface(world(), {0, 0, 0}, 50, road);
    EXPECT_EQ(road.spans.size(), 10u);
}

}  // namespace
