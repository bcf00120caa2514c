// User-interface layout and hit testing: anchors on odd screen sizes and scaled canvases, hidden controls
// that must not block, clicks and selection, rich-label links, and the drawing list built from the same walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"
#include "engine/ui/ui_tree.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::ui::Rect;
namespace Input = engine::Input;
namespace ui = engine::ui;

// Builds small object trees under a canvas, feeds them pointer input and checks the rectangles,
// hit tests, selection and drawing items that come back. The fixture gives each test a 1281 by 721
// screen, and the default canvas has the same reference size, so one reference pixel is one screen
// pixel unless a test changes either. Pointer input takes effect when a frame runs, so tests step
// a frame between input and the checks on it. The event and its counter live at file scope and
// outlast a test, so the test that uses them resets the counter and leaves the event itself.
engine::Event<> pressedEvent{"UiTest.Pressed"};
int raised = 0;
void CountRaise() {
    ++raised;
}

class Ui : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen(1281, 721);
        // With no measure set, text widths come from the plain rule of 0.55 of the font size a
        // character. The text tests below compute their expected positions from it, so a measure
        // left in place would shift them.
        ui::SetTextMeasure(nullptr);
    }
    void Screen(int w, int h) { Input::SetScreenSize(w, h); }
    // The default reference size must stay equal to the size SetUp gives the screen; otherwise the
    // scale is no longer 1 and the expected pixel values in most tests change.
    GameObject& Canvas(float referenceW = 1281, float referenceH = 721) {
        GameObject& o = world().CreateObject("Canvas");
        auto& c = o.AddComponent<ui::Canvas>();
        c.referenceWidth = referenceW;
        c.referenceHeight = referenceH;
        return o;
    }
    // Controls become children in the order of the calls, and that order matters: a later sibling
    // is drawn over an earlier one and is hit first.
    template <class T>
    T& Add(GameObject& parent, const std::string& name) {
        GameObject& o = world().CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o.AddComponent<T>();
    }
    // A tap: press and release with a frame between (or in one frame).
    void Press(Vec2 p) {
        Input::PointerPressed(p);
        Frames(1);
    }
    // The frame after the release is what delivers the click, so click counts can be checked as
    // soon as this returns.
    void Release(Vec2 p) {
        Input::PointerReleased(p);
        Frames(1);
    }
};

