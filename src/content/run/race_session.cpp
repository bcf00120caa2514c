/*
 * Drives one race as a small state machine that is stepped after each world frame. The constructor
 * seeds the random state, stores the choice and asks for the game scene; AfterFrame then waits for
 * the race controller, starts the race, waits for its first step and counts steps until the end.
 * The step count raceFrames_ is shared: the tape reads it through a pointer, replayed taps are
 * matched against it, and the summary reports it. ParseTaps and ReplayOptions prepare the taps
 * that a session feeds.
 */
#include "content/run/race_session.h"

#include <algorithm>
#include <charconv>

#include "engine/input/input.h"
#include "racing/autoplay/autoplay_driver.h"
#include "racing/race/touch_controller.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace content {

// Empty text is valid and gives no taps. On a bad entry the result is false, and the taps read
// before it stay in the list.
bool ParseTaps(std::string_view text, std::vector<ScriptedTap>& taps, std::string& error) {
    taps.clear();
    size_t start = 0;
    // The loop also runs with start equal to the size, so the empty entry after a trailing comma,
    // as in "1:R,", is refused rather than dropped.
    while (start <= text.size() && !text.empty()) {
        // Without a further comma find gives npos, which min cuts to the size; start then becomes
        // size + 1 and ends the loop.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        const size_t colon = entry.find(':');
        ScriptedTap tap;
        const std::string_view side = colon == std::string_view::npos ? "" : entry.substr(colon + 1);
        const std::string_view time = entry.substr(0, colon);
        const auto [ptr, ec] = std::from_chars(time.data(), time.data() + time.size(), tap.time);
        // The number must fill the whole text before the colon, so "1.5x:R" fails. The range test
        // is negated so that a NaN, which compares false, is refused too.
        if (colon == std::string_view::npos || ec != std::errc() || ptr != time.data() + time.size() ||
            !(tap.time >= 0 && tap.time < 1e6f) || (side != "R" && side != "L")) {
            error = "bad tap '" + std::string(entry) + "' (want seconds:R or seconds:L)";
            return false;
        }
        tap.right = side == "R";
        taps.push_back(tap);
        start = end + 1;
    }
    // FeedTaps looks only at the next tap, so a later time in front would hold back the earlier
    // ones. Taps with equal times keep their written order.
    std::stable_sort(taps.begin(), taps.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.time < b.time; });
    return true;
}

RaceOptions ReplayOptions(const Racing::RaceRecord& record) {
    RaceOptions o;
    o.track = record.track;
    o.car = record.car;
    o.seed = record.seed;
    o.fps = record.fps;
    // Autoplay stays off even for a race the driver ran: its taps come from the record, and a
    // driver would add its own.
    o.replay = record;
    return o;
}

// Feeds at most one tap a call, so scripted taps with the same time go out on successive frames.
void RaceSession::FeedTaps(const Racing::Game& game) {
    // Taps go through the pointer, as a player's would, and reach the race in the next frame: a recorded
    // tap of step N is fed once N - 1 steps have run.
    bool right = false;
    if (options_.replay) {
        const std::vector<Racing::RecordedTap>& taps = options_.replay->taps;
        // For a tap of step 10, a count of 8 gives 10 > 9 and waits; a count of 9 lets it through.
        if (nextTap_ >= taps.size() || taps[nextTap_].step > raceFrames_ + 1) return;
        right = taps[nextTap_++].right;
    } else {
        if (nextTap_ >= options_.taps.size() || game.gameTime < options_.taps[nextTap_].time) return;
        right = options_.taps[nextTap_++].right;
    }
    const engine::Vec2 at = Racing::LaneTapPoint(right);
    engine::Input::PointerPressed(at);
    engine::Input::PointerReleased(at);
}

// The world and the content are held by reference and must outlive the session. After a refused
// choice the stage is already Done, so the first AfterFrame returns false.
RaceSession::RaceSession(engine::World& world, const Content& content, RaceOptions options)
    : world_(world), content_(content), options_(options) {
    engine::random::InitState(options_.seed);
    summary_.track = options_.track;
    summary_.car = options_.car;
    summary_.seed = options_.seed;
    if (RefuseBadChoice()) return;  // and the player's stored choice stays as it was
    engine::SettingsStore& store = engine::settings::Current();
    const engine::SettingsStore::Batch together(store);
    store.SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, options_.track);
    store.SetInt(Racing::UI::StoredProgress::kCurrentCarIndex, options_.car);
    // A game scene that is already loaded is kept, and AfterFrame finds the controller in it.
    if (!engine::SceneManager::GetSceneByBuildIndex(kGameSceneIndex).isLoaded)
        engine::SceneManager::LoadSceneAsync(kGameSceneIndex, engine::LoadSceneMode::Single);
}

