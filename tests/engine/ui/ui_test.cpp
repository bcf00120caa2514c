// User-interface layout and hit testing: anchors on odd screen sizes and scaled canvases, hidden controls
// that must not block, clicks and selection, the focus that keys move, rich-label links, and the drawing
// list built from the same walk.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/focus.h"
#include "engine/ui/rich_label.h"
#include "engine/ui/ui_tree.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::ui::Rect;
namespace Input = engine::Input;
namespace ui = engine::ui;

engine::Event<> pressedEvent{"UiTest.Pressed"};
// Join takes the handler as a template argument, so it is a plain function that cannot capture;
// the count therefore lives out here and the test that uses it sets it to 0 first.
int raised = 0;
void CountRaise() {
    ++raised;
}

class Ui : public testing_support::WorldTest {
  protected:
    // The base set-up comes first because it prepares the world the tests build in. The odd screen
    // size makes centres and halves fall on half pixels, so rounding in the layout would show.
    // With no text measure set, the plain one applies: 0.55 of the font size per character,
    // whatever font the machine has.
    void SetUp() override {
        WorldTest::SetUp();
        Screen(1281, 721);
        ui::SetTextMeasure(nullptr);
    }
    void Screen(int w, int h) { Input::SetScreenSize(w, h); }
    // The default reference equals the fixture's screen size, so one reference pixel is one screen
    // pixel unless a test passes other numbers.
    GameObject& Canvas(float referenceW = 1281, float referenceH = 721) {
        GameObject& o = world().CreateObject("Canvas");
        auto& c = o.AddComponent<ui::Canvas>();
        c.referenceWidth = referenceW;
        c.referenceHeight = referenceH;
        return o;
    }
    // Hangs the new object under its parent before the control is added. Siblings draw in the
    // order they were added, so in these tests a later call also means lying on top.
    template <class T>
    T& Add(GameObject& parent, const std::string& name) {
        GameObject& o = world().CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<T>();
    }
    // A tap: press and release with a frame between (or in one frame).
    void Press(Vec2 p) {
        // The pointer call only reports the press; the frame after it is where the interface
        // reacts. A test that wants press and release in one frame calls Input directly instead.
        Input::PointerPressed(p);
        Frames(1);
    }
    void Release(Vec2 p) {
        Input::PointerReleased(p);
        Frames(1);
    }
};

TEST_F(Ui, AnchorsPlaceControlsOnOddScreens) {
    GameObject& canvas = Canvas();
    struct Case {
        const char* what;
        std::function<void(ui::Control&)> place;
        Rect want;
    };
    // Rectangles are x, y, width and height, with the origin at the bottom left and y going up.
    // PlaceAt lines up the same point of the control and its parent: for the top right corner,
    // 1281 - 200 - 20 = 1061 and 721 - 80 - 20 = 621.
    const std::vector<Case> cases = {
        {"stretched", [](ui::Control& c) { c.Stretch(); }, {0, 0, 1281, 721}},
        {"stretched with a margin",
         [](ui::Control& c) {
             c.Stretch({0, 0}, {1, 1}, 10);
         },
         {10, 10, 1261, 701}},
        {"centred fixed size",
         [](ui::Control& c) {
             c.PlaceAt({0.5f, 0.5f}, {100, 50});
         },
         {590.5f, 335.5f, 100, 50}},
        {"top-right corner, moved in",
         [](ui::Control& c) {
             c.PlaceAt({1, 1}, {200, 80}, {-20, -20});
         },
         {1061, 621, 200, 80}},
        {"bottom strip",
         [](ui::Control& c) {
             // Both anchors lie on the bottom edge, so the anchored height is zero and the top
             // offset of 80 alone gives the strip its height.
             c.anchorMin = {0, 0};
             c.anchorMax = {1, 0};
             c.offsetMax = {0, 80};
         },
         {0, 0, 1281, 80}},
        {"right half",
         [](ui::Control& c) {
             c.Stretch({0.5f, 0}, {1, 1});
         },
         {640.5f, 0, 640.5f, 721}},
    };
    for (const Case& c : cases) {
        auto& image = Add<ui::Image>(canvas, c.what);
        c.place(image);
        // Read without running a frame: the rectangle must be right as soon as the anchors are
        // set.
        EXPECT_EQ(image.screenRect(), c.want) << c.what;
    }
}

