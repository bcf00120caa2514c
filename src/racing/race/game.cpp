/*
 * Runs one race from request to teardown. A start only asks for the track's scene; the load event
 * then checks the templates, seeds the random source, instantiates level and car and sets the
 * clocks. From then on Update spends the clocks, ends the race when one runs out, advances two
 * checkpoint indices (one on the smooth lanes, one on the raw ones) and moves the three movers,
 * while taps, impacts and the boost button change the same state between steps. The lane pointers
 * reach into the instantiated level, so they live only as long as it does, and OnStop drops both.
 */
#include "racing/race/game.h"

#include <string>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/settings/settings_store.h"
#include "engine/tween/tween.h"
#include "racing/audio/music_manager.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/race/scene_indices.h"
#include "racing/race/touch_controller.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_index.h"
#include "racing/ui/stored_progress.h"
#include "racing/ui/track_best.h"

namespace Racing {

using engine::Vec3;
namespace StoredProgress = UI::StoredProgress;

namespace {
// The race car's wheels spin at one rate whatever its speed, in degrees per second.
constexpr float kWheelSpin = 2000;
// The car body's yaw into a lane change, in degrees, reached over the first half of the slide and let go in
// the second: positive (clockwise seen from above) toward the driver's right, so the nose points at the lane
// it heads for.
constexpr float kLaneChangeYaw = 7;

// Null while no interface exists, so callers test the result before use; the race itself runs
// without one.
UI::GameUI* Hud() {
    return UI::GameUI::instance.get();
}
// Null without a follower camera, and tested by callers in the same way.
Camera::CameraControllerFollower* RaceCamera() {
    return Camera::CameraControllerFollower::instance.get();
}
}  // namespace

// The events are static and outlive this object, so each Join here has its Leave in OnDestroy. The
// start event goes to OnRestart, not OnStart, so that a race still standing is cleared first.
void Game::Awake() {
    TouchController::OnTouch.Join<&Game::GoToNextLane>(this);
    CarView::OnImpact.Join<&Game::OnImpact>(this);
    UI::GameUI::OnNitro.Join<&Game::OnNitro>(this);
    UI::GameUI::OnStartGame.Join<&Game::OnRestart>(this);
    UI::GameUI::OnGoMainMenu.Join<&Game::OnStop>(this);
}

void Game::OnDestroy() {
    TouchController::OnTouch.Leave<&Game::GoToNextLane>(this);
    CarView::OnImpact.Leave<&Game::OnImpact>(this);
    UI::GameUI::OnNitro.Leave<&Game::OnNitro>(this);
    UI::GameUI::OnStartGame.Leave<&Game::OnRestart>(this);
    UI::GameUI::OnGoMainMenu.Leave<&Game::OnStop>(this);
    // The scene event is joined only between a start and its load, so it is left only when that
    // wait is still open.
    if (waitingForScene_) engine::SceneManager::sceneLoaded.Leave<&Game::OnSceneLoaded>(this);
}

// Covers the designer's references alone; currentLevel and carView belong to a running race and
// are not remapped.
void Game::RemapReferences(engine::CloneMap& map) {
    map.RemapAll(carMovers);
    map.RemapAll(carViewPrefabs);
    map.RemapAll(levelPrefabs);
    map.Remap(roadObjectsManager);
}

// Stopping first is harmless when no race stands, since OnStop tests what it tears down.
void Game::OnRestart() {
    OnStop();
    OnStart();
}

// Only requests the scene: isStarted stays false until CompleteStart has run, so Update does
// nothing during the load.
void Game::OnStart() {
    const int track = StoredProgress::ReadIndex(StoredProgress::kCurrentLevelIndex, levelPrefabs.size());
    // A second start before the load ends must not join the handler twice, or one load would start
    // two races.
    if (!waitingForScene_) {
        engine::SceneManager::sceneLoaded.Join<&Game::OnSceneLoaded>(this);
        waitingForScene_ = true;
    }
    engine::SceneManager::LoadSceneAsync(SceneIndex::Track(track), engine::LoadSceneMode::Additive);
}

// Serves one additive load and then leaves the event, so that later loads do not start a race by
// themselves.
void Game::OnSceneLoaded(engine::Scene, engine::LoadSceneMode mode) {
    if (mode != engine::LoadSceneMode::Additive) return;
    engine::SceneManager::sceneLoaded.Leave<&Game::OnSceneLoaded>(this);
    waitingForScene_ = false;
    CompleteStart();
}

// The refusals come before anything is seeded or instantiated, so a refused start leaves no
// half-built race and does not use up nextRaceSeed.
void Game::CompleteStart() {
    ShowGameParams();
    currLaneIndex = 1;
    // The movers are placed on smooth point 0, so the first Update measures a distance of 0 and
    // moves the index on to 1. The raw index starts at 1 directly.
    currCheckpoint = 0;
    currCheckpointGlobal = 1;
    const int track = StoredProgress::ReadIndex(StoredProgress::kCurrentLevelIndex, levelPrefabs.size());
    const int car = StoredProgress::ReadIndex(StoredProgress::kCurrentCarIndex, carViewPrefabs.size());
    engine::GameObject* levelTemplate = levelPrefabs.empty() ? nullptr : levelPrefabs[track].get();
    LevelInfo* templateInfo = levelTemplate ? levelTemplate->GetComponent<LevelInfo>() : nullptr;
    // Finishing a template may read its level only now, and find it refused: then it has no lanes.
    if (templateInfo) templateInfo->FinishTemplate();
    if (!templateInfo || templateInfo->CheckpointsCenter().empty()) {
        engine::log::Error(
            "Game", "track " + std::to_string(track) + " has no usable level; the race does not start");
        return;
    }
    // Lane indices run from 0 to 2 and are used on carMovers unchecked afterwards, so a missing or
    // empty mover has to be caught here.
    if (carMovers.size() != 3 || !carMovers[0] || !carMovers[1] || !carMovers[2]) {
        engine::log::Error("Game", "the race needs three lane movers; the race does not start");
        return;
    }
    // A music player without a piece would time the race at 0 s: a win in the first frame.
    if (const MusicManager* music = MusicManager::instance.get(); music && music->clips.empty()) {
        engine::log::Error("Game", "there is no race music to time the race; the race does not start");
        return;
    }
    engine::SceneManager::SetActiveScene(
        engine::SceneManager::GetSceneByBuildIndex(SceneIndex::Track(track)));

    // Seeded before the level, the spawner and the music are set up, so that whatever they draw
    // from the shared source follows from the race's seed.
    raceSeed = nextRaceSeed ? *nextRaceSeed : engine::random::Shared().NextU32();
    nextRaceSeed.reset();
    engine::random::InitState(raceSeed);
    raceStartFrame = engine::Time::frameCount();
    raceTrack = track;
    raceCar = car;

    engine::World& world = gameObject().world();
    engine::GameObject& level = world.Instantiate(*levelTemplate);
    currentLevel = level.GetComponent<LevelInfo>();
    if (RoadObjectsManager* spawner = roadObjectsManager.get()) spawner->Init(*currentLevel);

    LevelInfo& info = *currentLevel;
    // Both lists keep the movers' index order: index 0 is the lane named left, which lies on the
    // driver's right.
    lanes.clear();
    lanes.push_back(&info.CheckpointsLeftSmooth());
    lanes.push_back(&info.CheckpointsCenterSmooth());
    lanes.push_back(&info.CheckpointsRightSmooth());
    checkpoints.clear();
    checkpoints.push_back(&info.CheckpointsLeft());
    checkpoints.push_back(&info.CheckpointsCenter());
    checkpoints.push_back(&info.CheckpointsRight());
    info.SetLane(*checkpoints[1]);
    currentLane = &info.CheckpointsCenterSmooth();
    for (size_t i = 0; i < carMovers.size(); ++i)
        carMovers[i]->transform().SetPosition((*lanes[i])[0].position);

    // Without a car template the race still runs; carView stays null and the later uses test it.
    if (engine::GameObject* carTemplate = carViewPrefabs.empty() ? nullptr : carViewPrefabs[car].get()) {
        engine::GameObject& carObject = world.Instantiate(*carTemplate);
        // Mover 1 matches the starting currLaneIndex of 1.
        carObject.transform().SetParent(&carMovers[1]->transform(), true);
        carObject.transform().SetLocalPosition(Vec3(0));
        carObject.transform().SetLocalRotation(engine::Identity());
        carView = carObject.GetComponent<CarView>();
        if (carView) carView->SetRotationSpeed(kWheelSpin);
    }
    if (Camera::CameraControllerFollower* camera = RaceCamera(); camera && carView) {
        camera->SetTarget(carView->transform());
        if (carView->OverrideCameraOffset())
            camera->OverrideOffset(carView->CameraOffset(), carView->CameraAngle());
    }

    nitroScores = 0;
    lifes = initLifes;
    scores = 0;
    if (UI::GameUI* hud = Hud()) hud->UpdateNitro(0);
    // The race lasts as long as its music; a game without a music player leaves it to the countdown.
    if (MusicManager* music = MusicManager::instance.get()) {
        // The clip has to be chosen before its length is read, as that length becomes the race's.
        music->PlayRandomClip();
        gameCompleteTime = music->GetClipLenght();
    } else {
        // Infinity less any frame time is still infinity, so Update's win test never passes.
        gameCompleteTime = kNoMusicLength;
    }
    isStarted = true;
    totalTime = gameOverStartTime;
    gameTime = 0;
    raceDistance = 0;
    stats_ = {};
    stats_.musicClipLength = gameCompleteTime == kNoMusicLength ? 0 : gameCompleteTime;
}

// Also called with no race running. A boost is ended before carView is dropped, because EndBoost
// switches the car's effect off through it.
void Game::OnStop() {
    isStarted = false;
    // A lane change cut short by the stop never completes its tween (the car goes with it): the next race
    // must not start with its taps locked out.
    isTurning = false;
    // A boost does not outlive its race: the next race starts at normal speed with the normal view.
    if (isNitro) EndBoost();
    // These point into the level's own lanes, so they are emptied before the level is destroyed.
    lanes.clear();
    checkpoints.clear();
    if (Camera::CameraControllerFollower* camera = RaceCamera()) camera->Untarget();
    if (carView) gameObject().world().Destroy(&carView->gameObject());
    carView.reset();
    if (currentLevel) gameObject().world().Destroy(&currentLevel->gameObject());
    currentLevel.reset();
    currentLane = nullptr;
    if (RoadObjectsManager* spawner = roadObjectsManager.get()) spawner->UnInit();
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByBuildIndex(SceneIndex::kGame));
    if (MusicManager* music = MusicManager::instance.get()) music->Stop();
    // Goes through all the tracks instead of the stored index, which may name another track than
    // the one that was raced.
    for (int t = 0; t < SceneIndex::kTrackCount; ++t)
        if (engine::SceneManager::GetSceneByBuildIndex(SceneIndex::Track(t)).isLoaded)
            engine::SceneManager::UnloadSceneAsync(SceneIndex::Track(t));
}

