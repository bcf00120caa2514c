// Window input reaching engine::Input: SDL events translated to pixels from the bottom-left, the first finger
// as the primary pointer, the game's keys; first through the translator alone, then through a real window.
#include <vector>

#include "window_fixture.h"

#ifdef RACING_HAS_WINDOW
#include "platform/sdl/input_injection.h"
#include "platform/sdl/input_translation.h"
#endif

namespace {

#ifdef RACING_HAS_WINDOW
namespace Input = engine::Input;
using engine::Vec2;

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float u, float v) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = u;
    e.tfinger.y = v;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class Translator : public testing_support::WorldTest {
  protected:
    platform::sdl::InputTranslator t;
    bool FeedAndLatch(const SDL_Event& e) {
        const bool used = t.Feed(e);
        Input::BeginFrame();
        return used;
    }
};

TEST_F(Translator, MousePositionsBecomeDrawablePixelsFromTheBottom) {
    struct Case {
        const char* what;
        int windowW, windowH, drawableW, drawableH, x, y;
        Vec2 want;
    };
    const std::vector<Case> cases = {
        {"top-left corner", 1280, 720, 1280, 720, 0, 0, {0, 719}},
        {"bottom row", 1280, 720, 1280, 720, 0, 719, {0, 0}},
        {"inside", 1280, 720, 1280, 720, 100, 50, {100, 669}},
        {"odd height", 641, 361, 641, 361, 320, 180, {320, 180}},
        {"high-DPI, two pixels a point", 640, 360, 1280, 720, 100, 50, {200, 618}},
    };
    for (const Case& c : cases) {
        Input::Reset();
        t.SetSizes(c.windowW, c.windowH, c.drawableW, c.drawableH);
        ASSERT_TRUE(FeedAndLatch(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y))) << c.what;
        EXPECT_TRUE(Input::GetMouseButtonDown()) << c.what;
        EXPECT_EQ(Input::mousePosition(), c.want) << c.what;
        ASSERT_TRUE(FeedAndLatch(MouseButton(SDL_MOUSEBUTTONUP, c.x, c.y))) << c.what;
        EXPECT_TRUE(Input::GetMouseButtonUp()) << c.what;
        EXPECT_FALSE(Input::GetMouseButton()) << c.what;
    }
}

TEST_F(Translator, OnlyTheLeftButtonOfARealMouseDrivesThePointer) {
    t.SetSizes(320, 180, 320, 180);
    EXPECT_FALSE(FeedAndLatch(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(FeedAndLatch(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(Translator, TheFirstFingerIsThePrimaryPointerUntilItLifts) {
    t.SetSizes(641, 361, 641, 361);
    ASSERT_TRUE(FeedAndLatch(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f)));
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), Vec2(160, 90));
    // A second finger neither moves nor releases the pointer.
    EXPECT_FALSE(FeedAndLatch(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f)));
    EXPECT_FALSE(FeedAndLatch(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.1f)));
    EXPECT_FALSE(FeedAndLatch(Finger(SDL_FINGERUP, 2, 0.8f, 0.1f)));
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::mousePosition(), Vec2(160, 90));
    ASSERT_TRUE(FeedAndLatch(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f)));
    EXPECT_EQ(Input::mousePosition(), Vec2(320, 180));
    ASSERT_TRUE(FeedAndLatch(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)));
    EXPECT_TRUE(Input::GetMouseButtonUp());
    // Now a new finger takes over.
    ASSERT_TRUE(FeedAndLatch(Finger(SDL_FINGERDOWN, 2, 1, 1)));
    EXPECT_EQ(Input::mousePosition(), Vec2(640, 0));
}

TEST_F(Translator, GameKeysArriveOncePerPressAndOthersAreIgnored) {
    const std::vector<std::pair<SDL_Keycode, engine::Key>> keys = {
        {SDLK_LEFT, engine::Key::Left}, {SDLK_RIGHT, engine::Key::Right},  {SDLK_a, engine::Key::A},
        {SDLK_d, engine::Key::D},       {SDLK_SPACE, engine::Key::Space},  {SDLK_ESCAPE, engine::Key::Escape},
        {SDLK_F11, engine::Key::F11},   {SDLK_RETURN, engine::Key::Enter},
    };
    for (const auto& [sdl, key] : keys) {
        ASSERT_TRUE(FeedAndLatch(KeyEvent(SDL_KEYDOWN, sdl)));
        EXPECT_TRUE(Input::GetKeyDown(key));
        FeedAndLatch(KeyEvent(SDL_KEYDOWN, sdl, /*repeat=*/true));
        EXPECT_FALSE(Input::GetKeyDown(key)) << "a held key's repeats are not new presses";
        EXPECT_TRUE(Input::GetKey(key));
        ASSERT_TRUE(FeedAndLatch(KeyEvent(SDL_KEYUP, sdl)));
        EXPECT_TRUE(Input::GetKeyUp(key));
        EXPECT_FALSE(Input::GetKey(key));
    }
    EXPECT_FALSE(FeedAndLatch(KeyEvent(SDL_KEYDOWN, SDLK_q)));
}

class WindowInput : public window_testing::WindowTest {};

// Events pushed into SDL's queue while the window runs reach engine::Input in the next frame.
TEST_F(WindowInput, PushedPointerAndKeyEventsReachTheGameWithYFromTheBottom) {
    BuildRoadScene();
    int frame = 0;
    bool pressSeen = false, releaseSeen = false, keySeen = false, fingerSeen = false;
    Vec2 pressAt{-1}, fingerAt{-1};
    platform::sdl::WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    const int code = platform::sdl::RunWindow(world(), o, [&] {
        ++frame;
        if (frame == 3) {
            platform::sdl::inject::MouseMove(100, 50);
            platform::sdl::inject::MouseButton(100, 50, true);
            platform::sdl::inject::Key(SDLK_SPACE, true);
        } else if (frame == 4) {
            pressSeen = Input::GetMouseButtonDown();
            pressAt = Input::mousePosition();
            keySeen = Input::GetKeyDown(engine::Key::Space);
            platform::sdl::inject::MouseButton(100, 50, false);
        } else if (frame == 5) {
            releaseSeen = Input::GetMouseButtonUp();
            platform::sdl::inject::Finger(3, 0.5f, 0.25f, SDL_FINGERDOWN);
        } else if (frame == 6) {
            fingerSeen = Input::GetMouseButtonDown();
            fingerAt = Input::mousePosition();
            platform::sdl::inject::Finger(3, 0.5f, 0.25f, SDL_FINGERUP);
        }
        return frame < 7;
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(pressSeen);
    EXPECT_EQ(pressAt, Vec2(100, 129));
    EXPECT_TRUE(keySeen);
    EXPECT_TRUE(releaseSeen);
    EXPECT_TRUE(fingerSeen);
    EXPECT_EQ(fingerAt, Vec2(0.5f * 319, 0.75f * 179));
}

TEST_F(WindowInput, AQuitEventClosesTheWindow) {
    BuildRoadScene();
    int frame = 0;
    platform::sdl::WindowOptions o;
    o.width = 160;
    o.height = 90;
    o.vsync = false;
    EXPECT_EQ(platform::sdl::RunWindow(world(), o,
                                       [&] {
                                           if (++frame == 2) platform::sdl::inject::Quit();
                                           return frame < 50;
                                       }),
              0);
    EXPECT_EQ(frame, 2);
}
#endif

}  // namespace
