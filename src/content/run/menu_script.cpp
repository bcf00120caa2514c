/*
 * Parses a comma-separated script into steps and plays them against the running world, feeding
 * pointer and key input as a player would. AfterFrame drives everything: it first records what the
 * frame showed, then adds an autoplay driver if wanted, then works on the current step until one
 * has to wait. Input is fed after one world frame and takes effect in the next, so such steps span
 * two calls. The result leaves "running" exactly once, by Finish, Fail or Stop, and from then on
 * AfterFrame does nothing.
 */
#include "content/run/menu_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "racing/autoplay/autoplay_driver.h"
#include "racing/race/game.h"
#include "racing/race/touch_controller.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/loading_panel.h"
#include "racing/ui/stored_progress.h"

namespace content {
namespace {

constexpr float kPressWait = 5;    // seconds a press waits for its button to show
constexpr float kUntilWait = 300;  // default longest wait for a screen
constexpr size_t kLogTrim = 500;   // lines the log drops at once when its record is full

struct NamedKey {
    const char* name;
    engine::Key key;
};
constexpr NamedKey kKeys[] = {
    {"Left", engine::Key::Left},
    {"Right", engine::Key::Right},
    {"Up", engine::Key::Up},
    {"Down", engine::Key::Down},
    {"A", engine::Key::A},
    {"D", engine::Key::D},
    {"Space", engine::Key::Space},
    {"Escape", engine::Key::Escape},
    {"Enter", engine::Key::Enter},
    {"Tab", engine::Key::Tab},
    {"P", engine::Key::P},
    {"M", engine::Key::M},
    {"Backspace", engine::Key::Backspace},
    {"GamepadA", engine::Key::GamepadA},
    {"GamepadB", engine::Key::GamepadB},
    {"GamepadStart", engine::Key::GamepadStart},
};

// The screens a script can wait for: the names GameUI::ScreenName gives (a menu flow test holds the two
// together).
constexpr std::string_view kScreens[] = {"MainMenu", "Garage", "TrackChoice", "Race",    "Paused",
                                         "Win",      "Lose",   "Privacy",     "Settings"};

bool IsScreen(std::string_view name) {
    return std::find(std::begin(kScreens), std::end(kScreens), name) != std::end(kScreens);
}

std::optional<engine::Key> KeyNamed(std::string_view name) {
    for (const NamedKey& k : kKeys)
        if (name == k.name) return k.key;
    return std::nullopt;
}

// The whole text has to be a number from 0 to 86400: "1.5" passes, while "1.5s" stops short of the
// end and is refused. A NaN fails the range test too, since its comparisons are false. `out` may
// have been written even when this returns false.
bool ParseSeconds(std::string_view text, float& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= 86400;
}

// The first shown, clickable button whose object is called `name`.
engine::ui::Button* ShownButton(const engine::World& world, std::string_view name) {
    for (engine::ui::Button* b : world.FindObjectsOfType<engine::ui::Button>())
        if (b->gameObject().name() == name && b->IsVisible() && b->interactable) return b;
    return nullptr;
}

// Both edges are fed between two world frames, so the next frame sees the press and the release
// together.
void Click(engine::Vec2 at) {
    engine::Input::PointerPressed(at);
    engine::Input::PointerReleased(at);
}

}  // namespace

std::optional<std::vector<MenuStep>> ParseMenuScript(std::string_view text, std::string& error) {
    std::vector<MenuStep> steps;
    size_t start = 0;
    while (start < text.size()) {
        // After the last comma find gives npos, which is clamped to the text's size; start then
        // passes the end and the loop stops. A trailing comma therefore adds no step, but an empty
        // entry between two commas has an empty verb and is refused.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        const size_t colon = entry.find(':');
        const std::string_view verb = entry.substr(0, colon);
        const std::string_view arg = colon == std::string_view::npos ? "" : entry.substr(colon + 1);
        auto bad = [&](const char* want) {
            error = "bad script step '" + std::string(entry) + "' (" + want + ")";
            return std::nullopt;
        };
        MenuStep step;
        if (verb == "press" || verb == "press?") {
            if (arg.empty()) return bad("press:BUTTON or press?:BUTTON");
            step.kind = MenuStep::Kind::Press;
            step.optional = verb == "press?";
            step.name = arg;
        } else if (verb == "key") {
            // Checked here because Step dereferences KeyNamed's result without testing it.
            if (!KeyNamed(arg))
                return bad(
                    "key:Left|Right|Up|Down|A|D|Space|Escape|Enter|Tab|P|M|Backspace|GamepadA|GamepadB|"
                    "GamepadStart");
            step.kind = MenuStep::Kind::Key;
            step.name = arg;
        } else if (verb == "tap") {
            if (arg != "L" && arg != "R") return bad("tap:L or tap:R");
            step.kind = MenuStep::Kind::Tap;
            step.right = arg == "R";
        } else if (verb == "wait") {
            if (!ParseSeconds(arg, step.seconds)) return bad("wait:SECONDS");
            step.kind = MenuStep::Kind::Wait;
        } else if (verb == "until") {
            // For "until:Race:20" the argument is "Race:20", which splits into the screen "Race"
            // and 20 seconds. Without a second colon the whole argument is the screen and the
            // default wait stays.
            const size_t second = arg.find(':');
            step.kind = MenuStep::Kind::Until;
            step.name = arg.substr(0, second);
            step.seconds = kUntilWait;
            if (second != std::string_view::npos && !ParseSeconds(arg.substr(second + 1), step.seconds))
                return bad("until:SCREEN or until:SCREEN:SECONDS");
            // Refused now rather than after the longest wait: the screens are a fixed list.
            if (!IsScreen(step.name))
                return bad(
                    "until:MainMenu|Garage|TrackChoice|Race|Paused|Win|Lose|Privacy|Settings[:SECONDS]");
        } else {
            return bad("press, press?, key, tap, wait or until");
        }
        steps.push_back(std::move(step));
    }
    if (steps.empty()) {
        error = "the script has no steps";
        return std::nullopt;
    }
    return steps;
}

std::string MenuRunSummary::ToJson() const {
    nlohmann::ordered_json j;
    j["result"] = result;
    if (!error.empty()) j["error"] = error;
    j["frames"] = frames;
    j["screens"] = screens;
    nlohmann::ordered_json races_ = nlohmann::ordered_json::array();
    for (const Race& r : races)
        races_.push_back({{"result", r.result}, {"race_time", r.raceTime}});
    j["races"] = races_;
    j["best_result"] = bestResult;
    j["unlocked"] = {{"cars", unlockedCars}, {"tracks", unlockedTracks}};
    j["ad_events"] = adEvents;
    // Texts come from the command line, file names and data files: a byte that is not UTF-8 is written as
    // U+FFFD rather than ending the run without its line.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

MenuScript::MenuScript(engine::World& world, std::vector<MenuStep> steps, bool autoplay)
    : world_(world), steps_(std::move(steps)), autoplay_(autoplay) {
    // Lines logged before the script began are not its own, so reading starts after them.
    logSeen_ = engine::log::Lines().size();
}

bool MenuScript::AfterFrame() {
    if (summary_.result != "running") return false;
    ++summary_.frames;
    // Comes before the steps, so that the frame in which the script ends or fails is still in the
    // summary.
    Observe();
    if (autoplay_) {
        Racing::Game* game = world_.FindObjectOfType<Racing::Game>();
        // Looked for again on each call, so a game that turns up later in the session gets a
        // driver too, and one that has a driver gets no second.
        if (game && !world_.FindObjectOfType<Racing::AutoplayDriver>()) {
            world_.CreateObject("Autoplay")
                .AddConfigured<Racing::AutoplayDriver>([&](Racing::AutoplayDriver& d) {
                    d.game = game;
                    d.roadObjects = game->roadObjectsManager;
                });
        }
    }
    // Real time, so waits and time limits go on while the game is paused.
    const float dt = world_.time().unscaledDeltaTime;
    // Several steps can finish in one call. The per-step state has to be cleared between them, or
    // the next step would take its input as already fed.
    while (next_ < steps_.size() && Step(dt)) {
        ++next_;
        inStep_ = 0;
        fed_ = false;
        started_ = false;
    }
    // A step that failed has already run Finish, and its result must not be treated as a normal
    // end.
    if (summary_.result != "running") return false;
    if (next_ >= steps_.size()) {
        Finish();
        return false;
    }
    return true;
}

// Works on the current step; true once it is done (the next one may start in the same frame).
bool MenuScript::Step(float dt) {
    const MenuStep& step = steps_[next_];
    // The first call on a step adds no time, because that frame passed before the step began. With
    // frames of 0.4 s, "wait:1" sees 0, 0.4, 0.8 and 1.2, and is done on the fourth call.
    if (started_) inStep_ += dt;
    started_ = true;
    switch (step.kind) {
        case MenuStep::Kind::Press: {
            if (fed_) return true;  // the click lands in the frame after it was fed
            if (engine::ui::Button* button = ShownButton(world_, step.name)) {
                Click(button->screenRect().centre());
                fed_ = true;
                return false;
            }
            // An optional press looks just once: with no such button in this call, the script
            // moves on.
            if (step.optional) return true;
            if (inStep_ > kPressWait) Fail("no button '" + step.name + "' showed within 5 s");
            return false;
        }
        case MenuStep::Kind::Key:
            // The key stays down for one whole world frame: pressed in one call, released in the
            // next.
            if (fed_) {
                engine::Input::KeyReleased(*KeyNamed(step.name));
                return true;
            }
            engine::Input::KeyPressed(*KeyNamed(step.name));
            fed_ = true;
            return false;
        case MenuStep::Kind::Tap: {
            if (fed_) return true;
            Click(Racing::LaneTapPoint(step.right));
            fed_ = true;
            return false;
        }
        case MenuStep::Kind::Wait:
            fed_ = true;
            return inStep_ >= step.seconds;
        case MenuStep::Kind::Until: {
            fed_ = true;
            const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
            // Tested before the time limit, so a screen that shows just as the time runs out still
            // counts.
            if (ui && step.name == ui->ScreenName()) return true;
            if (inStep_ > step.seconds)
                Fail("the screen '" + step.name + "' did not show within " + std::to_string(step.seconds) +
                     " s");
            return false;
        }
    }
    return true;
}

void MenuScript::Observe() {
    const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
    // Loading is listed only as the very first screen; a later one without a GameUI adds nothing.
    if (!ui && world_.FindObjectOfType<Racing::LoadingPanel>()) {
        if (summary_.screens.empty()) summary_.screens.emplace_back("Loading");
    } else if (ui) {
        const char* screen = ui->ScreenName();
        // Only a change of screen is listed: Race, Race, Paused, Race becomes Race, Paused, Race.
        if (summary_.screens.empty() || summary_.screens.back() != screen)
            summary_.screens.emplace_back(screen);
    }
    if (const Racing::Game* game = world_.FindObjectOfType<Racing::Game>()) {
        const bool ended = game->stats().ended;
        // A race stays ended for many frames, so only the change from not ended to ended adds an
        // entry.
        if (ended && !raceEnded_)
            summary_.races.push_back({game->stats().won ? "win" : "lose", game->gameTime});
        raceEnded_ = ended;
    }
    const std::vector<engine::LogLine>& lines = engine::log::Lines();
    // A shorter log means old lines were dropped from its front, so the mark moves back by as
    // many. With 2000 lines seen and 1501 now there, it moves to 1500 and the one new line is
    // read.
    if (lines.size() < logSeen_) logSeen_ = logSeen_ >= kLogTrim ? logSeen_ - kLogTrim : 0;
    for (size_t i = logSeen_; i < lines.size(); ++i)
        if (lines[i].text.rfind("!!! ", 0) == 0) summary_.adEvents.push_back(lines[i].text);
    logSeen_ = lines.size();
}

void MenuScript::Fail(std::string why) {
    // Set before Finish, which turns only a "running" result into "done".
    summary_.result = "error";
    summary_.error = std::move(why);
    Finish();
}

void MenuScript::Stop() {
    // A script that is done or has failed keeps its result, so calling this after any run does no
    // harm.
    if (summary_.result != "running") return;
    summary_.result = "unfinished";
    Finish();
}

// Takes the closing picture from the settings store, whichever way the run ended.
void MenuScript::Finish() {
    if (summary_.result == "running") summary_.result = "done";
    engine::SettingsStore& store = engine::settings::Current();
    summary_.bestResult = store.GetFloat(Racing::UI::StoredProgress::kBestResult, 0);
    if (!std::isfinite(summary_.bestResult))
        summary_.bestResult = 0;  // damaged, as the result panels read it
    summary_.unlockedCars.clear();
    summary_.unlockedTracks.clear();
    // The lengths of the car and track lists come from the GameUI; without one, both unlocked
    // lists stay empty. An entry with no stored key reads as 0 and is left out.
    if (const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get()) {
        for (size_t i = 0; i < ui->carInfos.size(); ++i)
            if (store.GetInt(Racing::UI::StoredProgress::CarUnlockedKey(static_cast<int>(i)), 0) == 1)
                summary_.unlockedCars.push_back(static_cast<int>(i));
        for (size_t i = 0; i < ui->trackInfos.size(); ++i)
            if (store.GetInt(Racing::UI::StoredProgress::TrackUnlockedKey(static_cast<int>(i)), 0) == 1)
                summary_.unlockedTracks.push_back(static_cast<int>(i));
    }
}

}  // namespace content
