#pragma once
// The race views a player or designer can pick instead of the race follow camera: each one moves the main
// camera under a rig of its own and hands that rig the race's car, its boost and (for the lane rig) the car's
// place on the lanes, as the race follow camera gets them from the race controller.
//
//   follow   the race follow camera (the default; nothing is added)
//   chase    CameraController: a fixed place behind and above the car, looking far ahead on its line
//   lane     CameraControllerCheckpointed: rides over the car's lane four checkpoints behind, no faster
//            than the car, and rolls with the road
//   bonnet   CameraControllerParented: fixed to the car, just over its roof, the bonnet at the bottom
//   pivot    CameraControllerTargeted: flies in from far, then glides after a pivot fixed behind and
//            above the car, turning with it a little late
// Each keeps the car in the lower third of the screen and the three lanes ahead in sight.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/world.h"

namespace Racing::Camera {

enum class RaceView { Follow, Chase, Lane, Bonnet, Pivot };

// "follow", "chase", "lane", "bonnet" or "pivot"; nullopt for anything else.
std::optional<RaceView> ParseRaceView(std::string_view name);
// The names above, joined with '|', for a usage line.
std::string RaceViewNames();

// Puts the main camera of the game scene (made by AddRaceCameraRig) under a rig for `view`, with a driver
// that hands it each race's car. Follow, or a scene without a main camera, leaves everything as it is.
// Returns the new rig object, or nullptr.
engine::GameObject* AddRaceView(engine::World& world, RaceView view);

}  // namespace Racing::Camera