TEST_F(Ui, ChildrenFollowTheirParentAndTheCanvasScalesReferencePixels) {
    Screen(2560, 1440);
    GameObject& canvas = Canvas(1280, 720);  // twice the reference size: 2 pixels a reference pixel
    auto& panel = Add<ui::Panel>(canvas, "panel");
    panel.PlaceAt({0, 0}, {400, 300}, {10, 10});
    auto& button = Add<ui::Button>(panel.gameObject(), "button");
    // The margin is in reference pixels too. The button gets 800 x 300 of the panel, less 5 x 2 =
    // 10 pixels on each side: 780 x 280, starting at 20 + 10 = 30.
    button.Stretch({0, 0}, {1, 0.5f}, 5);
    EXPECT_EQ(panel.screenRect(), (Rect{20, 20, 800, 600}));
    EXPECT_EQ(button.screenRect(), (Rect{30, 30, 780, 280}));
    // An object without a control between them passes its parent's rectangle on.
    GameObject& group = world().CreateObject("group");
    // The group has no rectangle of its own, so the stretched image inside it has to be measured
    // against the panel, two levels up.
    group.transform().SetParent(&panel.transform(), false);
    auto& inner = Add<ui::Image>(group, "inner");
    inner.Stretch();
    EXPECT_EQ(inner.screenRect(), panel.screenRect());

    // Matching height only: a screen twice as tall doubles everything, however wide it is.
    canvas.GetComponent<ui::Canvas>()->matchWidthOrHeight = 1;
    Screen(1000, 1440);
    EXPECT_FLOAT_EQ(panel.ScaleFactor(1000, 1440), 2);
    canvas.GetComponent<ui::Canvas>()->matchWidthOrHeight = 0.5f;
    // The width ratio is 2 and the height ratio 1. Halfway between them is the square root of 2,
    // about 1.41, since the ratios are blended as powers; a plain average would give 1.5.
    EXPECT_FLOAT_EQ(panel.ScaleFactor(2560, 720), std::sqrt(2.0f));
}

TEST_F(Ui, OnlyShownControlsThatMeetThePointerBlockIt) {
    GameObject& canvas = Canvas();
    auto& back = Add<ui::Button>(canvas, "back");
    back.Stretch({0, 0}, {0.5f, 1});
    auto& cover = Add<ui::Image>(canvas, "cover");  // drawn later, over the button
    cover.Stretch({0, 0}, {0.5f, 1});
    auto& label = Add<ui::Label>(canvas, "hud text");  // labels let the pointer through
    label.Stretch();
    // Both buttons and images here end at x = 640.5, so the right point meets the label alone.
    const Vec2 onLeft{100, 100}, onRight{1000, 100};

    EXPECT_EQ(ui::ControlAt(onLeft), &back)
        << "an image that does not meet the pointer does not hide the button";
    cover.raycastTarget = true;
    EXPECT_EQ(ui::ControlAt(onLeft), &cover);
    // Switching off the component is enough to uncover the button, while the next step switches
    // off a whole object; hit testing has to respect both.
    cover.SetEnabled(false);
    EXPECT_EQ(ui::ControlAt(onLeft), &back);
    back.gameObject().SetActive(false);
    EXPECT_EQ(ui::ControlAt(onLeft), nullptr);
    EXPECT_EQ(ui::ControlAt(onRight), nullptr);

    // A hidden panel hides its children, however they are set.
    auto& modal = Add<ui::Panel>(canvas, "modal");
    modal.Stretch();
    auto& ok = Add<ui::Button>(modal.gameObject(), "ok");
    // The button fills the panel, which fills the screen, so the right point that was free above
    // is now covered.
    ok.Stretch();
    Input::PointerMoved(onRight);
    Frames(1);
    EXPECT_TRUE(ui::IsPointerOverUI());
    modal.gameObject().SetActive(false);
    // No frame has run since the panel was hidden, so the answer has to come from what is shown
    // now and not from the last frame.
    EXPECT_FALSE(ui::IsPointerOverUI());
    canvas.SetActive(false);
    // The panel's own switch is on again but the canvas above it is off, and an object shows only
    // when all its parents do.
    modal.gameObject().SetActive(true);
    EXPECT_EQ(ui::ControlAt(onRight), nullptr);
}

