// Window input reaching engine::Input: SDL events translated to pixels from the bottom-left, the first finger
// as the primary pointer, the game's keys and a game controller's buttons and stick; first through the
// translator alone, then through a real window.
#include <string>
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

// Positions are window points from the top-left, as SDL reports them. A `which` of 0 stands for an
// ordinary mouse; SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Here u and v run from 0 to 1 across the window, from the top-left. The touch device is the same
// for every finger, so only the finger's id tells two of them apart.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float u, float v) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = u;
    e.tfinger.y = v;
    return e;
}
// Only the keycode is filled in and the scancode stays zero, so these tests hold for a translator
// that goes by keycode.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// The timestamp matters only where held directions repeat: the delay is measured from the time of
// the press, so that test passes one and the others leave it at 0.
SDL_Event PadButton(Uint32 type, Uint8 button, Uint32 timeMs = 0) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.timestamp = timeMs;
    e.cbutton.button = button;
    return e;
}
// Values span -32768 to 32767. On the vertical axis SDL counts downwards, so a negative value
// means up.
SDL_Event PadAxis(Uint8 axis, Sint16 value, Uint32 timeMs = 0) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.timestamp = timeMs;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// The keys held now, by name, for short expectations.
std::string Held() {
    // The order of this table is the order of the names in the result, whatever order the keys
    // were pressed in. Expectations such as "Up A Shift" and "Down Right" depend on it, and a key
    // that is not listed never shows up.
    static const std::vector<std::pair<engine::Key, const char*>> names = {
        {engine::Key::Up, "Up"},       {engine::Key::Down, "Down"},  {engine::Key::Left, "Left"},
        {engine::Key::Right, "Right"}, {engine::Key::GamepadA, "A"}, {engine::Key::Shift, "Shift"},
    };
    std::string held;
    for (const auto& [key, name] : names)
        if (Input::GetKey(key)) held += held.empty() ? name : std::string(" ") + name;
    return held;
}

class Translator : public testing_support::WorldTest {
  protected:
    platform::sdl::InputTranslator t;
    // Runs one event as a whole frame: Feed hands it to the translator, then BeginFrame makes it
    // visible to the game. The down, up and repeat answers read afterwards therefore belong to
    // this event alone. The result tells whether the translator used the event, not whether a key
    // changed.
    bool FeedAndLatch(const SDL_Event& e) {
        const bool used = t.Feed(e);
        Input::BeginFrame();
        return used;
    }
};