TEST_F(Ui, AnchorsPlaceControlsOnOddScreens) {
    GameObject& canvas = Canvas();
    // Rectangles are x, y, width and height, with y growing upwards from the bottom of the screen.
    struct Case {
        const char* what;
        std::function<void(ui::Control&)> place;
        Rect want;
    };
    const std::vector<Case> cases = {
        {"stretched", [](ui::Control& c) { c.Stretch(); }, {0, 0, 1281, 721}},
        {"stretched with a margin",
         [](ui::Control& c) {
             // The margin comes off every side, so the width is 1281 - 2 * 10 = 1261 and the
             // height 721 - 20 = 701.
             c.Stretch({0, 0}, {1, 1}, 10);
         },
         {10, 10, 1261, 701}},
        {"centred fixed size",
         [](ui::Control& c) {
             // An odd screen leaves half pixels, which layout keeps unrounded: (1281 - 100) / 2 =
             // 590.5 and (721 - 50) / 2 = 335.5.
             c.PlaceAt({0.5f, 0.5f}, {100, 50});
         },
         {590.5f, 335.5f, 100, 50}},
        {"top-right corner, moved in",
         [](ui::Control& c) {
             // The control's own top-right corner sits on the anchor before the offset moves it:
             // 1281 - 200 - 20 = 1061 and 721 - 80 - 20 = 621.
             c.PlaceAt({1, 1}, {200, 80}, {-20, -20});
         },
         {1061, 621, 200, 80}},
        {"bottom strip",
         [](ui::Control& c) {
             // Both vertical anchors lie on the bottom edge, so the height comes from the offsets
             // alone: the upper one lifts the top edge to 80.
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
        // Exact comparison works because the expected values are whole or half pixels, which a
        // float holds without error.
        EXPECT_EQ(image.screenRect(), c.want) << c.what;
    }
}

TEST_F(Ui, ChildrenFollowTheirParentAndTheCanvasScalesReferencePixels) {
    Screen(2560, 1440);
    GameObject& canvas = Canvas(1280, 720);  // twice the reference size: 2 pixels a reference pixel
    auto& panel = Add<ui::Panel>(canvas, "panel");
    panel.PlaceAt({0, 0}, {400, 300}, {10, 10});
    auto& button = Add<ui::Button>(panel.gameObject(), "button");
    // Margins scale too: 5 becomes 10 pixels. The lower half of the 800 by 600 panel is 800 by
    // 300, less 10 on each side gives 780 by 280, starting at 20 + 10 = 30.
    button.Stretch({0, 0}, {1, 0.5f}, 5);
    EXPECT_EQ(panel.screenRect(), (Rect{20, 20, 800, 600}));
    EXPECT_EQ(button.screenRect(), (Rect{30, 30, 780, 280}));
    // An object without a control between them passes its parent's rectangle on.
    GameObject& group = world().CreateObject("group");
    group.transform().SetParent(&panel.transform(), false);
    auto& inner = Add<ui::Image>(group, "inner");
    inner.Stretch();
    EXPECT_EQ(inner.screenRect(), panel.screenRect());

    // Matching height only: a screen twice as tall doubles everything, however wide it is.
    canvas.GetComponent<ui::Canvas>()->matchWidthOrHeight = 1;
    Screen(1000, 1440);
    EXPECT_FLOAT_EQ(panel.ScaleFactor(1000, 1440), 2);
    // Halfway between the two, the factors blend by their geometric mean: width gives 2560 / 1280
    // = 2, height gives 720 / 720 = 1, and the result is sqrt(2), not 1.5.
    canvas.GetComponent<ui::Canvas>()->matchWidthOrHeight = 0.5f;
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
    // The left half ends at x = 640.5, so the first point lies under both the button and the
    // cover, and the second under the label alone.
    const Vec2 onLeft{100, 100}, onRight{1000, 100};

    EXPECT_EQ(ui::ControlAt(onLeft), &back)
        << "an image that does not meet the pointer does not hide the button";
    cover.raycastTarget = true;
    EXPECT_EQ(ui::ControlAt(onLeft), &cover);
    cover.SetEnabled(false);
    EXPECT_EQ(ui::ControlAt(onLeft), &back);
    back.gameObject().SetActive(false);
    EXPECT_EQ(ui::ControlAt(onLeft), nullptr);
    EXPECT_EQ(ui::ControlAt(onRight), nullptr);

    // A hidden panel hides its children, however they are set.
    auto& modal = Add<ui::Panel>(canvas, "modal");
    modal.Stretch();
    auto& ok = Add<ui::Button>(modal.gameObject(), "ok");
    ok.Stretch();
    Input::PointerMoved(onRight);
    Frames(1);
    EXPECT_TRUE(ui::IsPointerOverUI());
    // No frame runs between this and the next check, so hiding a control must take effect on the
    // query at once.
    modal.gameObject().SetActive(false);
    EXPECT_FALSE(ui::IsPointerOverUI());
    // The panel is switched back on below while its canvas is off: being active itself is not
    // enough, every ancestor must be active too.
    canvas.SetActive(false);
    modal.gameObject().SetActive(true);
    EXPECT_EQ(ui::ControlAt(onRight), nullptr);
}

TEST_F(Ui, AClickIsAPressAndAReleaseOverTheSameButton) {
    GameObject& canvas = Canvas();
    auto& button = Add<ui::Button>(canvas, "start");
    button.PlaceAt({0.5f, 0.5f}, {200, 100});
    auto& caption =
        Add<ui::Label>(button.gameObject(), "caption");  // a label inside takes part in the button
    // The caption now covers the button and is the topmost control under the pointer, so the click
    // has to find its way up to the button that holds it.
    caption.raycastTarget = true;
    caption.Stretch();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    const Vec2 on{640, 360}, off{10, 10};

    Press(on);
    EXPECT_EQ(clicks, 0) << "a press alone is not a click";
    Release(on);
    EXPECT_EQ(clicks, 1);

    // Two broken halves in a row: pressed on the button but released outside, then the reverse. A
    // press remembered from the first half would wrongly pair with the last release.
    Press(on);
    Release(off);
    Press(off);
    Release(on);
    EXPECT_EQ(clicks, 1) << "press and release must both be over the button";

    Input::PointerPressed(on);
    Input::PointerReleased(on);  // a quick tap, both in one frame
    Frames(1);
    EXPECT_EQ(clicks, 2);

    button.interactable = false;
    Press(on);
    Release(on);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, AButtonCanRaiseAnEventAndClickHandlersMayCloseTheInterface) {
    raised = 0;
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
    // The handler switches off the canvas of the very button being clicked, so click handling must
    // survive its controls going inactive midway.
    Press({5, 5});
    Release({5, 5});
    EXPECT_FALSE(ui::IsPointerOverUI());
    GameObject& second = Canvas();
    Add<ui::Button>(second, "again").Stretch();
    Input::PointerMoved({5, 5});
    Frames(1);
    EXPECT_TRUE(ui::IsPointerOverUI());
}

TEST_F(Ui, APressedButtonStaysSelectedUntilAPressElsewhereOrItHides) {
    GameObject& canvas = Canvas();
    auto& nitro = Add<ui::Button>(canvas, "nitro");
    nitro.PlaceAt({1, 0}, {100, 100});
    // Anchored to the bottom-right corner, the button covers x 1181 to 1281 and y 0 to 100, so the
    // first point is its centre.
    const Vec2 on{1231, 50}, off{100, 600};
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    Press(on);
    Release(on);
    EXPECT_EQ(ui::SelectedControl(), &nitro);
    Input::PointerMoved(off);
    Frames(1);
    EXPECT_TRUE(ui::IsPointerOverUI()) << "a selected control counts wherever the pointer is";
    Press(off);
    EXPECT_TRUE(ui::IsPointerOverUI()) << "the press that ends a selection is still the interface's";
    Release(off);
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    EXPECT_FALSE(ui::IsPointerOverUI());

    // The button is hidden while still held, and the selection must be gone without a frame in
    // between.
    Press(on);
    nitro.gameObject().SetActive(false);
    EXPECT_EQ(ui::SelectedControl(), nullptr);
    EXPECT_FALSE(ui::IsPointerOverUI());
}

TEST_F(Ui, WithoutACanvasThereIsNoInterface) {
    GameObject& loose = world().CreateObject("loose");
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
    policy.text = "See <link=https://a.example>terms</link> and <link=\"mailto:b@example\">mail</link>\nok";
    ASSERT_EQ(policy.links().size(), 2u);
    EXPECT_EQ(policy.links()[0].id, "https://a.example");
    EXPECT_EQ(policy.links()[1].id, "mailto:b@example");
    EXPECT_EQ(policy.links()[1].text, "mail");
    EXPECT_EQ(policy.shownText(), "See terms and mail\nok");
    const float top = 721, line = 24, ch = 11;
    // Gives a point just inside a character cell: 1 px right of its left edge and 5 px below the
    // top of its row. Column 4 of row 0 is (45, 716). In the shown text "terms" fills columns 4 to
    // 8 and "mail" 14 to 17; tags take no columns.
    auto at = [&](float column, float row) { return Vec2(column * ch + 1, top - row * line - 5); };
    EXPECT_EQ(policy.FindIntersectingLink(at(0, 0)), -1);   // "See"
    EXPECT_EQ(policy.FindIntersectingLink(at(4, 0)), 0);    // "terms"
    EXPECT_EQ(policy.FindIntersectingLink(at(10, 0)), -1);  // "and", between the links
    EXPECT_EQ(policy.FindIntersectingLink(at(15, 0)), 1);   // "mail"
    EXPECT_EQ(policy.FindIntersectingLink(at(0, 1)), -1);   // "ok" on the next line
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
    // Right alignment puts each line's right edge on the box edge: "one two" starts at 75 - 70 = 5
    // and "three" at 75 - 50 = 25.
    EXPECT_NEAR(runs[0].x + runs[0].width, 75, 1e-3f);
    EXPECT_NEAR(runs[1].x + runs[1].width, 75, 1e-3f);
    EXPECT_NEAR(runs[0].top, 100, 1e-3f);
    EXPECT_LT(runs[1].top, runs[0].top);

    // Wrapping is off here, so all 13 characters stay on one 130 px line that sticks out evenly on
    // both sides of the box. The same runs vector is passed again and must hold only the new
    // result.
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
    // Panel, button and caption make three; the disabled image and the fully transparent one add
    // nothing. The assertion stops the test before the indexing below could read past the end.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].color, panel.color);
    EXPECT_EQ(list.items[1].color, button.color);
    EXPECT_EQ(list.items[2].kind, ui::UiDrawItem::Kind::Text);
    EXPECT_EQ(list.items[2].text, "GO");

    Input::PointerPressed({640, 360});
    Frames(1);
    ui::BuildUiDrawList(world(), 1281, 721, list);
    EXPECT_EQ(list.items[1].color, button.pressedColor) << "a held button draws pressed";
}

}  // namespace