TEST_F(Ui, AClickIsAPressAndAReleaseOverTheSameButton) {
    GameObject& canvas = Canvas();
    auto& button = Add<ui::Button>(canvas, "start");
    button.PlaceAt({0.5f, 0.5f}, {200, 100});
    auto& caption =
        Add<ui::Label>(button.gameObject(), "caption");  // a label inside takes part in the button
    // Makes the caption the topmost control under the pointer, so a click reaches the button only
    // if it is passed up from the label.
    caption.raycastTarget = true;
    caption.Stretch();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    const Vec2 on{640, 360}, off{10, 10};

    Press(on);
    EXPECT_EQ(clicks, 0) << "a press alone is not a click";
    Release(on);
    EXPECT_EQ(clicks, 1);

    Press(on);
    Release(off);
    // The mirror of the step before: a press outside followed by a release on the button. Keeping
    // only the release position would wrongly count this one.
    Press(off);
    Release(on);
    EXPECT_EQ(clicks, 1) << "press and release must both be over the button";

    Input::PointerPressed(on);
    // Both calls come before any frame, so the press must not be lost just because the pointer is
    // already up when the frame looks.
    Input::PointerReleased(on);  // a quick tap, both in one frame
    Frames(1);
    EXPECT_EQ(clicks, 2);

    // Checked with a full press and release on the button, the same steps that counted as a click
    // above.
    button.interactable = false;
    Press(on);
    Release(on);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, AButtonCanRaiseAnEventAndClickHandlersMayCloseTheInterface) {
    raised = 0;
    // The event outlives the test, so the handler is taken off again below; otherwise later raises
    // would still reach the counter.
    pressedEvent.Join<&CountRaise>();
    GameObject& canvas = Canvas();
    auto& button = Add<ui::Button>(canvas, "pause");
    button.Stretch();
    button.Bind(pressedEvent);
    Press({5, 5});
    Release({5, 5});
    EXPECT_EQ(raised, 1);
    pressedEvent.Leave<&CountRaise>();

    // A click that switches the whole interface off, then another canvas later: nothing dangles.
    button.onClick = [&] { canvas.SetActive(false); };
    Press({5, 5});
    Release({5, 5});
    EXPECT_FALSE(ui::IsPointerOverUI());
    GameObject& second = Canvas();
    Add<ui::Button>(second, "again").Stretch();
    Input::PointerMoved({5, 5});
    // The new canvas is found in the next frame, so nothing may hold on to the canvas that was
    // switched off.
    Frames(1);
    EXPECT_TRUE(ui::IsPointerOverUI());
}