void Game::ShowGameParams() {
    if (UI::GameUI* hud = Hud()) {
        hud->UpdateGameInfo(lifes, scores);
        hud->SetGameTime(totalTime);
    }
}

// Ends the clocks and reports the result, but leaves car, level and lanes standing until OnStop.
void Game::GameComplete(bool win) {
    isStarted = false;
    if (MusicManager* music = MusicManager::instance.get()) music->Stop();
    // The race's end and the best result it may set reach the file together.
    const engine::SettingsStore::Batch together(engine::settings::Current());
    engine::settings::Current().SetInt(StoredProgress::kGameComplete, 1);
    stats_.ended = true;
    stats_.won = win;
    // Offered after a loss as well as a win, with the seconds driven.
    UI::OfferTrackBest(StoredProgress::ReadIndex(StoredProgress::kCurrentLevelIndex, levelPrefabs.size()),
                       StoredProgress::ReadIndex(StoredProgress::kCurrentCarIndex, carViewPrefabs.size()),
                       gameTime);
    if (UI::GameUI* hud = Hud()) {
        if (win)
            hud->ShowWin(gameTime);
        else
            hud->ShowLose(gameTime);
    }
}

void Game::Update() {
    if (!isStarted) return;
    const float dt = engine::Time::deltaTime();

    // Checked before the step is computed, so the frame in which the boost passes 5 seconds
    // already runs at normal speed.
    if (isNitro) {
        nitroTime += dt;
        if (nitroTime > nitroUseTime) EndBoost();
    }

    gameCompleteTime -= dt;
    totalTime -= dt;
    gameTime += dt;
    ShowGameParams();

    // Tested before the countdown: when both clocks run out in one frame, the race is won. Either
    // end returns before anything moves.
    if (gameCompleteTime <= 0) {
        GameComplete(true);
        return;
    }
    if (totalTime <= 0) {
        GameComplete(false);
        return;
    }

    // The boost lengthens the step only; the clocks above run at the same rate with or without it.
    const float step = isNitro ? dt * carSpeed * nitroMultiplier : dt * carSpeed;

    const Vec3 p = carMovers[static_cast<size_t>(currLaneIndex)]->transform().position();
    // The current lane's mover alone advances the index that all three movers share, by at most
    // one point per frame.
    if (engine::Distance(p, (*currentLane)[static_cast<size_t>(currCheckpoint)].position) <=
        checkpointThreshold) {
        ++currCheckpoint;
        if (currCheckpoint >= static_cast<int>(currentLane->size())) currCheckpoint = 0;
    }
    const Lane& raw = *checkpoints[static_cast<size_t>(currLaneIndex)];
    // The raw index counts progress for decor, spawner and laps, not steering. With 20 raw points,
    // reaching point 19 makes it 20; CheckDecorSpawn gets that 20, then the index wraps to 0 and a
    // lap is counted.
    if (engine::Distance(p, raw[static_cast<size_t>(currCheckpointGlobal)].position) <=
        checkpointGlobalThreshold) {
        ++currCheckpointGlobal;
        ++stats_.checkpointsPassed;
        currentLevel->CheckDecorSpawn(currCheckpointGlobal);
        if (currCheckpointGlobal >= static_cast<int>(raw.size())) {
            currCheckpointGlobal = 0;
            ++stats_.laps;
        }
    }
    // After a hit sets it to 0.4, it takes (1 - 0.4) / 0.1 = 6 seconds to recover.
    if (impactCurrentMultiplier < 1) impactCurrentMultiplier += dt * impactRecoverySpeed;

    MoveMovers(step);
    raceDistance += step;
    if (RoadObjectsManager* spawner = roadObjectsManager.get()) spawner->UpdateInfo(currCheckpointGlobal);
}