TEST_F(Translator, MousePositionsBecomeDrawablePixelsFromTheBottom) {
    // The window size and x, y are in window points, with y from the top; the drawable size and
    // the wanted position are in pixels, with y from the bottom.
    struct Case {
        const char* what;
        int windowW, windowH, drawableW, drawableH, x, y;
        Vec2 want;
    };
    // The last pixel row is height - 1, so y 0 in a 720 high window becomes 719. The high-DPI case
    // also fixes the order of the steps: turning y over in points and then scaling gives (360 - 1
    // - 50) * 2 = 618, while scaling first would give 720 - 1 - 100 = 619.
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
    // SDL can report one touch both as a finger event and as a mouse event with this id. The
    // finger event already drives the pointer, so using the mouse event too would handle the same
    // touch twice.
    EXPECT_FALSE(FeedAndLatch(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(Translator, TheFirstFingerIsThePrimaryPointerUntilItLifts) {
    // With 641 by 361 pixels the last column is 640 and the last row 360, so the fractions land on
    // whole numbers: 0.25 * 640 = 160, and (1 - 0.75) * 360 = 90.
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

TEST_F(Translator, GameKeysArriveOncePerPressRepeatWhileHeldAndOthersAreIgnored) {
    // Enter and Shift are each listed twice, because two SDL keys lead to the same engine key.
    // This works since every pass of the loop ends with the key released, leaving the next pass a
    // fresh press.
    const std::vector<std::pair<SDL_Keycode, engine::Key>> keys = {
        {SDLK_LEFT, engine::Key::Left},
        {SDLK_RIGHT, engine::Key::Right},
        {SDLK_UP, engine::Key::Up},
        {SDLK_DOWN, engine::Key::Down},
        {SDLK_a, engine::Key::A},
        {SDLK_d, engine::Key::D},
        {SDLK_SPACE, engine::Key::Space},
        {SDLK_ESCAPE, engine::Key::Escape},
        {SDLK_F11, engine::Key::F11},
        {SDLK_RETURN, engine::Key::Enter},
        {SDLK_KP_ENTER, engine::Key::Enter},
        {SDLK_TAB, engine::Key::Tab},
        {SDLK_LSHIFT, engine::Key::Shift},
        {SDLK_RSHIFT, engine::Key::Shift},
        {SDLK_p, engine::Key::P},
        {SDLK_m, engine::Key::M},
        {SDLK_F3, engine::Key::F3},
        {SDLK_BACKSPACE, engine::Key::Backspace},
    };
    for (const auto& [sdl, key] : keys) {
        ASSERT_TRUE(FeedAndLatch(KeyEvent(SDL_KEYDOWN, sdl))) << sdl;
        EXPECT_TRUE(Input::GetKeyDown(key)) << sdl;
        EXPECT_TRUE(Input::GetKeyRepeat(key)) << sdl << ": a press is also the first step";
        FeedAndLatch(KeyEvent(SDL_KEYDOWN, sdl, /*repeat=*/true));
        EXPECT_FALSE(Input::GetKeyDown(key)) << sdl << ": a held key's repeats are not new presses";
        EXPECT_TRUE(Input::GetKeyRepeat(key)) << sdl;
        EXPECT_TRUE(Input::GetKey(key)) << sdl;
        // An empty event has no type the translator knows, so it just moves on by a frame: the key
        // stays held while the repeat mark of the frame before is gone.
        FeedAndLatch(SDL_Event{});
        EXPECT_FALSE(Input::GetKeyRepeat(key)) << sdl << ": held, with no repeat this frame";
        ASSERT_TRUE(FeedAndLatch(KeyEvent(SDL_KEYUP, sdl))) << sdl;
        EXPECT_TRUE(Input::GetKeyUp(key)) << sdl;
        EXPECT_FALSE(Input::GetKey(key)) << sdl;
        // The key was released just above, so a repeat that comes late must neither mark a repeat
        // nor hold the key again.
        FeedAndLatch(KeyEvent(SDL_KEYDOWN, sdl, /*repeat=*/true));
        EXPECT_FALSE(Input::GetKeyRepeat(key)) << sdl << ": a repeat of a key not held is stale";
    }
    // A key outside the table is reported as not used.
    EXPECT_FALSE(FeedAndLatch(KeyEvent(SDL_KEYDOWN, SDLK_q)));
}

TEST_F(Translator, KeysAreNotPointerPresses) {
    t.SetSizes(1280, 720, 1280, 720);
    for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_d}) {
        // Each call is a frame of its own, so the checks below read the frame of the key's
        // release, where a pointer release would show up in GetMouseButtonUp.
        FeedAndLatch(KeyEvent(SDL_KEYDOWN, k));
        FeedAndLatch(KeyEvent(SDL_KEYUP, k));
        EXPECT_FALSE(Input::GetMouseButtonDown()) << k;
        EXPECT_FALSE(Input::GetMouseButtonUp()) << k;
    }
}

TEST_F(Translator, ControllerButtonsAreKeysAndTheDpadIsTheArrows) {
    const std::vector<std::pair<Uint8, engine::Key>> buttons = {
        {SDL_CONTROLLER_BUTTON_A, engine::Key::GamepadA},
        {SDL_CONTROLLER_BUTTON_B, engine::Key::GamepadB},
        {SDL_CONTROLLER_BUTTON_START, engine::Key::GamepadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::Key::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::Key::Right},
    };
    // The D-pad gives the same engine keys as the keyboard's arrows, so game code that reads Up or
    // Left need not ask which device it came from. A, B and Start have keys of their own.
    for (const auto& [button, key] : buttons) {
        ASSERT_TRUE(FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONDOWN, button))) << int(button);
        EXPECT_TRUE(Input::GetKeyDown(key)) << int(button);
        ASSERT_TRUE(FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONUP, button))) << int(button);
        EXPECT_TRUE(Input::GetKeyUp(key)) << int(button);
    }
    EXPECT_FALSE(FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE)));
}