TEST_F(Ui, APressedButtonStaysSelectedUntilAPressElsewhereOrItHides) {
    GameObject& canvas = Canvas();
    auto& nitro = Add<ui::Button>(canvas, "nitro");
    nitro.PlaceAt({1, 0}, {100, 100});
    // The button's corner sits in the screen's bottom right corner, spanning 1181 to 1281 and 0 to
    // 100; the first point is its middle.
    const Vec2 on{1231, 50}, off{100, 600};
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    Press(on);
    Release(on);
    EXPECT_EQ(ui::SelectedControl(), &nitro);
    Input::PointerMoved(off);
    Frames(1);
    EXPECT_TRUE(ui::IsPointerOverUI()) << "a selected control counts wherever the pointer is";
    // The press already ends the selection, but the question is asked while the pointer is still
    // down. If the answer turned false here, the same tap would also reach the game behind the
    // interface.
    Press(off);
    EXPECT_TRUE(ui::IsPointerOverUI()) << "the press that ends a selection is still the interface's";
    Release(off);
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    EXPECT_FALSE(ui::IsPointerOverUI());

    Press(on);
    // Hidden while still held, with no release and no frame after it: the selection must end at
    // once, or an invisible button would go on claiming the pointer.
    nitro.gameObject().SetActive(false);
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    EXPECT_FALSE(ui::IsPointerOverUI());
}

TEST_F(Ui, WithoutACanvasThereIsNoInterface) {
    GameObject& loose = world().CreateObject("loose");
    // Stretched so that it would cover the pointer if a canvas were there to give it a rectangle.
    loose.AddComponent<ui::Button>().Stretch();
    Input::PointerMoved({10, 10});
    Frames(1);
    EXPECT_FALSE(ui::IsPointerOverUI());
}

TEST_F(Ui, RichLabelFindsTheLinkUnderAPointAndNothingBetweenLinks) {
    GameObject& canvas = Canvas();
    auto& policy = Add<ui::RichLabel>(canvas, "policy");
    policy.Stretch({0, 0}, {1, 1});
    policy.alignment = ui::TextAlignment::UpperLeft;
    policy.fontSize = 20;  // plain measure: 11 px a character, 24 px a line
    // One link value is bare and the other quoted, and the quotes must not end up in the id. The
    // tags take no room: columns count characters of the shown text, so "terms" starts at column 4
    // and "mail" at 14.
    policy.text = "See <link=https://a.example>terms</link> and <link=\"mailto:b@example\">mail</link>\nok";
    ASSERT_EQ(policy.links().size(), 2u);
    EXPECT_EQ(policy.links()[0].id, "https://a.example");
    EXPECT_EQ(policy.links()[1].id, "mailto:b@example");
    EXPECT_EQ(policy.links()[1].text, "mail");
    EXPECT_EQ(policy.shownText(), "See terms and mail\nok");
    const float top = 721, line = 24, ch = 11;
    // Turns a column and row into a point 1 px inside that character and 5 px under the top of its
    // line. Rows are subtracted since y goes up: row 1 starts at 721 - 24 = 697.
    auto at = [&](float column, float row) { return Vec2(column * ch + 1, top - row * line - 5); };
    EXPECT_EQ(policy.FindIntersectingLink(at(0, 0)), -1);   // "See"
    EXPECT_EQ(policy.FindIntersectingLink(at(4, 0)), 0);    // "terms"
    EXPECT_EQ(policy.FindIntersectingLink(at(10, 0)), -1);  // "and", between the links
    EXPECT_EQ(policy.FindIntersectingLink(at(15, 0)), 1);   // "mail"
    EXPECT_EQ(policy.FindIntersectingLink(at(0, 1)), -1);   // "ok" on the next line
    // Row 1 holds only the two characters of "ok", so a link's area must stop at its own line.
    EXPECT_EQ(policy.FindIntersectingLink(at(4, 1)), -1);   // below the first link
}

