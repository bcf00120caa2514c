/*
 * Builds the loading screen, the game and the track surroundings on demand: RegisterScenes only
 * hands the scene manager a builder for each, and objects appear when a builder runs.
 * BuildGameScene makes the Game component first, because the road objects, the ghost and the menus
 * are then tied to it. The builders and some callbacks keep references or pointers into the
 * Content passed in, so it must outlive them, and its track list must not be reallocated
 * meanwhile. The chosen race view is shared by the whole file and read at each build of the game
 * scene.
 */
#include "content/scenes.h"
#include "content/race_records.h"

#include "content/ads/ad_setup.h"
#include "content/audio_content.h"
#include "content/menu_preview.h"
#include "content/menus.h"
#include "content/visuals/visuals.h"
#include "engine/render/camera.h"
#include "engine/ui/rich_label.h"
#include "racing/camera/camera_rig.h"
#include "racing/ghost/ghost_run.h"
#include "racing/race/game.h"
#include "racing/race/touch_controller.h"
#include "racing/ui/loading_panel.h"

namespace content {

namespace {
Racing::Camera::RaceView raceView = Racing::Camera::RaceView::Follow;

// A dark screen with "loading" and its dots, while the game scene loads in its place.
void BuildLoadingScene(engine::World& world) {
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.AddComponent<engine::Camera>().backgroundColor = {0.04f, 0.06f, 0.12f, 1};
    engine::GameObject& canvas = world.CreateObject("UI");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::GameObject& labelObject = world.CreateObject("LoadingText");
    labelObject.transform().SetParent(&canvas.transform(), false);
    auto& label = labelObject.AddComponent<engine::ui::RichLabel>();
    label.raycastTarget = false;
    label.fontSize = 44;
    label.alignment = engine::ui::TextAlignment::MiddleLeft;
    label.PlaceAt({0.5f, 0.5f}, {220, 60}, {0, 0});  // left-aligned, so the word stays put as dots come
    label.text = "loading";
    world.CreateObject("Loading").AddConfigured<Racing::LoadingPanel>(
        [&](Racing::LoadingPanel& panel) { panel.loadingText = &label; });
}

void BuildGameScene(engine::World& world, const Content& content) {
    engine::GameObject& gameObject = world.CreateObject("Game");
    auto& game = gameObject.AddComponent<Racing::Game>();
    const char* moverNames[] = {"CarMoverLeft", "CarMoverCenter", "CarMoverRight"};
    // The order of the names fixes the indices: carMovers[0] is the left mover, [1] the centre and
    // [2] the right.
    for (const char* name : moverNames)
        game.carMovers.push_back(world.CreateObject(name).ref());
    game.levelPrefabs = content.levelTemplates;
    game.carViewPrefabs = content.carTemplates;
    // The camera first: the spawner finds the main camera when it is made.
    Racing::Camera::AddRaceCameraRig(world);
    if (raceView != Racing::Camera::RaceView::Follow) Racing::Camera::AddRaceView(world, raceView);
    AddAudio(world, content.dataDir, content.playerDataDir);
    game.roadObjectsManager =
        AddRoadObjectsManager(world, content.roadObjects).GetComponent<Racing::RoadObjectsManager>();
    world.CreateObject("Input").AddComponent<Racing::TouchController>();
    gameObject.AddConfigured<Racing::GhostRun>([&](Racing::GhostRun& ghost) {
        ghost.game = &game;
        // The lookup runs when the callback is called, not when the scene is built, so it asks the
        // store for whichever track is passed at that moment.
        ghost.bestRun = [&content](int track) { return LoadBestRecord(content.keptRuns.get(), track); };
    });
    world.CreateObject("Input").AddComponent<Racing::SwipeController>();

    const MenuPreview preview = BuildMenuPreview(world, content);
    MenuSetup menus;
    menus.cars = CarMenuItems(content);
    menus.tracks = TrackMenuItems(content);
    // Items and models are paired by index and the shorter list sets the limit: with 6 cars and 4
    // models, items 4 and 5 keep the model value they came with. The tracks below follow the same
    // rule.
    for (size_t i = 0; i < menus.cars.size() && i < preview.carModels.size(); ++i)
        menus.cars[i].model = preview.carModels[i];
    for (size_t i = 0; i < menus.tracks.size() && i < preview.trackModels.size(); ++i)
        menus.tracks[i].model = preview.trackModels[i];
    menus.carPreviewerRoot = preview.carPreviewerRoot;
    menus.carPlace = preview.carPlace;
    menus.game = &game;
    // Lists the files a race start needs: the race sounds, plus the level file of the chosen
    // track.
    menus.raceFiles = [&content](int track) {
        std::vector<std::filesystem::path> files = RaceSoundFiles(content.dataDir);
        // The sign is tested before the cast, since -1 as a size_t would be huge. An index outside
        // the list, such as -1, or 5 with five tracks, yields the sound files alone.
        if (track >= 0 && static_cast<size_t>(track) < content.tracks.size())
            files.emplace_back(content.tracks[static_cast<size_t>(track)].levelPath);
        return files;
    };
    // The ads are set up before the menus' first main menu, which may ask for an interstitial at once.
    AddAdMobHelper(world);
    BuildMenus(world, menus);
}
}  // namespace

// A game scene that is already built keeps its view, so this has to be called before the scene is
// loaded.
void UseRaceView(Racing::Camera::RaceView view) {
    raceView = view;
}

void RegisterScenes(engine::World& /*world*/, const Content& content) {
    engine::SceneManager::RegisterScene(kLoadingSceneIndex, "Loading",
                                        [](engine::World& w, engine::SceneHandle) { BuildLoadingScene(w); });
    engine::SceneManager::RegisterScene(
        kGameSceneIndex, "Game",
        [&content](engine::World& w, engine::SceneHandle) { BuildGameScene(w, content); });
    // Every slot up to kTrackCount gets a scene, even when the content holds fewer tracks; the
    // spare slots carry a null entry.
    for (int i = 0; i < kTrackCount; ++i) {
        // Points into content.tracks, and the builder below keeps the pointer, not a copy of the
        // entry.
        const TrackEntry* track =
            i < static_cast<int>(content.tracks.size()) ? &content.tracks[static_cast<size_t>(i)] : nullptr;
        engine::SceneManager::RegisterScene(
            Racing::SceneIndex::Track(i), "Track" + std::to_string(i),
            [track](engine::World& w, engine::SceneHandle scene) {
                // A slot without a track loads as an empty scene.
                if (!track) return;
                const bool meshes = track->drawing == Drawing::Meshes;
                float ground = visuals::kGroundHeight;
                // ReadLevel stands first so that it also runs for a track drawn without meshes;
                // swapping the operands would skip the read there. It must succeed before
                // track->data is used. A ground height stored with the track wins over the
                // computed one, and kGroundHeight stays when the level is refused or has no
                // meshes.
                if (ReadLevel(*track) && meshes)
                    ground = track->groundHeight ? *track->groundHeight : visuals::GroundHeight(*track->data);
                visuals::BuildTrackEnvironment(
                    w, scene, track->look, ground,
                    meshes ? visuals::Geometry::Built : visuals::Geometry::LeftOut);
            });
    }
}

}  // namespace content
