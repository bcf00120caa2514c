/*
 * Builds the whole 2D interface as a tree of objects under one canvas, and hands the GameUI and
 * its helper components references to the parts they work with. BuildMenus creates the GameUI
 * first, because the buttons' click handlers capture a reference to it, then the race display and
 * the panels, and then the components that find finished buttons by name. Later siblings are drawn
 * over earlier ones, so the order of creation is also the order of the layers. Handlers hold
 * checked references and look up late-made components when clicked, so a button may be built
 * before what it acts on. CarMenuItems and TrackMenuItems make the lists that describe what the
 * garage and the track choice offer.
 */
#include "content/menus.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/boot.h"
#include "content/car_templates.h"
#include "content/race_start_wait.h"
#include "content/road_object_templates.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"
#include "racing/effects/race_feedback.h"
#include "racing/ghost/ghost_run.h"
#include "racing/ui/earned_unlocks.h"
#include "racing/ui/first_race_hint.h"
#include "racing/ui/fps_display.h"
#include "racing/ui/impact_vibration.h"
#include "racing/ui/key_actions.h"
#include "racing/ui/leader_board_ui.h"
#include "racing/ui/object_hyperlinks.h"
#include "racing/ui/race_progress.h"
#include "racing/ui/settings_panel.h"
#include "racing/ui/track_best.h"
#include "racing/ui/unlock_offer.h"

namespace content {

using engine::GameObject;
using engine::Rgba;
using engine::Vec2;
using engine::ui::TextAlignment;
using Racing::UI::GameUI;
using Racing::UI::Screen;

namespace {

// The interface's colours.
constexpr Rgba kInk{1, 1, 1, 1};
// Translucent, for plates behind text that stands over the 3D view; the reset's confirmation also
// uses it to dim the settings behind it.
constexpr Rgba kDim{0.02f, 0.03f, 0.07f, 0.72f};
constexpr Rgba kCover{0.03f, 0.05f, 0.1f, 1};  // the pause and result panels: the race display is hidden
// Slightly see-through. The settings and privacy panels take its red, green and blue with an alpha
// of 1, because they open over other screens whose text must not show through.
constexpr Rgba kPanel{0.06f, 0.09f, 0.17f, 0.94f};
// Every button colour keeps white text at 4.5:1 or more (kPrimary 4.7, kSecondary 5.3, kReward 5.4).
constexpr Rgba kPrimary{0.78f, 0.3f, 0.02f, 1};
constexpr Rgba kPrimaryPressed{0.6f, 0.22f, 0.02f, 1};
constexpr Rgba kSecondary{0.17f, 0.4f, 0.8f, 1};
constexpr Rgba kSecondaryPressed{0.15f, 0.32f, 0.62f, 1};
constexpr Rgba kReward{0.1f, 0.47f, 0.2f, 1};
constexpr Rgba kRewardPressed{0.06f, 0.34f, 0.14f, 1};
constexpr Rgba kDanger{0.7f, 0.1f, 0.1f, 1};  // white text 6.4:1
constexpr Rgba kDangerPressed{0.52f, 0.06f, 0.06f, 1};
constexpr Rgba kLock{1, 0.85f, 0.35f, 1};  // the lock and its word, over the veil: 9:1 and more
constexpr Rgba kNitroLit{0.3f, 0.85f, 1, 1};
// Also the unfilled part of the race's progress bar.
constexpr Rgba kNitroDark{1, 1, 1, 0.18f};
constexpr Rgba kNitroNotReady{0.45f, 0.3f, 0.22f, 0.45f};  // the nitro button below full charge

// The result box has room for exactly this many rows: the fifth ends 220 units below the box's
// top, and the best line under it begins at 226. Another row needs a taller box.
constexpr int kLeaderboardRows = 5;
// Level 0 counts too, so the indicator has one segment fewer than there are levels.
constexpr int kNitroLevels = 5;  // charge levels 0 to 4

// The whole policy: it ships with the game and is read here, so it points at no page elsewhere.
constexpr const char* kPrivacyText =
    "Lane Racer keeps your progress (the car and track you chose, what you unlocked, your best time and "
    "your settings) only on this device. It sends nothing about you anywhere and asks no account. The ads "
    "are our own cards for the game's cars and tracks, made on this device; they collect nothing and can be "
    "turned off in Settings. Reset progress in Settings forgets your progress; deleting the game's data "
    "folder (in the browser: the site's storage) removes every trace of the game.";

// Makes interface objects with the defaults the menus share and returns the new component, so that
// the caller can place and adjust it. It keeps nothing but a reference to the world, which must
// outlive it.
class Builder {
  public:
    explicit Builder(engine::World& world) : world_(world) {}

    // A new object goes after its existing siblings and so is drawn over them: make backgrounds
    // first and whatever must stay on top last.
    GameObject& Object(const char* name, GameObject& parent) {
        GameObject& o = world_.CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o;
    }

    // Fills its parent. By default it is invisible and lets taps through, which suits a plain
    // container such as the main menu over the car preview. Pass blocksTaps for a panel that opens
    // over live controls, or taps would reach the ones beneath it.
    engine::ui::Panel& Panel(const char* name, GameObject& parent, Rgba colour = {0, 0, 0, 0},
                             bool blocksTaps = false) {
        auto& panel = Object(name, parent).AddComponent<engine::ui::Panel>();
        panel.Stretch();
        panel.color = colour;
        panel.raycastTarget = blocksTaps;
        return panel;
    }

    // Sets no position: the caller must follow with PlaceAt or Stretch.
    engine::ui::Label& Label(const char* name, GameObject& parent, const char* text, float size,
                             TextAlignment alignment = TextAlignment::MiddleCenter) {
        auto& label = Object(name, parent).AddComponent<engine::ui::Label>();
        label.text = std::string(text);  // a move: GCC 12 misreads the inlined copy of a literal
        label.fontSize = size;
        label.alignment = alignment;
        label.color = kInk;
        return label;
    }

    // The text lives in a child named "Caption". BuildSettings and BuildMenus find it by that name
    // to hand it to the components that rewrite it, so the name must stay. The button's own place
    // is left to the caller.
    engine::ui::Button& Button(const char* name, GameObject& parent, const char* caption,
                               std::function<void()> onClick, Rgba colour = kSecondary,
                               Rgba pressed = kSecondaryPressed, float fontSize = 30) {
        GameObject& o = Object(name, parent);
        auto& button = o.AddComponent<engine::ui::Button>();
        button.color = colour;
        button.pressedColor = pressed;
        button.cornerRadius = 12;
        button.onClick = std::move(onClick);
        Label("Caption", o, caption, fontSize).Stretch();
        return button;
    }

