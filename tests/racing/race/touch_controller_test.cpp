// Taps by screen half and the swipe events, with the pointer over the interface or not.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "racing/race/touch_controller.h"
#include "support/world_fixture.h"

namespace {
using Racing::SwipeController;
using Racing::TouchController;

// The answer OverUI gives to the input system. A test sets it to place the interface under the
// pointer; SetUp puts it back to false, so it does not leak into the next test.
bool overUI = false;
// SetUp does not reset this, so a test that counts look-ups has to zero it first.
int overUIQueries = 0;
bool OverUI() {
    ++overUIQueries;
    return overUI;
}

// Writes down what both controllers raise, in one list, so a test can check the order between them
// as well. Coordinates are cut to whole numbers to keep the expected strings simple.
struct Seen {
    std::vector<std::string> events;
    void Touch(bool right) { events.push_back(right ? "R" : "L"); }
    void Start(float x, float y) {
        events.push_back("start " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void Release(float x, float y) {
        events.push_back("release " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void Swipe(float dx, float dy) {
        events.push_back("swipe " + std::to_string(int(dx)) + "," + std::to_string(int(dy)));
    }
};

// Runs both controllers in one world with a listener on all four events. Tests feed the pointer
// through engine::Input, run frames, and read the result from seen.
class Pointer : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        overUI = false;
        engine::Input::SetPointerOverUIQuery(&OverUI);
        TouchController::OnTouch.Join<&Seen::Touch>(&seen);
        SwipeController::OnStart.Join<&Seen::Start>(&seen);
        SwipeController::OnRelease.Join<&Seen::Release>(&seen);
        SwipeController::OnSwipe.Join<&Seen::Swipe>(&seen);
        world().CreateObject("Input").AddComponent<TouchController>();
        swipe = &world().CreateObject("Input").AddComponent<SwipeController>();
        // One frame with an idle pointer, so the controllers are already running when a test sends
        // its first press.
        Frames(1);
    }
    // The events belong to the controller classes, not to this fixture, so they outlast it.
    // Without leaving, they would keep a pointer to a destroyed seen and the next test's events
    // would go there.
    void TearDown() override {
        TouchController::OnTouch.Leave<&Seen::Touch>(&seen);
        SwipeController::OnStart.Leave<&Seen::Start>(&seen);
        SwipeController::OnRelease.Leave<&Seen::Release>(&seen);
        SwipeController::OnSwipe.Leave<&Seen::Swipe>(&seen);
        engine::Input::SetPointerOverUIQuery(nullptr);
        WorldTest::TearDown();
    }
    // Press and release both come before the frame, so the controllers meet the whole tap in a
    // single frame.
    void Tap(float x) {
        engine::Input::PointerPressed({x, 100});
        engine::Input::PointerReleased({x, 100});
        Frames(1);
    }
    Seen seen;
    SwipeController* swipe = nullptr;
};

// Half of 801 is 400 in whole pixels. A tap at 400.5 is right and one at 399 is left, but one at
// exactly 400 is neither, so it raises no touch.
TEST_F(Pointer, TapsSplitTheScreenAtHalfItsWidthInWholePixels) {
    engine::Input::SetScreenSize(801, 600);  // h = 400
    struct Case {
        float x;
        const char* want;
    } cases[] = {{400.5f, "R"}, {399, "L"}, {400, ""}, {0, "L"}, {800, "R"}};
    for (const Case& c : cases) {
        seen.events.clear();
        Tap(c.x);
        std::string touches;
        // The swipe controller hears the same tap and adds its own events; only the touches count
        // here.
        for (const auto& e : seen.events)
            if (e == "R" || e == "L") touches += e;
        EXPECT_EQ(touches, c.want) << c.x;
    }
}

// Every fed tap presses LaneTapPoint: on any screen it must land on the half it names, never in the dead
// middle, and at mid height.
TEST_F(Pointer, TheLaneTapPointLandsOnTheHalfItNames) {
    // The tiny and odd sizes are the hard ones: at a width of 2 or 3 the half is 1, so a left tap
    // needs an x below 1 and a right tap one above it.
    for (const auto& [w, h] : {std::pair{1280, 720}, {801, 600}, {3, 3}, {2, 1}, {1281, 721}}) {
        engine::Input::SetScreenSize(w, h);
        for (bool right : {false, true}) {
            seen.events.clear();
            const engine::Vec2 at = Racing::LaneTapPoint(right);
            // Whole division again: a height of 721 gives 360, and a height of 1 gives 0.
            EXPECT_EQ(at.y, static_cast<float>(h / 2)) << w << "x" << h;
            engine::Input::PointerPressed(at);
            engine::Input::PointerReleased(at);
            Frames(1);
            std::string touches;
            for (const auto& e : seen.events)
                if (e == "R" || e == "L") touches += e;
            EXPECT_EQ(touches, right ? "R" : "L") << w << "x" << h;
        }
    }
}

// Arrow and letter keys must not show up as a mouse button, or steering by key would also count as
// a tap on the screen.
TEST_F(Pointer, KeysAreNotTaps) {
    engine::Input::SetScreenSize(1280, 720);
    for (engine::Key k : {engine::Key::Right, engine::Key::A, engine::Key::D, engine::Key::Left}) {
        engine::Input::KeyPressed(k);
        engine::Input::KeyReleased(k);
        Frames(1);
        EXPECT_FALSE(engine::Input::GetMouseButtonDown()) << static_cast<int>(k);
    }
    EXPECT_TRUE(seen.events.empty());
}

// After a frame over the interface, the touch controller answers the next press at once, but the
// swipe controller lets one frame pass without a start. It still takes the pointer's position, so
// currentX is 50.
TEST_F(Pointer, NothingIsRaisedOverTheInterfaceAndTheFirstFrameAfterOnlyRemembers) {
    overUI = true;
    Tap(1000);
    EXPECT_TRUE(seen.events.empty());
    overUI = false;
    engine::Input::PointerPressed({50, 60});
    Frames(1);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"L"})) << "the swipe stays quiet for one frame";
    EXPECT_FLOAT_EQ(swipe->currentX, 50);
    // Lets go again, so the test does not end with the pointer held down.
    engine::Input::PointerReleased({50, 60});
    Frames(1);
}