// Uses currCheckpoint on every lane, though Update wraps it by the current lane's size alone, so
// the other smooth lanes must not be shorter.
void Game::MoveMovers(float step) {
    // At 60 frames per second this is 15 / 60 = 0.25 of the remaining turn; from 1/15 second
    // upward it reaches 1, where the clamped blend stops.
    const float blend = carRotSpeed * engine::Time::deltaTime();
    if (moverTilts_.size() != carMovers.size()) moverTilts_.assign(carMovers.size(), Tilt{});
    for (size_t i = 0; i < carMovers.size(); ++i) {
        engine::Transform& mover = carMovers[i]->transform();
        const Checkpoint& c = (*lanes[i])[static_cast<size_t>(currCheckpoint)];
        const Vec3 m = mover.position();
        Tilt& last = moverTilts_[i];
        if (last.normal != c.normal) last = {c.normal, engine::FromToRotation(engine::kUp, c.normal)};
        const engine::Quat tilt = last.rotation;
        // Height is left out, so the slope comes from the tilt alone. Right above or on the point
        // no direction remains, and the mover turns to the bare tilt instead of normalizing a zero
        // vector.
        Vec3 heading(c.position.x - m.x, 0, c.position.z - m.z);
        heading = glm::length(heading) > engine::kEpsilon ? glm::normalize(heading) : Vec3(0);
        const engine::Quat wanted = glm::dot(heading, heading) >= engine::kEpsilonSq
                                        ? tilt * engine::LookRotation(heading, engine::kUp)
                                        : tilt;
        mover.SetRotation(engine::SlerpClamped(mover.rotation(), wanted, blend));
        mover.SetPosition(engine::MoveTowards(m, c.position, step));
    }
}

