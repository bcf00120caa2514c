// The ground's holes under the road, drawn for real: a race frame looks the same, pixel for pixel, whether
// the holes are left open or filled in; and the holes are really cut.
#include <cstdio>

#include "content/boot.h"
#include "content/run/race_session.h"
#include "content/visuals/ground.h"
#include "window_fixture.h"

namespace {

class GroundHoles : public window_testing::WindowTest {
  protected:
    // Races on `track` for `frames` frames in a fresh world and saves the last one to `path`; the largest
    // hole in that frame.
    float Race(int track, int frames, bool fillHoles, const std::string& path) {
        world_.reset();
        world_ = std::make_unique<engine::World>();
        const auto content = content::Boot(world(), RACING_DATA_DIR);
        content::RaceOptions options;
        options.track = track;
        options.seed = 4;
        options.autoplay = true;
        content::RaceSession session(world(), *content, options);
        platform::sdl::WindowOptions o;
        o.followFocus = false;  // other windows on the test display take the focus
        o.width = 640;
        o.height = 360;
        o.frames = frames;
        o.vsync = false;
        o.screenshotPath = path;
        float largest = 0;
        EXPECT_EQ(platform::sdl::RunWindow(
                      world(), o,
                      [&] {
                          largest = 0;
                          for (auto* g : world().FindObjectsOfType<content::visuals::GroundAroundCamera>()) {
                              g->fillHoles = fillHoles;
                              for (int k = 0; k < content::visuals::kGroundSectors; ++k)
                                  largest = std::max(largest, g->holeRadius(k));
                          }
                          if (!session.AfterFrame()) session.Restart();
                          return true;
                      }),
                  0);
        return largest;
    }
};

#ifdef RACING_HAS_WINDOW

TEST_F(GroundHoles, ARaceFrameLooksTheSameWithAndWithoutThem) {
    // Each track at a different point of its race: straights, bends, hills.
    const int frames[] = {300, 420, 540};
    for (int track = 0; track < 3; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        const std::string cut = TempPath("holes_cut"), whole = TempPath("holes_whole");
        EXPECT_GT(Race(track, frames[track], false, cut), 100) << "no hole cut under the road";
        Race(track, frames[track], true, whole);
        const window_testing::Picture a = Load(cut), b = Load(whole);
        ASSERT_EQ(a.rgb.size(), b.rgb.size());
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) {
                    if (differ++ == 0) firstX = x, firstY = y;
                }
            }
        }
        EXPECT_EQ(differ, 0) << "pixels that differ, the first at " << firstX << ", " << firstY;
        std::remove(cut.c_str());
        std::remove(whole.c_str());
    }
}

#endif

}  // namespace
