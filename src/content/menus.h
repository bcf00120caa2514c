#pragma once
// The game's interface: one canvas with the main menu, garage, track choice, race display, pause, win,
// lose and privacy panels, and the GameUI that switches them. Laid out to fit any window from a 9:19.5
// portrait phone to a 21:9 desktop: every panel keeps to a centre column at most 700 reference pixels wide
// and anchors its parts to the screen's edges.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"

namespace content {

struct Content;

// What the menus show for each car and track, in the order of the race controller's templates.
struct MenuItem {
    std::string name;
    bool isRewarded = false;
    engine::Ref<engine::GameObject> model;  // its preview model, or none
};

struct MenuSetup {
    std::vector<MenuItem> cars, tracks;
    engine::Ref<engine::GameObject> carPreviewerRoot, carPlace;
    engine::Ref<Racing::Game>
        game;  // the race controller, whose first lane change ends the first race's hint
    // The files a race on a track needs, which a start waits for while any is on its way
    // (race_start_wait.h); none: a start never waits.
    std::function<std::vector<std::filesystem::path>(int track)> raceFiles;
};

// The cars' and tracks' names and which are unlocked by a rewarded ad (designer data).
std::vector<MenuItem> CarMenuItems(const Content& content);
std::vector<MenuItem> TrackMenuItems(const Content& content);

// Whether the main menu has an Exit button: not where the program cannot end itself (a browser page).
// Set before the menus are built.
void SetExitShown(bool shown);

// Builds the canvas and every panel in the active scene, binds the buttons, and returns the GameUI.
Racing::UI::GameUI& BuildMenus(engine::World& world, const MenuSetup& setup);

}  // namespace content
