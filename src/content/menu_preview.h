#pragma once
// The 3D preview of the menus: the chosen car on a slowly turning stand (main menu, garage) and the browsed
// track as a small model (track choice), and the view and light they are seen with.
//
// Everything stands thousands of units below the tracks, beyond the race camera's far plane from any of
// them. The menus' interface (GameUI) moves the car models and switches the track models; the preview's
// MenuCamera (racing/camera/menu_camera.h) points the main camera at whichever shows while no race runs.
#include <vector>

#include "content/boot.h"
#include "engine/scene/world.h"

namespace content {

// Where the car stand is; the track models stand kTrackStageOffset beside it.
inline constexpr engine::Vec3 kMenuStageOrigin{0, -6000, 0};
inline constexpr engine::Vec3 kTrackStageOffset{4000, 0, 0};

struct MenuPreview {
    engine::Ref<engine::GameObject> root;              // always active; carries the MenuCamera
    engine::Ref<engine::GameObject> carPreviewerRoot;  // holds carPlace and the car models
    engine::Ref<engine::GameObject> carPlace;
    std::vector<engine::Ref<engine::GameObject>> carModels;  // one per content.carTemplates entry, same order
    std::vector<engine::Ref<engine::GameObject>> trackModels;  // one per content.tracks entry, same order
                                                               // (none where a level was refused)
};

// Builds the preview in the active scene (the game scene's builder calls it). Car models copy the look of
// the car templates without their behaviour (no contacts, sounds, events or exhaust); the first car stands on
// carPlace and the others 1000 units above it, as GameUI places them. The first track model is active, the
// others are not. The track stage is off until the menu camera shows it; the model of a track
// whose level is not read yet is built when it first comes into view.
MenuPreview BuildMenuPreview(engine::World& world, const Content& content);

}  // namespace content