// An engine key goes down with its first source and up with its last; sources that join or leave
// in between cause no edge. Here Up passes from the keyboard to the D-pad and on to the stick, and
// only the stick's return to 0 releases it. The two Shift keys count as separate sources in the
// same way.
TEST_F(Translator, AKeyHeldFromTwoSourcesIsPressedOnceAndReleasedByTheLast) {
    struct Step {
        SDL_Event event;
        // The full text expected from Held() after the step, not just the key the step is about.
        const char* held;
        bool down, up;  // GetKeyDown / GetKeyUp of the key the step is about
        engine::Key key;
    };
    const std::vector<Step> steps = {
        {KeyEvent(SDL_KEYDOWN, SDLK_UP), "Up", true, false, engine::Key::Up},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), "Up", false, false,
         engine::Key::Up},
        {KeyEvent(SDL_KEYUP, SDLK_UP), "Up", false, false, engine::Key::Up},
        {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000), "Up", false, false, engine::Key::Up},
        {PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP), "Up", false, false,
         engine::Key::Up},
        {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0), "", false, true, engine::Key::Up},
        {KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT), "Shift", true, false, engine::Key::Shift},
        {KeyEvent(SDL_KEYDOWN, SDLK_RSHIFT), "Shift", false, false, engine::Key::Shift},
        {KeyEvent(SDL_KEYUP, SDLK_LSHIFT), "Shift", false, false, engine::Key::Shift},
        {KeyEvent(SDL_KEYUP, SDLK_RSHIFT), "", false, true, engine::Key::Shift},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        FeedAndLatch(steps[i].event);
        EXPECT_EQ(Held(), steps[i].held) << "step " << i;
        EXPECT_EQ(Input::GetKeyDown(steps[i].key), steps[i].down) << "step " << i;
        EXPECT_EQ(Input::GetKeyUp(steps[i].key), steps[i].up) << "step " << i;
    }
}

TEST_F(Translator, TheLeftStickIsAnArrowPastItsDeadZone) {
    using platform::sdl::kStickPressAt;
    using platform::sdl::kStickReleaseAt;
    struct Step {
        Uint8 axis;
        int value;
        const char* held;
        bool pressed;  // some arrow pressed in this step
    };
    const Uint8 x = SDL_CONTROLLER_AXIS_LEFTX, y = SDL_CONTROLLER_AXIS_LEFTY;
    // Pressing and releasing have separate thresholds: Right goes down at kStickPressAt, is still
    // held at kStickReleaseAt and lets go one below it. The jump from -32768 to 20000 must release
    // Left and press Right in a single frame. The axes are tracked apart, so Right stays held
    // while the vertical axis swings from Down to Up.
    const std::vector<Step> steps = {
        {x, kStickPressAt - 1, "", false},
        {x, kStickPressAt, "Right", true},
        {x, 32767, "Right", false},
        {x, kStickReleaseAt, "Right", false},  // resting near the edge does not flicker
        {x, kStickReleaseAt - 1, "", false},
        {x, -32768, "Left", true},
        {x, 20000, "Right", true},  // flicked across in one step
        {y, 32767, "Down Right", true},
        {y, -kStickPressAt, "Up Right", true},
        {x, 0, "Up", false},
        {y, 0, "", false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // Every event of the left stick counts as used, even one that changes no key, such as the
        // first step just short of the threshold.
        ASSERT_TRUE(FeedAndLatch(PadAxis(steps[i].axis, static_cast<Sint16>(steps[i].value))))
            << "step " << i;
        EXPECT_EQ(Held(), steps[i].held) << "step " << i;
        bool pressed = false;
        for (engine::Key k : {engine::Key::Up, engine::Key::Down, engine::Key::Left, engine::Key::Right})
            pressed = pressed || Input::GetKeyDown(k);
        EXPECT_EQ(pressed, steps[i].pressed) << "step " << i;
    }
    EXPECT_FALSE(FeedAndLatch(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767))) << "the right stick is not read";
    EXPECT_EQ(Held(), "");
}

// The translator makes the repeats for a held controller direction, driven by the time passed to
// RepeatHeldDirections. The keyboard's repeats come in as key events, so making more for a
// keyboard arrow would step twice.
TEST_F(Translator, AControllerArrowRepeatsAfterADelayButAKeyboardArrowIsLeftToTheSystem) {
    using platform::sdl::kPadRepeatDelayMs;
    using platform::sdl::kPadRepeatIntervalMs;
    const Uint32 t0 = 1000;
    FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, t0));
    FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, t0));
    std::string repeats;
    // The four times sit around the two moments that matter: just before the delay ends, at its
    // end, 1 ms later, and one interval after the end.
    for (Uint32 now : {t0 + kPadRepeatDelayMs - 1, t0 + kPadRepeatDelayMs, t0 + kPadRepeatDelayMs + 1,
                       t0 + kPadRepeatDelayMs + kPadRepeatIntervalMs}) {
        // This has to come before BeginFrame, or the repeat would not be seen until the following
        // frame.
        t.RepeatHeldDirections(now);
        Input::BeginFrame();
        repeats += Input::GetKeyRepeat(engine::Key::Down) ? "R" : ".";
        // A repeat must not look like a new press, or one held direction would act as many
        // presses.
        EXPECT_FALSE(Input::GetKeyDown(engine::Key::Down));
        EXPECT_FALSE(Input::GetKeyRepeat(engine::Key::GamepadA)) << "buttons that confirm never repeat";
    }
    // One letter a frame: nothing before the delay is over, a repeat at its end, nothing 1 ms
    // later, and the next repeat a full interval on.
    EXPECT_EQ(repeats, ".R.R");

    // The same engine key is now held by the keyboard alone. Even long after the controller's
    // delay has passed, no repeat may be made for it.
    FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, t0 + 2000));
    FeedAndLatch(KeyEvent(SDL_KEYDOWN, SDLK_DOWN));
    t.RepeatHeldDirections(t0 + 5000);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyRepeat(engine::Key::Down));
}

