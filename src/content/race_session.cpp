/*
 * Runs one race from outside as a small state machine and fills a RaceSummary with its outcome.
 * The constructor seeds the random numbers, stores the chosen track and car and asks for the game
 * scene; AfterFrame, called once after each frame, then waits for the Game object, restarts it,
 * waits for the race to start and counts its frames. It returns true while there is more to do and
 * false once the stage is Done, when the summary holds a result or an error.
 */
#include "content/race_session.h"

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace content {

std::string RaceSummary::ToJson() const {
    // The ordered type writes the keys in the order they are set here; a plain json object would
    // sort them by name.
    nlohmann::ordered_json j;
    j["result"] = result;
    j["race_time"] = raceTime;
    j["frames"] = frames;
    j["track"] = track;
    j["car"] = car;
    j["seed"] = seed;
    j["laps"] = laps;
    j["checkpoints_passed"] = checkpointsPassed;
    j["road_part_switches"] = roadPartSwitches;
    if (!error.empty()) j["error"] = error;
    return j.dump();
}

// The seed, track and car are set before the scene is asked for, so its objects find them when
// they load. The load is asynchronous, which is why the first stage waits.
RaceSession::RaceSession(engine::World& world, const Content& content, RaceOptions options)
    : world_(world), content_(content), options_(options) {
    engine::random::InitState(options_.seed);
    engine::SettingsStore& store = engine::settings::Current();
    store.SetInt("CurrentLevelIndex", options_.track);
    store.SetInt("CurrentCarIndex", options_.car);
    summary_.track = options_.track;
    summary_.car = options_.car;
    summary_.seed = options_.seed;
    if (!engine::SceneManager::GetSceneByBuildIndex(kGameSceneIndex).isLoaded)
        engine::SceneManager::LoadSceneAsync(kGameSceneIndex, engine::LoadSceneMode::Single);
}

// Only the session's own state starts over: the random state, the stored track and car and the
// loaded scene stay as they are.
void RaceSession::Restart() {
    stage_ = Stage::WaitingForGameScene;
    framesInStage_ = 0;
    raceFrames_ = 0;
    summary_ = RaceSummary{};
    summary_.track = options_.track;
    summary_.car = options_.car;
    summary_.seed = options_.seed;
}

bool RaceSession::AfterFrame() {
    ++framesInStage_;
    switch (stage_) {
        case Stage::WaitingForGameScene: {
            Racing::Game* game = world_.FindObjectOfType<Racing::Game>();
            if (!game) {
                // Ten frames may pass without a Game; the eleventh call gives up.
                if (framesInStage_ > 10) {
                    summary_.result = "error";
                    summary_.error = "the game scene did not load";
                    stage_ = Stage::Done;
                }
                return stage_ != Stage::Done;
            }
            game_ = game;
            // The main menu's visit stops any race first; then the start button restarts.
            game->OnStop();
            game->OnRestart();
            stage_ = Stage::WaitingForRace;
            // The count restarts so that the wait for the race has its own ten frames.
            framesInStage_ = 0;
            return true;
        }
        case Stage::WaitingForRace: {
            Racing::Game* game = game_.get();
            // `ended` is tested too, since a race may start and end within one frame.
            if (game && (game->isStarted || game->stats().ended)) {
                // The frame in which the track loaded already ran the race's first step.
                stage_ = Stage::Racing;
                // So maxFrames counts this frame: with 600, the race stage runs 599 more calls
                // before Finish, and with 1 it finishes here.
                raceFrames_ = 1;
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
            ++raceFrames_;
            Racing::Game* game = game_.get();
            // Finish needs a live Game, so the race time and counts keep their initial values in
            // this case.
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
            return true;
        }
        case Stage::Done:
            return false;
    }
    return false;
}

void RaceSession::Finish(const Racing::Game& game) {
    const Racing::Game::Stats& s = game.stats();
    // A race that ends on the very frame of the limit still counts as won or lost; "unfinished"
    // means the limit came first, and KeepIfBest refuses such a result.
    summary_.result = s.ended ? (s.won ? "win" : "lose") : "unfinished";
    summary_.raceTime = game.gameTime;
    summary_.frames = raceFrames_;
    summary_.laps = s.laps;
    summary_.checkpointsPassed = s.checkpointsPassed;
    summary_.roadPartSwitches = game.currentLevel ? game.currentLevel->roadPartSwitches() : 0;
    stage_ = Stage::Done;
}

}  // namespace content
