// The road stays drawn wherever the race view shows it: across the road parts' switches, on the
// narrowest screen, the ground never shows in the road's place.
#include <gtest/gtest.h>

#include "content/run/road_cover_probe.h"
#include "support/world_fixture.h"

namespace {

class RoadCoverTest : public testing_support::WorldTest {};

TEST_F(RoadCoverTest, NoRoadInViewIsLeftUndrawnAcrossThePartSwitchesOnAPhone) {
    const auto content = content::Boot(world(), RACING_DATA_DIR, {}, 1);
    content::visuals::RoadCoverOptions o;
    o.track = 1;  // the hills: the most road lost behind the car before
    o.width = 405;
    o.height = 877;
    o.frames = 60 * 6;  // past the first switch
    const content::visuals::RoadCoverFigures f = content::visuals::MeasureRoadCover(world(), *content, o);
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.frames, o.frames);
    EXPECT_EQ(f.roadLostFrames, 0) << "worst frame: " << 100 * f.worstShare << "% of the road in view";
    EXPECT_EQ(f.carLostFrames, 0);
}

}  // namespace