TEST_F(Ui, TextWrapsBetweenWordsAndAlignsInItsBox) {
    std::vector<ui::TextRun> runs;
    ui::TextLayoutScratch scratch;
    const std::vector<ui::TextSpan> text = {{"one two three", -1}};
    // 10 px a character: "one two" is 70 px, so a 75 px box wraps before "three".
    ui::LayoutText(text, {0, 0, 75, 100}, 10.0f / 0.55f, ui::TextAlignment::UpperRight, true, runs, scratch);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "one two");
    EXPECT_EQ(runs[1].text, "three");
    // Right alignment is checked at each run's right edge, so the space at the break must not
    // count towards the first line's width.
    EXPECT_NEAR(runs[0].x + runs[0].width, 75, 1e-3f);
    EXPECT_NEAR(runs[1].x + runs[1].width, 75, 1e-3f);
    EXPECT_NEAR(runs[0].top, 100, 1e-3f);
    EXPECT_LT(runs[1].top, runs[0].top);

    // Without wrapping the text stays one run of 13 x 10 = 130 px and sticks out of the 75 px box
    // evenly on both sides, with its middle at 37.5. The same vector is passed again, so the old
    // runs must be replaced and not added to.
    ui::LayoutText(text, {0, 0, 75, 100}, 10.0f / 0.55f, ui::TextAlignment::MiddleCenter, false, runs,
                   scratch);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].x + runs[0].width / 2, 37.5f, 1e-3f);
    EXPECT_NEAR(runs[0].top - runs[0].height / 2, 50, 1e-3f);
}

TEST_F(Ui, DrawListFollowsTreeOrderAndShowsWhatIsShown) {
    GameObject& canvas = Canvas();
    auto& panel = Add<ui::Panel>(canvas, "panel");
    panel.color = {0, 0, 0, 0.5f};
    auto& button = Add<ui::Button>(panel.gameObject(), "button");
    button.PlaceAt({0.5f, 0.5f}, {200, 100});
    auto& label = Add<ui::Label>(button.gameObject(), "caption");
    label.text = "GO";
    auto& hidden = Add<ui::Image>(canvas, "hidden");
    hidden.SetEnabled(false);
    auto& clear = Add<ui::Image>(canvas, "clear");
    clear.color.a = 0;

    ui::UiDrawList list;
    ui::BuildUiDrawList(world(), 1281, 721, list);
    // Panel, button and caption, each parent before its children. The disabled image gives no
    // item, and neither does the fully transparent one.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].color, panel.color);
    EXPECT_EQ(list.items[1].color, button.color);
    EXPECT_EQ(list.items[2].kind, ui::UiDrawItem::Kind::Text);
    EXPECT_EQ(list.items[2].text, "GO");

    // Pressed and not released, so the button is still held when the list is built again.
    Input::PointerPressed({640, 360});
    Frames(1);
    ui::BuildUiDrawList(world(), 1281, 721, list);
    EXPECT_EQ(list.items[1].color, button.pressedColor) << "a held button draws pressed";
}

// A 3 x 3 grid of 100 x 50 buttons 150 apart across and 100 apart down ("r0c0" top-left), and a wide button
// below it that spans all three columns.
class Focus : public Ui {
  protected:
    // The canvas and buttons belong to the world; the fixture keeps plain pointers to find them by
    // name. Columns start at x = 100, 250 and 400, and rows at y = 500, 400 and 300, so row 0 is
    // on top.
    void SetUp() override {
        Ui::SetUp();
        canvas = &Canvas();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::string name = "r" + std::to_string(row) + "c" + std::to_string(col);
                buttons[name] = &Add<ui::Button>(*canvas, name);
                buttons[name]->PlaceAt({0, 0}, {100, 50}, {100.0f + col * 150, 500.0f - row * 100});
            }
        buttons["wide"] = &Add<ui::Button>(*canvas, "wide");
        buttons["wide"]->PlaceAt({0, 0}, {400, 50}, {100, 150});
    }
    // Looks up with at, so a mistyped name throws instead of adding a null button to the map.
    ui::Button& B(const std::string& name) { return *buttons.at(name); }
    std::string FocusedName() {
        const ui::Control* c = ui::FocusedControl();
        return c ? c->gameObject().name() : "none";
    }
    GameObject* canvas = nullptr;
    std::map<std::string, ui::Button*> buttons;
};