// The race state changes lane at once; only the car's look takes carShiftTime to follow. isTurning
// blocks further taps until the tween completes.
void Game::GoToNextLane(bool rightHalf) {
    if (!isStarted || isTurning) return;
    if (rightHalf ? currLaneIndex <= 0 : currLaneIndex >= 2) return;
    isTurning = true;
    currLaneIndex += rightHalf ? -1 : 1;
    // Needs the new currLaneIndex while currentLane is still the old lane, as it measures from the
    // old one.
    GetNearestCheckpoints();
    ++stats_.laneChanges;

    engine::GameObject& mover = *carMovers[static_cast<size_t>(currLaneIndex)];
    mover.transform().SetPosition((*currentLane)[static_cast<size_t>(currCheckpoint)].position);
    // With no car there is no tween to release the lock, so it is released here.
    if (!carView) {
        isTurning = false;
        return;
    }
    engine::GameObject& car = carView->gameObject();
    // The car hangs under the new mover from now on, and the tweens bring its local position and
    // rotation to zero while that mover drives on.
    car.transform().SetParent(&mover.transform(), true);
    const Vec3 carEuler = car.transform().localEulerAngles();

    engine::Tweener& tweens = engine::Tweens();
    tweens.MoveLocal(car, Vec3(0), carShiftTime);
    tweens.OnComplete(
        tweens.RotateLocal(car, engine::Identity(), carShiftTime), [this] { isTurning = false; }, this);
    // The body turns 7 degrees within the first 0.125 of the 0.25 seconds and back in the rest.
    // The callback holds a reference, not a pointer, because OnStop may destroy the car in
    // between.
    if (engine::GameObject* body = carView->GetBody()) {
        const Vec3 yaw(0, rightHalf ? kLaneChangeYaw : -kLaneChangeYaw, 0);
        const float half = carShiftTime * 0.5f;
        engine::Ref<engine::GameObject> bodyRef = body->ref();
        tweens.OnComplete(tweens.RotateLocal(*body, engine::Euler(carEuler + yaw), half), [bodyRef, half] {
            if (engine::GameObject* b = bodyRef.get())
                engine::Tweens().RotateLocal(*b, engine::Identity(), half);
        });
    }
}

