// The level's road-part switching: which parts are on as the car reaches raw checkpoints.
#include <gtest/gtest.h>

#include <string>

#include "racing/track/level_info.h"
#include "support/world_fixture.h"

namespace {
using Racing::LevelInfo;

// Each test builds a level through MakeLevel, feeds it raw checkpoint indices through
// CheckDecorSpawn and reads the result as a string from On. The world owns the objects, so the
// returned references hold for the length of the test.
class RoadParts : public testing_support::WorldTest {
  protected:
    // A live level whose raw centre lane has `count` points and one road part per anchor.
    LevelInfo& MakeLevel(int count, std::vector<int> anchors, int lead) {
        auto data = std::make_shared<Racing::LevelData>();
        data->checkpointsCenter.resize(static_cast<size_t>(count));
        data->nearestRoadCheckpoints = anchors;
        data->roadChangeOffsetId = lead;
        engine::GameObject& root = world().CreateObject("Level");
        auto& info = root.AddComponent<LevelInfo>();
        info.SetLaneData(data);
        // The parts go into mainRoad in anchor order, so part k belongs to anchors[k]. The list
        // has to be complete before the frame below, because start-up acts on it.
        for (size_t k = 0; k < anchors.size(); ++k) {
            engine::GameObject& part = world().CreateObject("Part" + std::to_string(k));
            part.transform().SetParent(&root.transform(), false);
            info.mainRoad.push_back(part.ref());
        }
        Frames(1);  // start-up switches the first parts on
        return info;
    }
    // One digit per part in list order, so "011" means part 0 is off and parts 1 and 2 are on.
    static std::string On(const LevelInfo& info) {
        std::string s;
        for (const auto& p : info.MainRoad())
            s += p->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(RoadParts, TheCurrentPartHandsOverWhenTheNextIsNearEnough) {
    LevelInfo& level = MakeLevel(1200, {0, 400, 800}, 100);
    EXPECT_EQ(On(level), "110");
    // Distances run round the lap. At 150 the current anchor 0 is 150 points away and the next,
    // 400, is 250 away: the gap equals the lead of 100 and nothing changes. At 151 they are 151
    // and 249, a gap of 98, and part 1 takes over. At 951 the next anchor is 0 again, 249 points
    // ahead across the lap end.
    struct Step {
        int index;
        int part;
        const char* on;
    } steps[] = {{150, 0, "110"}, {151, 1, "011"}, {550, 1, "011"},
                 {551, 2, "101"}, {950, 2, "101"}, {951, 0, "110"}};
    for (const Step& s : steps) {
        level.CheckDecorSpawn(s.index);
        EXPECT_EQ(level.currentRoadPartId(), s.part) << s.index;
        EXPECT_EQ(On(level), s.on) << s.index;
    }
}

TEST_F(RoadParts, WithTheDefaultLeadEveryCallNearTheStartAdvancesOnePart) {
    LevelInfo& level = MakeLevel(1200, {0, 400, 800}, 300);
    for (int i = 51; i <= 150; ++i) {
        const int before = level.currentRoadPartId();
        level.CheckDecorSpawn(i);
        // A call moves on by at most one part, so repeated calls here cycle 0, 1, 2, 0 instead of
        // settling.
        EXPECT_EQ(level.currentRoadPartId(), (before + 1) % 3) << i;
    }
    // The 100 calls from 51 to 150 leave part 1 current, as 100 % 3 is 1. The next 300 calls must
    // not move it.
    const int part = level.currentRoadPartId();
    for (int i = 151; i <= 450; ++i)
        level.CheckDecorSpawn(i);
    EXPECT_EQ(level.currentRoadPartId(), part);
}

TEST_F(RoadParts, TheLapEndMeasuresLikeTheStart) {
    LevelInfo& a = MakeLevel(1200, {0, 400, 800}, 100);
    // Index 1200 is one past the last point of the lane, so it has to count as point 0 of the next
    // lap.
    a.CheckDecorSpawn(1200);
    LevelInfo& b = MakeLevel(1200, {0, 400, 800}, 100);
    b.CheckDecorSpawn(0);
    EXPECT_EQ(a.currentRoadPartId(), b.currentRoadPartId());
}

TEST_F(RoadParts, OneOrTwoPartsStayOn) {
    LevelInfo& one = MakeLevel(100, {10}, 5);
    // With a single part there is no other to hand over to, so the switch count stays at zero as
    // well.
    for (int i = 0; i < 100; i += 7)
        one.CheckDecorSpawn(i);
    EXPECT_EQ(On(one), "1");
    EXPECT_EQ(one.roadPartSwitches(), 0);
    LevelInfo& two = MakeLevel(100, {0, 50}, 5);
    for (int i = 0; i < 100; ++i)
        two.CheckDecorSpawn(i);
    // With two parts the current one and the next are the whole list, so both stay on whichever is
    // current.
    EXPECT_EQ(On(two), "11");
    EXPECT_GT(two.roadPartSwitches(), 0) << "each advance swaps which part is current";
}

TEST_F(RoadParts, CloneRemapsItsPartsAndSharesTheLanes) {
    LevelInfo& level = MakeLevel(100, {0, 50}, 5);
    engine::GameObject& copy = world().Instantiate(level.gameObject());
    auto* info = copy.GetComponent<LevelInfo>();
    ASSERT_EQ(info->MainRoad().size(), 2u);
    // A clone that kept the old references would switch the original's parts. Its list must point
    // at the children of the copy.
    EXPECT_EQ(info->MainRoad()[0]->transform().parent(), &copy.transform());
    // Comparing addresses proves that both levels read the same list object, which equal contents
    // would not.
    EXPECT_EQ(&info->CheckpointsCenter(), &level.CheckpointsCenter())
        << "lane lists are shared, never copied";
}

TEST_F(RoadParts, DebugDrawingShowsTheFirstPointsOnlyWhenAsked) {
    auto data = std::make_shared<Racing::LevelData>();
    // All raw points are alike, so just the colours tell the lanes apart. The lists are longer
    // than the drawn limits of 10 and 300, which makes the limits visible in the count.
    for (Racing::Lane* lane : {&data->checkpointsLeft, &data->checkpointsCenter, &data->checkpointsRight})
        lane->resize(20, Racing::Checkpoint{{0, 0, 0}, {0, 1, 0}});
    data->checkpointsCenterSmooth.resize(400);
    data->checkpointsLeftSmooth.resize(400);
    engine::GameObject& o = world().CreateObject("Level");
    auto& info = o.AddComponent<LevelInfo>();
    info.SetLaneData(data);
    EXPECT_TRUE(info.DebugDrawing().empty());
    info.isDebug = true;
    const auto shapes = info.DebugDrawing();
    // 3 raw lanes x 10 points x (sphere + ray), then 300 smooth indices x 2 lanes x (cube + ray).
    ASSERT_EQ(shapes.size(), 3u * 10 * 2 + 300u * 2 * 2);
    EXPECT_EQ(shapes[0].colour, (engine::Rgba{1, 0, 0, 1}));
    // The first raw lane fills shapes 0 to 19, ten points of two shapes each, so shape 20 opens
    // the second lane.
    EXPECT_EQ(shapes[20].colour, (engine::Rgba{1, 0.92156863f, 0.015686275f, 1}));
    // The ray starts at the origin and follows the point's direction (0, 1, 0) for 5 units.
    EXPECT_EQ(shapes[1].to, engine::Vec3(0, 5, 0));
    EXPECT_EQ(shapes.back().colour, (engine::Rgba{0, 1, 1, 1}));
}

}  // namespace