TEST_F(Focus, ArrowsMoveToTheNearestButtonThatWay) {
    using D = ui::Direction;
    struct Case {
        const char* from;
        D direction;
        const char* want;
    };
    const std::vector<Case> plain = {
        {"r1c1", D::Up, "r0c1"},    {"r1c1", D::Down, "r2c1"}, {"r1c1", D::Left, "r1c0"},
        {"r1c1", D::Right, "r1c2"}, {"r0c0", D::Up, "r0c0"},   {"r0c0", D::Left, "r0c0"},
        {"r0c2", D::Right, "r0c2"}, {"r2c0", D::Down, "wide"}, {"r2c2", D::Down, "wide"},
        {"wide", D::Up, "r2c1"},  // of three right above it, the one most in line
        {"wide", D::Down, "wide"},
    };
    for (const Case& c : plain) {
        ui::SetFocusedControl(&B(c.from));
        // MoveFocus reports whether the focus changed, which is expected exactly when the two
        // names differ. One side is made a string so that the text is compared and not the
        // pointers. At the edge of the grid the focus stays put and does not wrap.
        EXPECT_EQ(ui::MoveFocus(c.direction), std::string(c.from) != c.want) << c.from;
        EXPECT_EQ(FocusedName(), c.want) << c.from << " " << static_cast<int>(c.direction);
        EXPECT_TRUE(ui::IsFocusRingShown());
    }

    // A button that cannot be clicked is passed over: disabled, or covered by a control that meets the
    // pointer.
    B("r1c1").interactable = false;
    auto& cover = Add<ui::Image>(*canvas, "cover");
    cover.raycastTarget = true;
    // Reaches 10 px past r2c0 on every side, to x = 210 and y = 360, and so stays clear of r2c1 at
    // 250 and r1c0 at 400.
    cover.PlaceAt({0, 0}, {120, 70}, {90, 290});  // over r2c0
    // With r1c1 off, moving up or down the middle column skips a row. With r2c0 covered, moving
    // left from r2c1 has nothing in its own row and settles for r1c0, one row up.
    const std::vector<Case> hidden = {
        {"r2c1", D::Up, "r0c1"},
        {"r0c1", D::Down, "r2c1"},
        {"r2c1", D::Left, "r1c0"},
        {"wide", D::Up, "r2c1"},
    };
    for (const Case& c : hidden) {
        ui::SetFocusedControl(&B(c.from));
        ui::MoveFocus(c.direction);
        EXPECT_EQ(FocusedName(), c.want) << c.from << " " << static_cast<int>(c.direction);
    }
}

TEST_F(Focus, TabGoesThroughClickableButtonsInDrawingOrderAndWraps) {
    B("r0c1").interactable = false;
    for (const char* name : {"r1c0", "r1c1", "r1c2", "r2c0", "r2c1", "r2c2"})
        B(name).gameObject().SetActive(false);
    struct Step {
        bool backwards;
        const char* want;
    };
    // Only r0c0, r0c2 and wide can still be clicked. Each step goes on from the one before, so the
    // list crosses the end going forwards and then the start going backwards.
    const std::vector<Step> steps = {
        {false, "r0c0"},  // nothing focused: the first
        {false, "r0c2"}, {false, "wide"}, {false, "r0c0"}, {true, "wide"}, {true, "r0c2"},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(ui::FocusNext(s.backwards));
        EXPECT_EQ(FocusedName(), s.want);
    }
    ui::SetFocusedControl(nullptr);
    ui::FocusNext(true);
    EXPECT_EQ(FocusedName(), "wide") << "nothing focused, backwards: the last";
    for (const char* name : {"r0c0", "r0c2"})
        B(name).gameObject().SetActive(false);
    // A lone button wraps round to itself, which is reported as no move.
    EXPECT_FALSE(ui::FocusNext()) << "the only button keeps the focus";
    EXPECT_EQ(FocusedName(), "wide");
}