TEST_F(Translator, LosingTheWindowOrTheControllerReleasesWhatItHeld) {
    const std::vector<std::pair<const char*, SDL_Event>> cases = {
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST)},
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED)},
    };
    // Each case holds one key from the keyboard and one from the stick, so the event has to let go
    // of both devices.
    for (const auto& [what, event] : cases) {
        FeedAndLatch(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT));
        FeedAndLatch(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
        ASSERT_EQ(Held(), "Right Shift") << what;
        FeedAndLatch(event);
        EXPECT_EQ(Held(), "") << what;
        // Nothing stale afterwards: the stick must come back and go out again to press.
        FeedAndLatch(KeyEvent(SDL_KEYUP, SDLK_LSHIFT));
        // The stick's state was cleared together with its key, so the next report at full
        // deflection counts as a new press, with its own GetKeyDown.
        FeedAndLatch(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
        EXPECT_EQ(Held(), "Right") << what;
        EXPECT_TRUE(Input::GetKeyDown(engine::Key::Right)) << what;
        // Centres the stick so that the next case starts with nothing held.
        FeedAndLatch(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    }

    FeedAndLatch(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT));
    FeedAndLatch(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    FeedAndLatch(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    ASSERT_EQ(Held(), "Up A Shift");
    // The removal event carries nothing but its type. A and Up came from the controller and are
    // released; Shift came from the keyboard and stays.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    FeedAndLatch(removed);
    EXPECT_EQ(Held(), "Shift") << "the keyboard's keys stay held";
    // The release is an ordinary key up, so game code waiting for one still gets it when the
    // controller is unplugged.
    EXPECT_TRUE(Input::GetKeyUp(engine::Key::GamepadA));
}

class WindowInput : public window_testing::WindowTest {};

// Events pushed into SDL's queue while the window runs reach engine::Input in the next frame.
TEST_F(WindowInput, PushedPointerAndKeyEventsReachTheGameWithYFromTheBottom) {
    BuildRoadScene();
    int frame = 0;
    bool pressSeen = false, releaseSeen = false, keySeen = false, fingerSeen = false;
    // No pointer position is negative, so a value that was never written cannot pass for a real
    // one.
    Vec2 pressAt{-1}, fingerAt{-1};
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    // The callback runs once a frame and both pushes events and reads the results of earlier ones.
    // What is pushed in one frame is looked for in the next: the press goes in at frame 3 and is
    // read at 4, its release goes in at 4 and is read at 5. Returning false at frame 7 ends the
    // run.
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
            // The mouse has let go by now, so the finger finds the pointer free and its touch
            // counts as a new press.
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
    // Window y 50 from the top of 180 rows is 180 - 1 - 50 = 129 from the bottom.
    EXPECT_EQ(pressAt, Vec2(100, 129));
    EXPECT_TRUE(keySeen);
    EXPECT_TRUE(releaseSeen);
    EXPECT_TRUE(fingerSeen);
    // The finger's fractions scale by the last column and row, 319 and 179, and v 0.25 from the
    // top is 0.75 from the bottom. The result, 159.5 and 134.25, is not rounded to whole pixels.
    EXPECT_EQ(fingerAt, Vec2(0.5f * 319, 0.75f * 179));
}

TEST_F(WindowInput, AQuitEventClosesTheWindow) {
    BuildRoadScene();
    int frame = 0;
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.width = 160;
    o.height = 90;
    o.vsync = false;
    EXPECT_EQ(platform::sdl::RunWindow(world(), o,
                                       [&] {
                                           if (++frame == 2) platform::sdl::inject::Quit();
                                           // A limit in case the quit event has no effect: the run
                                           // would then still end, with frame at 50, and the last
                                           // check would fail instead of the test hanging.
                                           return frame < 50;
                                       }),
              0);
    // The quit pushed during the second call ends the loop before a third, and RunWindow reports
    // it as a normal end with 0.
    EXPECT_EQ(frame, 2);
}
#endif

}  // namespace
