#pragma once
// The menus' view: while the race camera has no car to follow, the main camera looks at the car preview
// (main menu, garage) or, once the car preview is hidden, at the browsed track's model (track choice).
//
// It runs after every frame's steps and puts the main camera's rig (the object that the race camera rig
// moves, or the camera's own object without one) where the subject fills the part of the screen that the
// panels leave free (MenuFraming). The screen's shape is read every frame, so a resized window stays
// framed. During a race (the race camera has a target) it leaves the camera alone and switches the
// menus' light and the track models off, so a track scene's own light and sky hold.
#include <array>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace Racing::Camera {

// How one subject is looked at: the camera's heading and downward tilt, and the upright cylinder that the
// subject stays inside (a subject that turns about its up axis sweeps such a cylinder).
struct MenuShot {
    float radius = 3;           // world units from the subject's up axis
    float bottom = 0, top = 2;  // world units over the subject's object
    float yaw = 0;              // degrees about the world's up axis; 0 looks along +z
    float pitch = 20;           // degrees below the horizon, of the line from the camera to the subject
};

// The part of the screen that the menus' panels leave free, as fractions of the screen's width and height
// from its top left corner.
struct ScreenWindow {
    float left = 0, top = 0, right = 1, bottom = 1;
};

// Where the subject is shown: centred in the free window of a wide (16:9 and wider) or a tall (square and
// taller) screen, blended between the two for shapes in between, its picture taking `fill` of the window's
// width or height, whichever it reaches first. The defaults keep clear of the menus' title and caption
// above, the arrows at the sides and the button panel below.
struct MenuFraming {
    ScreenWindow wide{0.1f, 0.22f, 0.9f, 0.63f};
    // On a phone the subject stands in the middle, between the arrows, over the buttons in the lower half.
    ScreenWindow tall{0.19f, 0.25f, 0.81f, 0.66f};
    float fill = 0.9f;
};

// The camera pose that shows `shot` of a subject standing at `subject` with a vertical field of view of
// `fieldOfView` degrees on a screen of `aspect` (width / height): the picture of the subject's cylinder,
// perspective included, centred in the framing's window and as large as `fill` allows.
struct CameraPose {
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};
};
CameraPose FrameSubject(const MenuShot& shot, engine::Vec3 subject, float fieldOfView, float aspect,
                        const MenuFraming& framing);

class MenuCamera : public engine::ComponentOf<MenuCamera> {
  public:
    // Designer settings.
    engine::Ref<engine::GameObject> carPreviewerRoot;  // the car preview; shown in the main menu and garage
    engine::Ref<engine::GameObject> carPlace;          // where the shown car stands
    engine::Ref<engine::GameObject> trackStage;        // holds the track models; on only in the track choice
    engine::Ref<engine::GameObject> menuLighting;      // the menus' light and sky; off during a race
    std::vector<engine::Ref<engine::GameObject>> trackModels;
    std::vector<engine::Rgba> trackSkies;  // the sky behind each track model, same order
    engine::Rgba carSky{0.16f, 0.2f, 0.29f, 1};
    MenuShot carShot, trackShot;
    MenuFraming framing;

    // What the camera looked at in the last frame.
    enum class Subject { None, Car, Track };
    Subject subject() const { return subject_; }

    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override;

  private:
    bool RaceCameraHasTarget() const;
    void PlaceCamera(const MenuShot& shot, engine::Vec3 subject);
    void SetSky(engine::Rgba sky);

    Subject subject_ = Subject::None;
    // The last pose worked out and, bit for bit, what it was worked out from: a still menu reuses it.
    using FrameInputs = std::array<float, 19>;
    FrameInputs framedFrom_{};
    CameraPose framed_;
    bool hasFramed_ = false;
};

}  // namespace Racing::Camera