// Compares the old lane's current point with the new lane's points up to InterpSteps either side
// of the same index; 10 steps would mean 21 candidates. On equal distances the first one found
// stays.
void Game::GetNearestCheckpoints() {
    const Lane& old = *currentLane;
    currentLane = lanes[static_cast<size_t>(currLaneIndex)];
    int best = currCheckpoint;
    float nearest = engine::kMaxFloat;
    const Vec3 from = old[static_cast<size_t>(currCheckpoint)].position;
    for (int offset = -currentLevel->InterpSteps(); offset <= currentLevel->InterpSteps(); ++offset) {
        const int candidate = Checkpoint::GetCheckpointByOffset(*currentLane, currCheckpoint, offset);
        const float d = engine::Distance(from, (*currentLane)[static_cast<size_t>(candidate)].position);
        if (d < nearest) {
            nearest = d;
            best = candidate;
        }
    }
    currCheckpoint = best;
    // The raw target moves two points on with each lane change. With 20 raw points, 17 becomes 19,
    // while 18 becomes 20 and restarts at 2.
    currCheckpointGlobal += 2;
    if (currCheckpointGlobal >= static_cast<int>(checkpoints[static_cast<size_t>(currLaneIndex)]->size()))
        currCheckpointGlobal = 2;
}

// `bonus` may be null: hiding and the burst are then skipped, but the counters still change.
void Game::OnImpact(ImpactType impactType, engine::GameObject* bonus) {
    switch (impactType) {
        case ImpactType::Bonus: {
            engine::ParticleSystem* burst =
                bonus ? bonus->GetComponentInChildren<engine::ParticleSystem>() : nullptr;
            // Only the mesh is hidden; the object stays, as the particle burst among its children
            // has yet to play.
            if (auto* renderer = bonus ? bonus->GetComponent<engine::MeshRenderer>() : nullptr)
                renderer->SetEnabled(false);
            if (burst) burst->Play();
            ++stats_.bonuses;
            ++scores;
            // The charge stops at scoresToNitro - 1: four bonuses bring it to 4 and a fifth leaves
            // it there, though score and countdown still rise.
            if (nitroScores < scoresToNitro - 1) {
                ++nitroScores;
                if (UI::GameUI* hud = Hud()) hud->UpdateNitro(nitroScores);
            }
            // Extends the countdown only; the music's end, which wins the race, does not move.
            totalTime += secondsPerBonus;
            break;
        }
        // Starting from 3 lives with no hearts collected, the third hit ends the race.
        case ImpactType::Obstacle:
            ++stats_.obstacles;
            --lifes;
            impactCurrentMultiplier = impactDampfer;
            if (UI::GameUI* hud = Hud()) hud->ShowBroken();
            if (lifes <= 0) GameComplete(false);
            break;
        case ImpactType::Heart:
            if (auto* renderer = bonus ? bonus->GetComponent<engine::MeshRenderer>() : nullptr)
                renderer->SetEnabled(false);
            ++stats_.hearts;
            ++lifes;
            break;
        case ImpactType::Speed:
            ++stats_.speedPickups;
            StartBoost();
            break;
    }
}

// A press during a boost returns early and so keeps the charge. The charge is not tested here; the
// sender decides when the button counts.
void Game::OnNitro() {
    if (isNitro) return;
    StartBoost();
    nitroScores = 0;
    if (UI::GameUI* hud = Hud()) hud->UpdateNitro(0);
}

// Does not reset nitroTime, relying on EndBoost to have left it at 0.
void Game::StartBoost() {
    // A pick-up during a boost keeps it going (its time runs on) and is not another boost.
    if (!isNitro) ++stats_.nitros;
    isNitro = true;
    if (carView) carView->TurnNitro(true);
    if (Camera::CameraControllerFollower* camera = RaceCamera()) camera->SetSpeedOffset(true);
}

void Game::EndBoost() {
    isNitro = false;
    nitroTime = 0;
    if (carView) carView->TurnNitro(false);
    if (Camera::CameraControllerFollower* camera = RaceCamera()) camera->SetSpeedOffset(false);
}

}  // namespace Racing