// Neither reloads the scene nor stores the choice again: the next AfterFrame finds the controller,
// stops it and starts it with the same seed. record() keeps the previous race until this one
// finishes.
void RaceSession::Restart() {
    stage_ = Stage::WaitingForGameScene;
    framesInStage_ = 0;
    raceFrames_ = 0;
    nextTap_ = 0;
    summary_ = RaceSummary{};
    summary_.track = options_.track;
    summary_.car = options_.car;
    summary_.seed = options_.seed;
    // Comes after the resets, which would otherwise wipe the error and the Done stage it sets.
    RefuseBadChoice();
}

bool RaceSession::RefuseBadChoice() {
    // A track or car that is not there is refused, never raced as another one under its number.
    const std::string why = CheckRaceChoice(content_, options_.track, options_.car);
    if (why.empty()) return false;
    engine::log::Error("Race", why);
    summary_.result = "error";
    summary_.error = why;
    stage_ = Stage::Done;
    return true;
}

bool RaceSession::AfterFrame() {
    ++framesInStage_;
    switch (stage_) {
        case Stage::WaitingForGameScene: {
            Racing::Game* game = world_.FindObjectOfType<Racing::Game>();
            if (!game) {
                // The count was raised on entry, so ten frames without a controller are let pass
                // and the eleventh fails.
                if (framesInStage_ > 10) {
                    summary_.result = "error";
                    summary_.error = "the game scene did not load";
                    stage_ = Stage::Done;
                }
                return stage_ != Stage::Done;
            }
            game_ = game;
            // A driver left from an earlier race is reused, since a second one would tap as well.
            if (options_.autoplay && !world_.FindObjectOfType<Racing::AutoplayDriver>()) {
                world_.CreateObject("Autoplay")
                    .AddConfigured<Racing::AutoplayDriver>([&](Racing::AutoplayDriver& d) {
                        d.game = game;
                        d.roadObjects = game->roadObjectsManager;
                    });
            }
            // The main menu's visit has stopped any race; the start button starts this one, with the car
            // chosen and the track shown as the player would have left them.
            game->OnStop();
            // The race is this seed's (and a replayed one starts from the timers its record found).
            game->nextRaceSeed = options_.seed;
            if (options_.replay)
                if (Racing::RoadObjectsManager* spawner = game->roadObjectsManager.get())
                    spawner->CarryTimers(options_.replay->carriedBonusTime,
                                         options_.replay->carriedObstacleTime);
            if (Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get()) {
                ui->selectedCarIndex = options_.car;
                ui->currentTrackIndex = options_.track;
                ui->OnStart();
            } else {
                game->OnRestart();
            }
            // The count starts again, giving the race's start its own ten frames.
            stage_ = Stage::WaitingForRace;
            framesInStage_ = 0;
            return true;
        }
        case Stage::WaitingForRace: {
            Racing::Game* game = game_.get();
            // A race that ended within its first step counts as started too, or it would be
            // reported as never having begun.
            if (game && (game->isStarted || game->stats().ended)) {
                // The frame in which the track loaded already ran the race's first step.
                stage_ = Stage::Racing;
                raceFrames_ = 1;
                start_ = NoteRaceStart(*game);
                // The tape reads the count at each tap, so it must already be 1 here: a tap in the
                // next frame is then noted at step 2.
                tape_.Start(&raceFrames_);
                if (game->stats().ended || raceFrames_ >= options_.maxFrames) {
                    Finish(*game);
                    return false;
                }
                return true;
            }
            if (framesInStage_ > 10) {
                summary_.result = "error";
                summary_.error = "the race did not start (see the log)";
                stage_ = Stage::Done;
            }
            return stage_ != Stage::Done;
        }
        case Stage::Racing: {
            // Counts the step that this frame has just run, before the end test, so the summary's
            // frames include the last one.
            ++raceFrames_;
            Racing::Game* game = game_.get();
            if (!game) {
                summary_.result = "error";
                summary_.error = "the race controller was destroyed";
                stage_ = Stage::Done;
                return false;
            }
            if (game->stats().ended || raceFrames_ >= options_.maxFrames) {
                Finish(*game);
                return false;
            }
            // Fed only after the end test, so a finished race gets no further tap.
            FeedTaps(*game);
            return true;
        }
        case Stage::Done:
            return false;
    }
    return false;
}

// Also closes a race cut short by maxFrames, which gets a record like any other. SummarizeRace
// does not set the track and the car, so they are filled in before RecordRace copies them.
void RaceSession::Finish(const Racing::Game& game) {
    summary_ = SummarizeRace(game, raceFrames_, start_);
    summary_.track = options_.track;
    summary_.car = options_.car;
    stage_ = Stage::Done;
    tape_.Stop();
    // A replay of a driver's race keeps the autoplay mark, though its own taps came from the
    // record.
    record_ = RecordRace(game, summary_, start_, options_.fps,
                         options_.autoplay || (options_.replay && options_.replay->autoplay), tape_.taps());
}

}  // namespace content