    // A panel's title at the top of the screen, on a plate of its own: the sky behind it may be light.
    engine::ui::Label& Title(GameObject& parent, const char* text) {
        // Made before the title's label so that it lies behind it.
        auto& plate = Object("TitlePlate", parent).AddComponent<engine::ui::Image>();
        // Room for the largest text size.
        const float width = std::min(620.0f, engine::ui::MeasureText(text, 56) * 1.6f + 40);
        // The width is measured for the normal size, then given 1.6 times that and 40 units of
        // margin, up to 620. A text 300 wide gets a plate of 520; one 400 wide would need 680 and
        // gets 620.
        plate.PlaceAt({0.5f, 1}, {width, 80}, {0, -24});
        plate.color = kDim;
        plate.cornerRadius = 16;
        auto& title = Label("Title", parent, text, 56);
        title.PlaceAt({0.5f, 1}, {620, 80}, {0, -24});
        // The label alone is returned: moving or hiding it leaves its plate as it was.
        return title;
    }

  private:
    engine::World& world_;
};

// A click that runs `operation` on the GameUI, if it is still there.
std::function<void()> Call(engine::Ref<GameUI> ui, void (GameUI::*operation)()) {
    return [ui, operation] {
        if (GameUI* g = ui.get()) (g->*operation)();
    };
}
// A click that starts a race, once the files it needs are here (race_start_wait.h).
std::function<void()> StartRace(engine::Ref<GameUI> ui) {
    // The waiting component is looked up at the click, not here, because BuildMenus makes it last,
    // after the buttons that use this handler. Without one the race starts at once.
    return [ui] {
        if (RaceStartWait* wait = RaceStartWait::instance.get())
            wait->Ask();
        else if (GameUI* g = ui.get())
            g->OnStart();
    };
}
// For operations that take a flag, such as an arrow's direction or showing and hiding the privacy
// panel. The value is fixed when the button is built.
std::function<void()> Call(engine::Ref<GameUI> ui, void (GameUI::*operation)(bool), bool value) {
    return [ui, operation, value] {
        if (GameUI* g = ui.get()) (g->*operation)(value);
    };
}

// Builds what is on screen during a race and stores the parts in the GameUI's fields. `ui` is for
// filling those fields now; `self` is the checked reference that the click handlers keep. The
// panel is left active here, and BuildMenus switches it off with the others at its end.
void BuildRaceDisplay(Builder& b, GameObject& canvas, GameUI& ui, engine::Ref<GameUI> self) {
    GameObject& panel = b.Panel("PanelGame", canvas).gameObject();
    ui.panelGame = panel.ref();
    auto& timer = b.Label("Timer", panel, "01:00", 56);
    timer.PlaceAt({0.5f, 1}, {260, 70}, {0, -14});
    ui.timerText = &timer;
    auto& lifes = b.Label("Lifes", panel, "Lifes: 3", 34, TextAlignment::MiddleLeft);
    lifes.PlaceAt({0, 1}, {260, 56}, {24, -20});
    ui.lifesText = &lifes;
    auto& scores = b.Label("Scores", panel, "0", 44, TextAlignment::MiddleRight);
    scores.PlaceAt({1, 1}, {200, 56}, {-24, -20});
    ui.scoresText = &scores;

    // How much of the race's music is left: the race is won when it ends.
    auto& progress = b.Object("RaceProgress", panel).AddComponent<engine::ui::Image>();
    progress.PlaceAt({0.5f, 1}, {240, 10}, {0, -88});
    progress.color = kNitroDark;
    progress.cornerRadius = 5;
    // Display only, like its fill and the gap label: it must not take taps meant for what lies
    // beneath.
    progress.raycastTarget = false;
    auto& fill = b.Object("Fill", progress.gameObject()).AddComponent<engine::ui::Image>();
    fill.Stretch();
    fill.color = kInk;
    fill.cornerRadius = 5;
    fill.raycastTarget = false;
    progress.gameObject().AddConfigured<Racing::UI::RaceProgress>(
        [&](Racing::UI::RaceProgress& p) { p.fill = &fill; });

    // The gap to the best run's ghost, under the progress bar; shown only while there is one.
    auto& gap = b.Label("GhostGap", panel, "+0.0", 30);
    gap.PlaceAt({0.5f, 1}, {200, 40}, {0, -104});
    gap.color = kInk;
    gap.raycastTarget = false;
    gap.gameObject().SetActive(false);
    // The label is connected here and nowhere else in the menus, so the GhostRun has to exist
    // before they are built. Without one the label simply stays hidden.
    if (Racing::GhostRun* ghost = Racing::GhostRun::instance.get()) ghost->gapLabel = &gap;

    // Pops, rising numbers and the hit's shake, over the view and under the controls.
    GameObject& feedback = b.Panel("Feedback", panel).gameObject();
    feedback.AddConfigured<Racing::Effects::RaceFeedback>([&](Racing::Effects::RaceFeedback& f) {
        f.layer = feedback.ref();
        f.bonusColour = kFaceColours.bonus;
        f.heartColour = kFaceColours.heart;
        f.speedColour = kFaceColours.speed;
    });

    // The nitro charge: one indicator per level, each lighting that many of four segments.
    GameObject& nitro = b.Object("NitroCharge", panel);
    // Sits 10 units above the nitro button and is as wide: the button starts 26 from the bottom
    // and is 160 high, so it ends at 186 and this starts at 196.
    nitro.AddComponent<engine::ui::Panel>().PlaceAt({1, 0}, {160, 26}, {-26, 196});
    for (int level = 0; level < kNitroLevels; ++level) {
        GameObject& indicator = b.Object(("NitroLevel" + std::to_string(level)).c_str(), nitro);
        indicator.AddComponent<engine::ui::Panel>().Stretch();
        // Each segment spans a quarter of the indicator by its anchors and is drawn 3 units in
        // from both ends: 40 units wide become 34, with gaps of 6 between neighbours. On the
        // indicator of level 2, segments 0 and 1 are lit and 2 and 3 are dark.
        for (int s = 0; s < kNitroLevels - 1; ++s) {
            auto& segment = b.Object("Segment", indicator).AddComponent<engine::ui::Image>();
            segment.anchorMin = {0.25f * static_cast<float>(s), 0};
            segment.anchorMax = {0.25f * static_cast<float>(s + 1), 1};
            segment.offsetMin = {3, 0};
            segment.offsetMax = {-3, 0};
            segment.cornerRadius = 4;
            segment.color = s < level ? kNitroLit : kNitroDark;
        }
        // The indicators lie on top of each other, so one at a time may be active; level 0 is the
        // one at the start. They are stored in order, which makes the index in nitroObjects the
        // charge level.
        indicator.SetActive(level == 0);
        ui.nitroObjects.push_back(indicator.ref());
    }
    auto& nitroButton = b.Button("NitroButton", panel, "NITRO", Call(self, &GameUI::OnNitroStart), kPrimary,
                                 kPrimaryPressed, 30);
    nitroButton.PlaceAt({1, 0}, {160, 160}, {-26, 26});
    nitroButton.disabledColor = kNitroNotReady;
    ui.nitroButton = &nitroButton;
    auto& pause = b.Button("PauseButton", panel, "II", Call(self, &GameUI::OnPause, true), {1, 1, 1, 0.35f},
                           {1, 1, 1, 0.55f}, 40);
    pause.PlaceAt({0, 0}, {100, 100}, {26, 26});

    // The first race's hint: along the bottom between the pause and nitro buttons, under the car, so that
    // it hides only road already driven. Its words follow the device in use (FirstRaceHint).
    auto& hint = b.Object("LaneHint", panel).AddComponent<engine::ui::Panel>();
    // Stretches with the screen's width between the two corner buttons. The pause button ends 126
    // from the left and the nitro button starts 186 from the right, so margins of 140 and 200
    // clear both by 14.
    hint.anchorMin = {0, 0};
    hint.anchorMax = {1, 0};
    hint.offsetMin = {140, 30};
    hint.offsetMax = {-200, 150};
    hint.color = kDim;
    hint.cornerRadius = 14;
    // BuildMenus finds this label as "Text" under "LaneHint" to give it to the FirstRaceHint, so
    // both names must stay.
    auto& words = b.Label("Text", hint.gameObject(), "", 26);
    words.Stretch({0, 0}, {1, 1}, 10);
    words.wrap = true;
    hint.gameObject().SetActive(false);
}

// The win or the lose panel: a title, why the race ended, the leaderboard's rows and best line, the score
// and pick-ups, and two buttons. Opaque: the race display stays on under it, and none of its texts may show
// through.
GameObject& BuildResult(Builder& b, GameObject& canvas, const char* name, const char* title,
                        engine::Ref<GameUI> self, engine::Ref<Racing::UI::LeaderBoardUI>& board,
                        engine::Ref<Racing::UI::ResultDetails>& details) {
    // Used for both outcomes. `board` and `details` are outputs: they are the GameUI's own fields
    // for the win or the lose panel and are set once the components exist.
    GameObject& panel = b.Panel(name, canvas, kCover, true).gameObject();
    b.Title(panel, title).PlaceAt({0.5f, 1}, {620, 70}, {0, -14});
    auto& reason = b.Label("Reason", panel, "", 32);
    reason.PlaceAt({0.5f, 1}, {620, 44}, {0, -84});
    reason.color = {1, 0.85f, 0.35f, 1};
    auto& box = b.Object("Leaderboard", panel).AddComponent<engine::ui::Panel>();
    box.PlaceAt({0.5f, 0.5f}, {620, 280}, {0, 44});
    box.color = kPanel;
    box.cornerRadius = 16;
    auto& leaderboard = box.gameObject().AddComponent<Racing::UI::LeaderBoardUI>();
    for (int r = 0; r < kLeaderboardRows; ++r) {
        auto& row = b.Label("Row", box.gameObject(), "", 32, TextAlignment::MiddleLeft);
        // Rows start 12 below the box's top and follow every 42 units: row 0 at -12, row 4 at
        // -180. They are added from top to bottom, so the index in `texts` is the row's place on
        // the screen.
        row.PlaceAt({0, 1}, {570, 40}, {26, -12 - 42.0f * static_cast<float>(r)});
        leaderboard.texts.push_back(&row);
    }
    auto& best = b.Object("BestResult", box.gameObject()).AddComponent<engine::ui::RichLabel>();
    best.raycastTarget = false;
    best.fontSize = 30;
    best.color = {1, 0.85f, 0.35f, 1};
    best.alignment = TextAlignment::MiddleLeft;
    best.PlaceAt({0, 0}, {420, 44}, {26, 10});  // beside the new best's badge
    leaderboard.bestResTest = &best;
    board = &leaderboard;
    auto& badge = b.Object("NewBest", box.gameObject()).AddComponent<engine::ui::Panel>();
    // Shares the bottom line of the box with the best result, whose text ends 446 from the left;
    // the badge starts at 620 - 14 - 150 = 456.
    badge.PlaceAt({1, 0}, {150, 40}, {-14, 12});
    badge.color = kPrimary;
    badge.cornerRadius = 10;
    b.Label("Text", badge.gameObject(), "New best!", 26).Stretch();
    auto& summary = b.Label("Summary", panel, "", 28);
    // The lower part is stacked up from the screen's bottom edge: the buttons from 40 to 124, this
    // line from 136 to 180 and the track's best from 182 to 216. A change to one height moves the
    // rest.
    summary.PlaceAt({0.5f, 0}, {620, 44}, {0, 136});
    auto& shown = panel.AddComponent<Racing::UI::ResultDetails>();
    shown.reason = &reason;
    shown.summary = &summary;
    shown.newBest = badge.gameObject().ref();
    details = &shown;
    auto& trackBest = b.Label("TrackBest", panel, "", 26);
    trackBest.color = {1, 0.85f, 0.35f, 1};
    trackBest.PlaceAt({0.5f, 0}, {620, 34}, {0, 182});
    auto& trackBestLine = trackBest.gameObject().AddComponent<Racing::UI::TrackBestLine>();
    // The track choice uses the same component with its default setting, so the result's variant
    // has to be chosen here.
    trackBestLine.shows = Racing::UI::TrackBestLine::Shows::Result;
    trackBestLine.label = &trackBest;
    b.Button("MenuButton", panel, "Main menu", Call(self, &GameUI::OnMainMenu))
        .PlaceAt({0.5f, 0}, {300, 84}, {-160, 40});
    // KeyActions finds this button by its name in both result panels, to focus it when the panel
    // opens.
    b.Button("AgainButton", panel, "Race again", StartRace(self), kPrimary, kPrimaryPressed)
        .PlaceAt({0.5f, 0}, {300, 84}, {160, 40});
    return panel;
}

// Previous and next arrows at the screen's sides, a caption under the title on a plate of its own (the
// model and the sky behind it change), and the veil that dims a locked item with a lock over it.
// Returns the veil, hidden.
GameObject& BuildBrowser(Builder& b, GameObject& panel, engine::Ref<GameUI> self, void (GameUI::*next)(bool),
                         engine::Ref<engine::ui::RichLabel>& caption) {
    // Made before the caption and the arrows, so that these stay undimmed over it. The lock is its
    // child and therefore appears and disappears with it.
    auto& veil = b.Object("LockedVeil", panel).AddComponent<engine::ui::Image>();
    veil.Stretch();
    // The veil covers the model and leaves the controls clear: the lower buttons end 220 above the
    // bottom edge, and the caption's plate ends 174 below the top.
    veil.offsetMin = {0, 236};
    veil.offsetMax = {0, -178};
    veil.color = {0.02f, 0.03f, 0.07f, 0.6f};
    GameObject& lock = b.Object("Lock", veil.gameObject());
    lock.AddComponent<engine::ui::Panel>().PlaceAt({0.5f, 0.5f}, {160, 150}, {0, 0});
    auto& body = b.Object("Body", lock).AddComponent<engine::ui::Image>();
    body.PlaceAt({0.5f, 1}, {64, 50}, {0, -52});
    body.color = kLock;
    body.cornerRadius = 8;
    auto& shackle = b.Object("Shackle", lock).AddComponent<engine::ui::Strokes>();
    // The shackle is an open arch of five lines, given in shares of its 40 by 40 box. The box
    // reaches from 14 to 54 below the lock's top and the body starts at 52, so the arch's feet end
    // just inside the body and no gap shows.
    shackle.PlaceAt({0.5f, 1}, {40, 40}, {0, -14});
    shackle.color = kLock;
    shackle.thickness = 8;
    shackle.segments = {{{0.1f, 0}, {0.1f, 0.6f}},
                        {{0.1f, 0.6f}, {0.3f, 0.95f}},
                        {{0.3f, 0.95f}, {0.7f, 0.95f}},
                        {{0.7f, 0.95f}, {0.9f, 0.6f}},
                        {{0.9f, 0.6f}, {0.9f, 0}}};
    auto& word = b.Label("Text", lock, "Locked", 30);
    word.PlaceAt({0.5f, 0}, {160, 40}, {0, 0});
    word.color = kLock;
    veil.gameObject().SetActive(false);

    auto& plate = b.Object("CaptionPlate", panel).AddComponent<engine::ui::Image>();
    plate.PlaceAt({0.5f, 1}, {420, 64}, {0, -110});
    plate.color = kDim;
    plate.cornerRadius = 14;
    auto& label = b.Object("Caption", panel).AddComponent<engine::ui::RichLabel>();
    label.raycastTarget = false;
    label.fontSize = 44;
    label.color = {1, 0.85f, 0.35f, 1};
    label.PlaceAt({0.5f, 1}, {400, 64}, {0, -110});
    // An output: `caption` is the GameUI's field for the car's or the track's name.
    caption = &label;
    // One operation steps both ways: false goes to the previous item, true to the next.
    b.Button("PreviousButton", panel, "<", Call(self, next, false), kSecondary, kSecondaryPressed, 54)
        .PlaceAt({0, 0.5f}, {96, 140}, {24, 20});
    // The garage's entry in KeyActions finds this button by its name.
    b.Button("NextButton", panel, ">", Call(self, next, true), kSecondary, kSecondaryPressed, 54)
        .PlaceAt({1, 0.5f}, {96, 140}, {-24, 20});
    return veil.gameObject();
}

// Cracks running out from a point of impact, with rings joining them: lines in shares of the screen.
void CrackGlass(engine::ui::Strokes& glass) {
    // Each ray is a chain of four short lines, 44 in all. The joints are kept in `rays` because
    // the rings need the direction in which every ray leaves the impact.
    constexpr int kRays = 11;
    constexpr float kRings[] = {0.06f, 0.15f, 0.3f};
    const Vec2 impact{0.62f, 0.58f};
    // A fixed pattern: the same jitter every time, without a random source.
    auto jitter = [](int i, int j) { return std::sin(static_cast<float>(i * 12.9898 + j * 78.233)) * 0.5f; };
    std::vector<Vec2> rays[kRays];
    for (int i = 0; i < kRays; ++i) {
        // The rays share the full circle evenly, about 33 degrees apart. The jitter lies between
        // -0.5 and 0.5, so it shifts a ray by at most 0.175 of that step and neighbours keep their
        // order, which the rings rely on when they join ray i to ray i + 1.
        const float angle = 6.2831853f * (static_cast<float>(i) + 0.35f * jitter(i, 0)) / kRays;
        Vec2 at = impact;
        rays[i].push_back(at);
        for (int j = 1; j <= 4; ++j) {
            // Joints lie about 0.11 of the screen apart, each distance varied by up to a fifth:
            // joint 2 falls between 0.176 and 0.264 from the impact.
            const float reach = 0.11f * static_cast<float>(j) * (1 + 0.4f * jitter(i, j));
            const float bend = angle + 0.25f * jitter(j, i);
            // Shares of the width and the height differ in length, so the sideways reach is cut to
            // 0.6. On a 5:3 screen the cracks then run equally far in all directions; on a tall
            // one they look narrower.
            at = impact + Vec2(std::cos(bend) * reach * 0.6f, std::sin(bend) * reach);
            rays[i].push_back(at);
            glass.segments.push_back({rays[i][static_cast<size_t>(j - 1)], at});
        }
    }
    // Rings come after the rays because they read the joints. Each is a closed polygon with one
    // side per pair of neighbouring rays, less the sides skipped as gaps.
    for (float ring : kRings)
        for (int i = 0; i < kRays; ++i) {
            if (jitter(i, static_cast<int>(ring * 100)) < -0.3f) continue;  // leave some gaps
            // Wraps round, so that the last ray is joined to the first: ray 10 to ray 0.
            const int k = (i + 1) % kRays;
            // The point `ring` away from the impact in the direction of the ray's first joint. The
            // later bends are not followed, so on the outer rings a corner can lie a little beside
            // its ray. The lower bound on the length prevents a division by zero.
            const auto point = [&](int ray) {
                const Vec2 d = rays[ray][1] - impact;
                const float len = std::sqrt(d.x * d.x + d.y * d.y);
                return impact + d * (ring / std::max(len, 1e-4f));
            };
            glass.segments.push_back({point(i), point(k)});
        }
}

// Opens the settings panel over the main menu (false) or the pause panel (true).
std::function<void()> OpenSettings(bool fromPause) {
    // The settings panel is looked up at the click because BuildSettings runs after the main menu
    // and the pause panel, whose buttons use this handler.
    return [fromPause] {
        if (Racing::UI::SettingsPanel* s = Racing::UI::SettingsPanel::instance.get()) s->Open(fromPause);
    };
}

// The settings panel: a row for each setting in a centre column that shares the screen's height out, so
// that it fits from a short 21:9 window to a tall phone; and the reset's confirmation over it.
GameObject& BuildSettings(Builder& b, GameObject& canvas, GameObject& uiObject) {
    using Racing::UI::SettingsPanel;
    GameObject& panel =
        b.Panel("PanelSettings", canvas, {kPanel.r, kPanel.g, kPanel.b, 1}, true).gameObject();
    b.Title(panel, "Settings");
    // The component sits on the GameUI's object and not on the panel, which starts switched off.
    // BuildMenus fetches it from there again to give it the frame rate display.
    SettingsPanel& settings = uiObject.AddComponent<SettingsPanel>();
    settings.panel = panel.ref();
    const engine::Ref<SettingsPanel> self = &settings;
    // `run` and `step` make click handlers for the settings as Call does for the GameUI. The
    // handlers take copies of the reference and the operation, since these locals are gone by the
    // time a button is clicked.
    auto run = [self](void (SettingsPanel::*op)()) {
        return [self, op] {
            if (SettingsPanel* s = self.get()) (s->*op)();
        };
    };
    auto step = [self](void (SettingsPanel::*op)(bool), bool up) {
        return [self, op, up] {
            if (SettingsPanel* s = self.get()) (s->*op)(up);
        };
    };

    auto& column = b.Object("Rows", panel).AddComponent<engine::ui::Panel>();
    // A column 620 wide in the middle, as high as the screen allows: it ends above the Back
    // button, whose top is at 102, and starts at 104 from the top, where the title's plate ends.
    column.anchorMin = {0.5f, 0};
    column.anchorMax = {0.5f, 1};
    column.offsetMin = {-310, 116};
    column.offsetMax = {310, -104};
    // Must equal the number of rows made below: two volumes, seven toggles and the reset. With one
    // row more than this, the last would fall below the column and over the Back button.
    constexpr int kRows = 10;
    int rowIndex = 0;
    // Gives the next row its equal share of the column, counted from the top: row 2 of 10 spans
    // the heights from 0.8 down to 0.7. Rows therefore appear in the order of the calls. A null
    // `text` leaves out the name, so that a button can fill the whole row.
    auto row = [&](const char* name, const char* text) -> GameObject& {
        auto& r = b.Object(name, column.gameObject()).AddComponent<engine::ui::Panel>();
        const float top = 1 - static_cast<float>(rowIndex) / kRows;
        const float bottom = 1 - static_cast<float>(rowIndex + 1) / kRows;
        r.Stretch({0, bottom}, {1, top}, 3);
        ++rowIndex;
        if (text)
            b.Label("Name", r.gameObject(), text, 26, TextAlignment::MiddleLeft).Stretch({0, 0}, {0.56f, 1});
        return r.gameObject();
    };
    // A toggle has no separate value label: its button's caption shows the state, and this finds
    // that caption for the SettingsPanel to write to.
    auto valueOf = [](engine::ui::Button& button) {
        return button.gameObject()
            .transform()
            .Find("Caption")
            ->gameObject()
            .GetComponent<engine::ui::Label>();
    };
    // A row with minus, value and plus to the right of its name. Both buttons call the same
    // operation with the direction as its flag, and the value's label is returned for the
    // SettingsPanel to update.
    auto volume = [&](const char* name, const char* text, void (SettingsPanel::*op)(bool), const char* down,
                      const char* up) {
        GameObject& r = row(name, text);
        b.Button(down, r, "-", step(op, false), kSecondary, kSecondaryPressed, 30)
            .Stretch({0.58f, 0}, {0.72f, 1});
        auto& value = b.Label("Value", r, "100 %", 26);
        value.Stretch({0.72f, 0}, {0.86f, 1});
        b.Button(up, r, "+", step(op, true), kSecondary, kSecondaryPressed, 30).Stretch({0.86f, 0}, {1, 1});
        return engine::Ref<engine::ui::Label>(&value);
    };
    auto toggle = [&](const char* name, const char* text, void (SettingsPanel::*op)(), const char* button) {
        GameObject& r = row(name, text);
        auto& t = b.Button(button, r, "Off", run(op), kSecondary, kSecondaryPressed, 26);
        t.Stretch({0.58f, 0}, {1, 1});
        return valueOf(t);
    };
    settings.music =
        volume("Music", "Music volume", &SettingsPanel::StepMusic, "MusicDownButton", "MusicUpButton");
    settings.effects = volume("Effects", "Effects volume", &SettingsPanel::StepEffects, "EffectsDownButton",
                              "EffectsUpButton");
    // KeyActions reaches this button by the path "Rows", "Mute", "MuteButton", so those three
    // names belong together with the list in BuildMenus.
    settings.mute = toggle("Mute", "Mute (M)", &SettingsPanel::ToggleMute, "MuteButton");
    settings.motion = toggle("Motion", "Reduced motion", &SettingsPanel::ToggleReducedMotion, "MotionButton");
    settings.textSize = toggle("TextSize", "Text size", &SettingsPanel::NextTextSize, "TextSizeButton");
    settings.vibration = toggle("Vibration", "Vibration", &SettingsPanel::ToggleVibration, "VibrationButton");
    settings.ghost = toggle("Ghost", "Ghost", &SettingsPanel::ToggleGhost, "GhostButton");
    settings.fps = toggle("Fps", "Show frame rate", &SettingsPanel::ToggleFps, "FpsButton");
    settings.ads = toggle("Ads", "Ads", &SettingsPanel::ToggleAds, "AdsButton");
    GameObject& reset = row("Reset", nullptr);
    auto& resetButton = b.Button("ResetButton", reset, "Reset progress...", run(&SettingsPanel::AskReset),
                                 kDanger, kDangerPressed, 26);
    resetButton.Stretch();
    // Refers to the whole row, which holds nothing besides the button.
    settings.resetButton = reset.ref();
    b.Button("BackButton", panel, "Back", run(&SettingsPanel::Close)).PlaceAt({0.5f, 0}, {220, 68}, {0, 34});

    // The confirmation, over the panel.
    GameObject& confirm = b.Panel("ConfirmReset", panel, kDim, true).gameObject();
    auto& box = b.Object("Box", confirm).AddComponent<engine::ui::Panel>();
    box.PlaceAt({0.5f, 0.5f}, {600, 300});
    box.color = {kPanel.r, kPanel.g, kPanel.b, 1};
    box.cornerRadius = 16;
    auto& question =
        b.Label("Question", box.gameObject(),
                "Reset all progress? Unlocked cars and tracks, your choices and your best time are "
                "forgotten. Settings stay.",
                28);
    question.wrap = true;
    // The question takes the upper 60 percent of the box. The lower 120 of its 300 units are left
    // to the two buttons, which end 104 above its bottom.
    question.Stretch({0, 0.4f}, {1, 1}, 20);
    // Found by KeyActions as the button focused when the question opens, so that a stray confirm
    // key cancels instead of erasing the progress.
    b.Button("CancelResetButton", box.gameObject(), "Cancel", run(&SettingsPanel::CancelReset))
        .PlaceAt({0.5f, 0}, {250, 80}, {-135, 24});
    b.Button("ConfirmResetButton", box.gameObject(), "Reset", run(&SettingsPanel::ConfirmReset), kDanger,
             kDangerPressed)
        .PlaceAt({0.5f, 0}, {250, 80}, {135, 24});
    settings.confirm = confirm.ref();
    confirm.SetActive(false);
    panel.SetActive(false);
    return panel;
}

}  // namespace

namespace {
bool exitShown = true;
}  // namespace

// Takes effect when the main menu is built: call it before BuildMenus, since a menu that already
// stands keeps its buttons.
void SetExitShown(bool shown) {
    exitShown = shown;
}

// Makes one item for each car template, in the same order, even for a template that is null, so
// that an item's index is also the index of its template and of its preview model. The item's
// model is not set here.
std::vector<MenuItem> CarMenuItems(const Content& content) {
    // The last car is unlocked by watching a rewarded ad.
    std::vector<MenuItem> items;
    const size_t count = content.carTemplates.size();
    for (size_t i = 0; i < count; ++i) {
        MenuItem item;
        const char* name = CarGarageName(static_cast<int>(i));
        // A car without a garage name is numbered from one: index 2 becomes "Car 3".
        item.name = name ? name : "Car " + std::to_string(i + 1);
        // With a single car nothing is rewarded, or there would be no car to start with. Of three
        // cars, the one at index 2 is.
        item.isRewarded = count > 1 && i + 1 == count;
        items.push_back(std::move(item));
    }
    return items;
}

// The number of items follows the level templates, while the names come from the track list.
// Should that list be shorter, the remaining items are called "Track" and the indices still match
// the templates. The last is rewarded by the same rule as for cars.
std::vector<MenuItem> TrackMenuItems(const Content& content) {
    // The last track is unlocked by watching a rewarded ad.
    std::vector<MenuItem> items;
    const size_t count = content.levelTemplates.size();
    for (size_t i = 0; i < count; ++i) {
        MenuItem item;
        item.name = i < content.tracks.size() ? content.tracks[i].look.displayName : "Track";
        item.isRewarded = count > 1 && i + 1 == count;
        items.push_back(std::move(item));
    }
    return items;
}

// Builds the interface once and returns the GameUI with its fields filled. The steps depend on
// each other: the panels need `self`, the lookups by name need finished panels, and what must lie
// over every screen is made last.
GameUI& BuildMenus(engine::World& world, const MenuSetup& setup) {
    Builder b(world);
    GameObject& canvasObject = world.CreateObject("UI");
    canvasObject.AddComponent<engine::ui::Canvas>();
    GameObject& canvas = canvasObject;

    GameObject& uiObject = world.CreateObject("GameUI");
    // The items keep the order of the setup's lists, so the GameUI's indices are the same as the
    // caller's.
    GameUI& ui = uiObject.AddConfigured<GameUI>([&](GameUI& g) {
        for (const MenuItem& car : setup.cars)
            g.carInfos.push_back({car.name, car.model, 0, car.isRewarded});
        for (const MenuItem& track : setup.tracks)
            g.trackInfos.push_back({track.name, track.model, 0, track.isRewarded});
        g.carPreviewerRoot = setup.carPreviewerRoot;
        g.carPlace = setup.carPlace;
    });
    const engine::Ref<GameUI> self = &ui;

    // Behind the menus' buttons, a band that fades out when a race starts.
    auto& fader = b.Object("Fader", canvas).AddComponent<engine::ui::Image>();
    // Runs along the bottom edge over the full width. Its 244 units reach past the menus' lower
    // buttons, which end at 220. It is the canvas's first child, so everything else is drawn over
    // it, and it starts fully transparent.
    fader.anchorMin = {0, 0};
    fader.anchorMax = {1, 0};
    fader.offsetMax = {0, 244};
    fader.color = {0.04f, 0.06f, 0.12f, 0};
    ui.fader = &fader;

    BuildRaceDisplay(b, canvas, ui, self);
    // Comes after the race display and before the menu panels, so the cracks lie over the race's
    // texts and buttons but under any panel that opens.
    auto& glass = b.Object("BrokenGlass", canvas).AddComponent<engine::ui::Strokes>();
    glass.Stretch();
    glass.color = {1, 1, 1, 0};
    glass.thickness = 3;
    CrackGlass(glass);
    glass.gameObject().SetActive(false);
    ui.brokenGlass = &glass;

    // Main menu.
    {
        GameObject& panel = b.Panel("PanelMainMenu", canvas).gameObject();
        ui.panelMainMenu = panel.ref();
        b.Title(panel, "LANE RACER");
        b.Button("StartButton", panel, "Start", StartRace(self), kPrimary, kPrimaryPressed, 40)
            .PlaceAt({0.5f, 0}, {380, 96}, {0, 124});
        struct Entry {
            const char* name;
            const char* caption;
            std::function<void()> click;
        };
        // To hide Exit, the count below drops the last entry, so new entries go before it.
        const Entry row[] = {{"GarageButton", "Garage", Call(self, &GameUI::OnGarage)},
                             {"TracksButton", "Tracks", Call(self, &GameUI::OnSelectTrack)},
                             {"SettingsButton", "Settings", OpenSettings(false)},
                             {"PrivacyButton", "Privacy", Call(self, &GameUI::OnPrivacy, true)},
                             {"ExitButton", "Exit", Call(self, &GameUI::OnExit)}};
        const int shown = static_cast<int>(std::size(row)) - (exitShown ? 0 : 1);  // Exit comes last
        // Centres the row for any number of buttons, 128 units apart and 120 wide. Five stand at
        // -256, -128, 0, 128 and 256; without Exit four stand at -192, -64, 64 and 192.
        for (int i = 0; i < shown; ++i)
            b.Button(row[i].name, panel, row[i].caption, row[i].click, kSecondary, kSecondaryPressed, 26)
                .PlaceAt({0.5f, 0}, {120, 68},
                         {128.0f * (static_cast<float>(i) - (static_cast<float>(shown) - 1) * 0.5f), 34});
    }

    // Garage.
    engine::Ref<GameObject> inUseLabel, carVeil, trackVeil;
    {
        GameObject& panel = b.Panel("PanelGarage", canvas).gameObject();
        ui.panelGarage = panel.ref();
        b.Title(panel, "Garage");
        carVeil = BuildBrowser(b, panel, self, &GameUI::OnNextCar, ui.carCaption).ref();
        // This label, the Select button and the unlock button occupy the same place, so one of
        // them at a time may be visible.
        auto& inUse = b.Label("InUse", panel, Racing::UI::kRacesNextText, 30);
        inUse.PlaceAt({0.5f, 0}, {380, 90}, {0, 130});
        inUseLabel = inUse.gameObject().ref();
        auto& select = b.Button("SelectCarButton", panel, "Select", Call(self, &GameUI::OnSelectCar),
                                kPrimary, kPrimaryPressed, 36);
        select.PlaceAt({0.5f, 0}, {380, 90}, {0, 130});
        ui.selectCarBtn = select.gameObject().ref();
        auto& buy = b.Button("UnlockCarButton", panel, Racing::UI::kWatchAdText,
                             Call(self, &GameUI::OnBuyCar), kReward, kRewardPressed, 24);
        buy.PlaceAt({0.5f, 0}, {380, 90}, {0, 130});
        ui.buyCarBtn = buy.gameObject().ref();
        b.Button("BackButton", panel, "Back", Call(self, &GameUI::OnMainMenu))
            .PlaceAt({0.5f, 0}, {220, 68}, {0, 40});
    }

    // Track choice.
    {
        GameObject& panel = b.Panel("PanelSelectRace", canvas).gameObject();
        ui.panelSelectRace = panel.ref();
        b.Title(panel, "Choose a track");
        trackVeil = BuildBrowser(b, panel, self, &GameUI::OnNextTrack, ui.trackCaption).ref();
        // Made after the browser so that it is drawn over the veil, which begins at 236 and would
        // otherwise dim this line when the track is locked.
        auto& trackBest = b.Label("TrackBest", panel, "", 26);
        trackBest.color = {1, 0.85f, 0.35f, 1};
        trackBest.PlaceAt({0.5f, 0}, {560, 36}, {0, 252});
        trackBest.gameObject().AddComponent<Racing::UI::TrackBestLine>().label = &trackBest;
        auto& race = b.Button("RaceButton", panel, "Race!", StartRace(self), kPrimary, kPrimaryPressed, 40);
        race.PlaceAt({0.5f, 0}, {380, 90}, {0, 130});
        ui.selectTrackBtn = race.gameObject().ref();
        // In the same place as the Race button: a locked track offers this one instead.
        auto& buy = b.Button("UnlockTrackButton", panel, Racing::UI::kWatchAdText,
                             Call(self, &GameUI::OnBuyMap), kReward, kRewardPressed, 24);
        buy.PlaceAt({0.5f, 0}, {380, 90}, {0, 130});
        ui.buyTrackBtn = buy.gameObject().ref();
        b.Button("BackButton", panel, "Back", Call(self, &GameUI::OnMainMenu))
            .PlaceAt({0.5f, 0}, {220, 68}, {0, 40});
    }

    // Pause.
    {
        GameObject& panel = b.Panel("PanelPause", canvas, kCover, true).gameObject();
        ui.panelPause = panel.ref();
        auto& title = b.Title(panel, "Paused");
        auto& resume = b.Button("ResumeButton", panel, "Resume", Call(self, &GameUI::OnResume), kPrimary,
                                kPrimaryPressed, 36);
        resume.PlaceAt({0.5f, 0.5f}, {360, 96}, {0, 60});
        auto& menu = b.Button("MenuButton", panel, "Main menu", Call(self, &GameUI::OnMainMenu));
        menu.PlaceAt({0.5f, 0.5f}, {360, 84}, {0, -60});
        auto& settings = b.Button("SettingsButton", panel, "Settings", OpenSettings(true));
        settings.PlaceAt({0.5f, 0.5f}, {360, 84}, {0, -170});
        // The count below is centred where Resume stands, so the panel's controls have to be out
        // of sight while it runs. A control added to this panel belongs in this list too.
        ui.pauseControls = {title.gameObject().ref(), resume.gameObject().ref(), menu.gameObject().ref(),
                            settings.gameObject().ref()};
        // After Resume: 3, 2, 1 over the frozen race, seen through the panel.
        auto& count = b.Label("CountIn", panel, "3", 150);
        count.PlaceAt({0.5f, 0.5f}, {300, 200}, {0, 40});
        count.gameObject().SetActive(false);
        ui.countInText = &count;
    }

    // Each call fills its own pair of fields on the GameUI: the leaderboard and the details for a
    // win here, and those for a loss in the next.
    ui.panelWin =
        BuildResult(b, canvas, "PanelWin", "You win!", self, ui.leaderboardWin, ui.detailsWin).ref();
    ui.panelLose =
        BuildResult(b, canvas, "PanelLose", "Race over", self, ui.leaderboardLose, ui.detailsLose).ref();

    // Privacy policy, over everything else.
    {
        GameObject& panel =
            b.Panel("PanelPolicy", canvas, {kPanel.r, kPanel.g, kPanel.b, 1}, true).gameObject();
        ui.panelPolicy = panel.ref();
        b.Title(panel, "Privacy");
        auto& text = b.Object("PolicyText", panel).AddComponent<engine::ui::RichLabel>();
        text.text = kPrivacyText;
        text.fontSize = 24;
        text.wrap = true;
        text.alignment = TextAlignment::UpperLeft;
        // Between the title and the Close button, however tall the screen.
        text.anchorMin = {0.5f, 0};
        text.anchorMax = {0.5f, 1};
        // The bottom margin clears the Close button, which ends at 120, and the top one the
        // title's plate, which ends at 104.
        text.offsetMin = {-300, 136};
        text.offsetMax = {300, -116};
        text.gameObject().AddComponent<Racing::Utils::ObjectHyperlinks>();
        b.Button("CloseButton", panel, "Close", Call(self, &GameUI::OnPrivacy, false), kPrimary,
                 kPrimaryPressed)
            .PlaceAt({0.5f, 0}, {260, 80}, {0, 40});
        panel.SetActive(false);
    }
    ui.panelSettings = BuildSettings(b, canvas, uiObject).ref();
    // The frame rate, over everything; F3 shows and hides it.
    auto& fps = b.Label("FPS", canvas, "", 24, TextAlignment::MiddleRight);
    fps.PlaceAt({1, 1}, {200, 34}, {-24, -84});
    fps.color = {0.6f, 1, 0.6f, 1};
    fps.gameObject().AddConfigured<Racing::Utils::FPSDisplay>(
        [&](Racing::Utils::FPSDisplay& d) { d.text = &fps; });
    // Follows the stored setting from the start; without one the display is hidden.
    fps.gameObject().SetActive(engine::settings::Current().GetInt(Racing::UI::KeyActions::kShowFpsKey, 0) ==
                               1);
    // Set here and not in BuildSettings because the label is made after the settings panel, so
    // that it is drawn over it. The component must already be on this object, so BuildSettings has
    // to run first.
    uiObject.GetComponent<Racing::UI::SettingsPanel>()->fpsDisplay = fps.gameObject().ref();

    // Keys and the gamepad, with the button each screen opens focused on.
    auto button = [](const engine::Ref<GameObject>& panel,
                     const char* name) -> engine::Ref<engine::ui::Button> {
        // Searches the panel's own children. A missing panel or name gives an empty reference
        // instead of a failure, so a renamed button silently loses its place in the list below.
        const engine::Transform* child = panel ? panel->transform().Find(name) : nullptr;
        return child ? child->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    };
    auto nested = [](const engine::Ref<GameObject>& panel,
                     std::initializer_list<const char*> path) -> engine::Ref<engine::ui::Button> {
        // For buttons deeper down: follows one name per level, and once a name is missing the rest
        // of the path is skipped and the result is empty.
        const engine::Transform* at = panel ? &panel->transform() : nullptr;
        for (const char* name : path)
            at = at ? at->Find(name) : nullptr;
        return at ? at->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    };
    uiObject.AddConfigured<Racing::UI::FirstRaceHint>([&](Racing::UI::FirstRaceHint& h) {
        const engine::Transform* hint = ui.panelGame->transform().Find("LaneHint");
        h.hint = hint ? &hint->gameObject() : nullptr;
        const engine::Transform* words = hint ? hint->Find("Text") : nullptr;
        h.text = words ? words->gameObject().GetComponent<engine::ui::Label>() : nullptr;
        h.game = setup.game;
    });
    uiObject.AddComponent<Racing::UI::PlayRecord>();
    uiObject.AddComponent<Racing::UI::ImpactVibration>();
    uiObject.AddConfigured<Racing::UI::UnlockOffer>([&](Racing::UI::UnlockOffer& offer) {
        // Finds the text that Builder::Button puts under every button, here for the two unlock
        // buttons.
        auto caption = [](const engine::Ref<GameObject>& button) -> engine::Ref<engine::ui::Label> {
            const engine::Transform* c = button ? button->transform().Find("Caption") : nullptr;
            return c ? c->gameObject().GetComponent<engine::ui::Label>() : nullptr;
        };
        offer.carCaption = caption(ui.buyCarBtn);
        offer.trackCaption = caption(ui.buyTrackBtn);
        offer.inUse = inUseLabel;
        offer.carVeil = carVeil;
        offer.trackVeil = trackVeil;
    });
    uiObject.AddConfigured<Racing::UI::KeyActions>([&](Racing::UI::KeyActions& keys) {
        keys.fpsDisplay = fps.gameObject().ref();
        // Some screens list several buttons because not all are there at the same time. In the
        // garage, Select and the unlock button can both give way to the in-use label, and the Next
        // arrow remains.
        keys.mainButtons = {
            {Screen::MainMenu, {button(ui.panelMainMenu, "StartButton")}},
            {Screen::Garage,
             {button(ui.panelGarage, "SelectCarButton"), button(ui.panelGarage, "UnlockCarButton"),
              button(ui.panelGarage, "NextButton")}},
            {Screen::TrackChoice,
             {button(ui.panelSelectRace, "RaceButton"), button(ui.panelSelectRace, "UnlockTrackButton")}},
            {Screen::Paused, {button(ui.panelPause, "ResumeButton")}},
            {Screen::Win, {button(ui.panelWin, "AgainButton")}},
            {Screen::Lose, {button(ui.panelLose, "AgainButton")}},
            {Screen::Privacy, {button(ui.panelPolicy, "CloseButton")}},
            {Screen::Settings, {nested(ui.panelSettings, {"Rows", "Mute", "MuteButton"})}},
            {Screen::ResetConfirm, {nested(ui.panelSettings, {"ConfirmReset", "Box", "CancelResetButton"})}},
        };
    });
    // The plate that shows a waiting race start, over every screen (made last, so drawn over them).
    {
        auto& plate = b.Object("RaceStartPlate", canvas).AddComponent<engine::ui::Image>();
        plate.PlaceAt({0.5f, 0.5f}, {560, 96}, {0, 0});
        plate.color = kDim;
        plate.cornerRadius = 16;
        auto& text = b.Label("Text", plate.gameObject(), "Loading the race", 30);
        text.PlaceAt({0.5f, 1}, {540, 50}, {0, -10});
        auto& track = b.Object("Bar", plate.gameObject()).AddComponent<engine::ui::Image>();
        track.Stretch({0, 0}, {1, 0}, 0);
        // Makes the bar 12 units high, from 18 to 30 above the plate's bottom, and 24 in from both
        // sides.
        track.offsetMin = {24, 18};
        track.offsetMax = {-24, 30};
        track.color = {1, 1, 1, 0.2f};
        auto& fill = b.Object("Fill", track.gameObject()).AddComponent<engine::ui::Image>();
        // Both anchors are at the left edge, so the bar starts empty.
        fill.anchorMin = {0, 0};
        fill.anchorMax = {0, 1};
        fill.color = kPrimary;
        plate.gameObject().SetActive(false);
        // The component has an object of its own because the plate is switched off until a race
        // start has to wait. The StartRace handlers find it through its static instance.
        b.Object("RaceStartWait", canvas).AddConfigured<RaceStartWait>([&](RaceStartWait& wait) {
            wait.ui = self;
            wait.plate = plate.gameObject().ref();
            wait.text = &text;
            wait.bar = &fill;
            wait.filesOf = setup.raceFiles;
        });
    }

    // The privacy and settings panels were switched off where they were built. The main menu's
    // panel is left on, as the first screen.
    for (auto* panel :
         {&ui.panelGame, &ui.panelGarage, &ui.panelSelectRace, &ui.panelPause, &ui.panelWin, &ui.panelLose})
        (*panel)->SetActive(false);
    return ui;
}

}  // namespace content
