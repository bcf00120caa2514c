// The interface in a real window: drawn over the scene where the engine lays it out, text from the font the
// engine measures with, and clicks in the window reaching buttons through the engine's hit test.
#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"
#include "window_fixture.h"

#ifdef RACING_HAS_WINDOW
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sdl/input_injection.h"
#endif

namespace {
namespace ui = engine::ui;
using window_testing::Picture;

// Tests in this fixture sample pixels at fixed positions, so the canvas and the window have to
// stay the same size; changing either moves the expected coordinates.
class WindowUi : public window_testing::WindowTest {
  protected:
    // The reference size equals the 320 x 180 window the tests use, so one canvas unit is one
    // pixel and PlaceAt numbers can be read as pixel positions.
    engine::GameObject& Canvas() {
        engine::GameObject& o = world().CreateObject("Canvas");
        auto& c = o.AddComponent<ui::Canvas>();
        c.referenceWidth = 320;
        c.referenceHeight = 180;
        return o;
    }
    template <class T>
    T& Add(engine::GameObject& parent, const char* name) {
        engine::GameObject& o = world().CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<T>();
    }
};

#ifdef RACING_HAS_WINDOW

TEST_F(WindowUi, ControlsDrawOverTheSceneWhereTheyAreLaidOut) {
    BuildRoadScene();
    engine::GameObject& canvas = Canvas();
    auto& badge = Add<ui::Image>(canvas, "badge");
    badge.color = {1, 0, 1, 1};
    badge.PlaceAt({0, 1}, {60, 30}, {10, -10});  // top-left corner: x 10..70, 10..40 from the top
    auto& title = Add<ui::Label>(canvas, "title");
    title.text = "LAP 1";
    title.fontSize = 30;
    title.color = {1, 1, 1, 1};
    // Covers x 170..310 and y 10..50 from the top, the very box the white pixels are counted in
    // below.
    title.PlaceAt({1, 1}, {140, 40}, {-10, -10});
    auto& veil = Add<ui::Image>(canvas, "veil");
    veil.color = {0, 0, 0, 0.5f};
    // Centred on the bottom edge: x 140..180, y 160..180 from the top, so the pixel sampled at
    // (160, 172) lies well inside it.
    veil.PlaceAt({0.5f, 0}, {40, 20});

    const std::string path = TempPath("ui");
    ASSERT_EQ(Shoot(path, 2), 0);
    const Picture p = Load(path);
    if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
    ASSERT_EQ(p.width, 320);
    EXPECT_TRUE(p.Is(40, 25, {1, 0, 1, 1})) << "the badge is not at the top-left";
    // Five pixels above the badge's top edge at y 10. A badge placed without its offset would
    // cover this pixel.
    EXPECT_TRUE(p.Is(40, 5, window_testing::kSky)) << "the badge reaches too high";
    int white = 0;
    // Glyph shapes are not compared: more than 40 near-white pixels out of the box's 5600 are
    // enough, so a small change in the font does not break the test.
    for (int y = 10; y < 50; ++y)
        for (int x = 170; x < 310; ++x)
            white += p.Is(x, y, {1, 1, 1, 1}, 40) ? 1 : 0;
    EXPECT_GT(white, 40) << "no text in the title's box";
    // Half-transparent black over the road halves the road's colour.
    const engine::Rgba halfRoad{window_testing::kRoad.r / 2, window_testing::kRoad.g / 2,
                                window_testing::kRoad.b / 2, 1};
    EXPECT_TRUE(p.Is(160, 172, halfRoad, 3));
}

TEST_F(WindowUi, ClicksInTheWindowReachButtonsAndTheFontMeasuresTheText) {
    BuildRoadScene();
    engine::GameObject& canvas = Canvas();
    auto& go = Add<ui::Button>(canvas, "go");
    go.PlaceAt({1, 0}, {80, 40});  // bottom-right: window x 240..320, y 140..180 from the top
    int clicks = 0;
    go.onClick = [&] { ++clicks; };
    const float plain = ui::MeasureText("WWW", 20);
    float inWindow = plain;
    int frame = 0;
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    ASSERT_EQ(platform::sdl::RunWindow(world(), o,
                                       [&] {
                                           ++frame;
                                           inWindow = ui::MeasureText("WWW", 20);
                                           // Pressed and released in one step, so that no motion of the
                                           // display's own pointer (other tests' windows come and go on it)
                                           // can fall between the two.
                                           if (frame == 3) {
                                               platform::sdl::inject::MouseButton(280, 160, true);
                                               platform::sdl::inject::MouseButton(280, 160, false);
                                           }
                                           if (frame == 5) platform::sdl::inject::MouseButton(20, 20, true);
                                           if (frame == 6)
                                               platform::sdl::inject::MouseButton(280, 160, false);
                                           return frame < 8;
                                       }),
              0);
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(inWindow, plain) << "the window did not install its font's measure";
    EXPECT_EQ(ui::MeasureText("WWW", 20), plain) << "the font's measure outlived its window";
    EXPECT_GE(platform::sdl::LastFrameStats().uiDrawCalls, 1);
}

// Filled shapes are cut into triangles with short cuts (see TriangulateWithShortCuts): a translucent rounded
// button must still cover each pixel inside it exactly once, with nothing left open and nothing blended
// twice.
TEST_F(WindowUi, ARoundedTranslucentButtonIsFilledEvenlyWithItsCornersRounded) {
    BuildRoadScene();
    engine::GameObject& canvas = Canvas();
    auto& button = Add<ui::Button>(canvas, "pause");
    button.color = {0.2f, 0.4f, 1, 0.4f};
    button.cornerRadius = 12;
    button.PlaceAt({0, 1}, {100, 40}, {10, -10});  // over the sky: x 10..110, 10..50 from the top

    const std::string path = TempPath("round");
    ASSERT_EQ(Shoot(path, 2), 0);
    const Picture p = Load(path);
    if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
    const unsigned char* centre = p.at(60, 30);
    const engine::Rgba blend{0.9f * 0.6f + 0.2f * 0.4f, 0.9f * 0.6f + 0.4f * 0.4f, 0.5f * 0.6f + 0.4f, 1};
    EXPECT_TRUE(p.Is(60, 30, blend)) << "not the button's colour over the sky";
    int uneven = 0;
    for (int y = 12; y < 48; ++y)
        for (int x = 12; x < 108; ++x) {
            const bool inCorner = (x < 23 || x > 97) && (y < 23 || y > 37);
            if (!inCorner && std::memcmp(p.at(x, y), centre, 3) != 0) ++uneven;
        }
    EXPECT_EQ(uneven, 0) << "pixels inside the button blended other than once";
    EXPECT_TRUE(p.Is(11, 11, window_testing::kSky)) << "the corner is not rounded";
}

#endif

}  // namespace