TEST_F(Pointer, AnIdlePointerIsNeverLookedUpInTheInterface) {
    // Finding what lies under the pointer walks the interface: a race frame without a press must not pay it.
    overUI = true;
    engine::Input::PointerMoved({500, 300});
    // Zeroed after the pointer has moved, so the count covers just the 30 idle frames.
    overUIQueries = 0;
    Frames(30);
    EXPECT_EQ(overUIQueries, 0);
    EXPECT_TRUE(seen.events.empty());
    Tap(500);
    EXPECT_GT(overUIQueries, 0) << "a press is looked up";
    EXPECT_TRUE(seen.events.empty()) << "and it was over the interface";
}

// A held pointer reports a swipe in each frame, even 0,0 when still; moving from 100,200 to
// 130,190 gives 30,-10. The frame of the release reports no swipe.
TEST_F(Pointer, SwipesReportPressMotionAndRelease) {
    engine::Input::PointerPressed({100, 200});
    Frames(1);
    Frames(1);  // held still
    engine::Input::PointerMoved({130, 190});
    Frames(1);
    engine::Input::PointerReleased({130, 190});
    Frames(1);
    engine::Input::PointerPressed({10, 20});
    // The pointer is let go at 70,80, yet the release is reported at 10,20, where the press was,
    // and with no swipe between: no frame ran while the button was held.
    engine::Input::PointerReleased({70, 80});  // press and release between two frames
    Frames(1);
    const std::vector<std::string> want = {"L",         "start 100,200", "swipe 0,0",
                                           "swipe 0,0", "swipe 30,-10",  "release 130,190",
                                           "L",         "start 10,20",   "release 10,20"};
    EXPECT_EQ(seen.events, want);
}

}  // namespace