TEST_F(Focus, AControlThatStopsShowingLosesTheFocusForGood) {
    struct Case {
        const char* what;
        std::function<void(ui::Button&)> hide, show;
    };
    const std::vector<Case> cases = {
        {"object hidden", [](ui::Button& b) { b.gameObject().SetActive(false); },
         [](ui::Button& b) { b.gameObject().SetActive(true); }},
        {"button disabled", [](ui::Button& b) { b.SetEnabled(false); },
         [](ui::Button& b) { b.SetEnabled(true); }},
        {"not interactable", [](ui::Button& b) { b.interactable = false; },
         [](ui::Button& b) { b.interactable = true; }},
        {"canvas hidden", [](ui::Button& b) { b.transform().parent()->gameObject().SetActive(false); },
         [](ui::Button& b) { b.transform().parent()->gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        ui::Button& button = B("r1c1");
        ui::SetFocusedControl(&button);
        Frames(1);
        ASSERT_EQ(ui::FocusedControl(), &button) << c.what;
        c.hide(button);
        Frames(1);
        // Shown again before the check: had the focus only been masked while the button was
        // hidden, it would come back here. The frame in between is what has to clear it.
        c.show(button);
        EXPECT_EQ(ui::FocusedControl(), nullptr) << c.what;
        EXPECT_FALSE(ui::ClickFocused()) << c.what;
    }
    ui::SetFocusedControl(&B("r1c1"));
    // The map still holds the pointer to this button after it is destroyed, so r1c1 must not be
    // looked up and used from here on.
    world().Destroy(&B("r1c1").gameObject());
    Frames(1);
    EXPECT_EQ(ui::FocusedControl(), nullptr) << "destroyed";
    EXPECT_TRUE(ui::MoveFocus(ui::Direction::Down)) << "moving from no focus starts at the first button";
    EXPECT_EQ(FocusedName(), "r0c0");
}

TEST_F(Focus, TheFocusIsNotThePointerButClicksAsItWould) {
    ui::Button& start = B("r0c0");
    int clicks = 0;
    start.onClick = [&] { ++clicks; };
    ui::SetFocusedControl(&start);
    Input::PointerMoved({1000, 100});  // on the road, away from every button
    Frames(1);
    // This is where focus and selection differ: a selected button claims the pointer wherever it
    // is, while a focused one leaves taps beside it to the game.
    EXPECT_FALSE(ui::IsPointerOverUI()) << "a focused control does not swallow taps";
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    EXPECT_TRUE(ui::ClickFocused());
    // Counted with no frame in between, so the click handler runs inside ClickFocused itself.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui::IsPointerOverUI()) << "nor does clicking it";

    // A press on a button moves the focus there, without the ring; keys bring the ring back.
    Press({260, 310});
    Release({260, 310});
    EXPECT_EQ(FocusedName(), "r2c1");
    EXPECT_FALSE(ui::IsFocusRingShown());
    EXPECT_TRUE(ui::MoveFocus(ui::Direction::Down));
    EXPECT_EQ(FocusedName(), "wide");
    EXPECT_TRUE(ui::IsFocusRingShown());

    ui::SetFocusedControl(nullptr);
    EXPECT_FALSE(ui::ClickFocused());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Focus, TheRingDrawsRoundTheFocusedButtonWhileItsRingShows) {
    ui::UiDrawList list;
    // Finds the ring by its colour alone. It reads the list by reference, so each call sees
    // whatever was built last, and a build has to come before it.
    auto ringItems = [&] {
        std::vector<size_t> at;
        for (size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i].color == ui::kFocusRingColor) at.push_back(i);
        return at;
    };
    ui::Button& button = B("r1c1");
    auto& caption = Add<ui::Label>(button.gameObject(), "caption");
    caption.text = "GO";
    ui::BuildUiDrawList(world(), 1281, 721, list);
    EXPECT_TRUE(ringItems().empty()) << "nothing focused";

    ui::SetFocusedControl(&button);
    ui::BuildUiDrawList(world(), 1281, 721, list);
    const std::vector<size_t> ring = ringItems();
    ASSERT_EQ(ring.size(), 4u);
    // The next check reads the item just before the ring, so the ring must not be first in the
    // list.
    ASSERT_GT(ring.front(), 0u);
    EXPECT_EQ(list.items[ring.front() - 1].rect, button.screenRect())
        << "the ring follows the button's own box";
    EXPECT_EQ(ring.back() - ring.front(), 3u);
    // The caption was added so that an item surely follows the ring; drawn in this order, the ring
    // cannot cover what is inside the button.
    EXPECT_EQ(list.items[ring.back() + 1].kind, ui::UiDrawItem::Kind::Text)
        << "and comes before its children";
    // Strips 3 px wide, 2 px outside the 100 x 50 box at (250, 400), with no pixel twice.
    const std::vector<Rect> want = {
        {245, 395, 110, 3}, {245, 452, 110, 3}, {245, 398, 3, 54}, {352, 398, 3, 54}};
    // The outer edge lies 2 + 3 = 5 px out, so the top and bottom strips start at 245 and are 110
    // wide. The side strips fill only the gap between them, from 398 to 452, so a see-through ring
    // would not look darker at its corners.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(list.items[ring[i]].rect, want[i]) << i;

    button.gameObject().SetActive(false);
    ui::BuildUiDrawList(world(), 1281, 721, list);
    EXPECT_TRUE(ringItems().empty()) << "hidden";
    button.gameObject().SetActive(true);
    // The same button gets the focus once more, this time from the pointer, so the missing ring
    // below is due to how it was focused.
    Press({300, 420});  // the pointer's focus shows no ring
    Release({300, 420});
    ASSERT_EQ(ui::FocusedControl(), &button);
    ui::BuildUiDrawList(world(), 1281, 721, list);
    EXPECT_TRUE(ringItems().empty()) << "focused by the pointer";
}

TEST_F(Ui, StrokesDrawTheirSegmentsAsLinesInTheirColour) {
    Screen(2562, 1442);  // twice the reference size
    GameObject& canvas = Canvas();
    auto& crack = Add<ui::Strokes>(canvas, "crack");
    crack.PlaceAt({0, 0}, {200, 100}, {10, 20});  // pixels (20, 40) to (420, 240)
    crack.color = {1, 1, 1, 0.5f};
    crack.thickness = 1.5f;
    // Segment ends are fractions of the control's box, so the same strokes fit a box of any size.
    crack.segments = {{{0, 0}, {1, 1}}, {{0.5f, 1}, {0.25f, 0}}};
    ui::UiDrawList list;
    ui::BuildUiDrawList(world(), 2562, 1442, list);
    ASSERT_EQ(list.items.size(), 2u);
    for (const ui::UiDrawItem& item : list.items) {
        EXPECT_EQ(item.kind, ui::UiDrawItem::Kind::Line);
        EXPECT_EQ(item.color, crack.color);
        // A line item carries its thickness in the fontSize field, already in screen pixels: 1.5 x
        // 2 = 3.
        EXPECT_FLOAT_EQ(item.fontSize, 3);
    }
    EXPECT_EQ(list.items[0].rect, (Rect{20, 40, 400, 200}));
    // For a line the rectangle is a start point and a signed step to the end. The second one
    // starts at 20 + 0.5 x 400 = 220 and 40 + 200 = 240, and goes a quarter of the width left and
    // the full height down. Whoever draws it must not take the width and height as positive.
    EXPECT_EQ(list.items[1].rect, (Rect{220, 240, -100, -200})) << "a line may run down and to the left";
    crack.color.a = 0;
    ui::BuildUiDrawList(world(), 2562, 1442, list);
    EXPECT_TRUE(list.items.empty()) << "faded out";
}

}  // namespace
