#include "racing/camera/camera_rig.h"

#include <iterator>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/car/car_view.h"

namespace Racing::Camera {

namespace {

using engine::Vec3;

// The race view's designer values at a few screen shapes; a shape between two of them takes values in
// between, in proportion to its aspect, and one outside the table those of its nearest end.
//
// Why these. Whether a far object is readable in time depends on its height on screen, which comes from
// the vertical field of view; whether it is in view in a bend depends on the horizontal one. The rig
// always looks at the pivot, straight over the car, so the car stays in the middle of the width and the
// road ahead in a bend leaves the view's side. On a landscape screen the long lens from far behind gives
// both. On a portrait screen the width is the height times a small aspect: the camera stands higher and
// looks down more steeply (30 to 34 degrees), so that the road ahead runs up the tall screen rather than off
// its side and the horizon sits at the top, and the lens (fitAspect) is chosen between the width that keeps a
// bend's objects in view and the height that keeps them large enough to read; figures from
// tools/readability.
struct Entry {
    float aspect;
    RaceViewShape view;
};
constexpr Entry kShapes[] = {
    {9.0f / 19.5f, {{12, -99.5f, 67.1f}, 0.875f, 120, 2000, 1.1f}},
    {9.0f / 16.0f, {{12, -95.3f, 55}, 1.041f, 120, 2000, 1.1f}},
    {1.0f, {{8, -94, 34.2f}, 1.25f, 120, 2000, 1.1f}},
    {16.0f / 9.0f, {{6, -100, 14}, 1, 120, 2000, 1.1f}},
};

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

RaceViewShape MixShapes(const RaceViewShape& a, const RaceViewShape& b, float t) {
    RaceViewShape v;
    v.offset = a.offset + (b.offset - a.offset) * t;
    v.fitAspect = Mix(a.fitAspect, b.fitAspect, t);
    v.horizontalRotSpeed = Mix(a.horizontalRotSpeed, b.horizontalRotSpeed, t);
    v.moveSpeed = Mix(a.moveSpeed, b.moveSpeed, t);
    v.fovShift = Mix(a.fovShift, b.fovShift, t);
    return v;
}

// Fits the follow rig's settings to the screen's shape when a race starts and whenever the shape changes,
// before the rig's after-all step of that frame. The camera's field of view (the rig's cameraFov, read
// when the rig is made) is never touched: a shape is fitted by fitAspect, which the drawing applies to
// whatever field of view the camera has, so the boost's widening (fovShift x cameraFov) and its return
// (to cameraFov) are drawn on the shape in use, and its normal view is that shape's. Between races the
// camera gets back the fit the menus' view frames its shots with.
class RaceViewFit : public engine::ComponentOf<RaceViewFit> {
  public:
    void Start() override {
        if (const engine::Camera* camera = engine::Camera::main()) menuFit_ = camera->fitAspect;
    }
    void Update() override {
        CameraControllerFollower* rig = rig_.get();
        if (!rig) {
            rig = gameObject().GetComponent<CameraControllerFollower>();
            if (!rig) return;
            rig_ = rig->SelfRef();
        }
        engine::Camera* camera = rig->cam.get();
        if (!rig->isTargeted) {
            if (fitted_ && camera) camera->fitAspect = menuFit_;
            fitted_ = false;
            return;
        }
        const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
        const float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
        engine::GameObject* car = rig->aim.get();
        if (fitted_ && aspect == aspect_ && car == car_.get()) return;
        fitted_ = true;
        aspect_ = aspect;
        car_ = car ? car->ref() : engine::Ref<engine::GameObject>();
        const RaceViewShape v = RaceViewFor(aspect);
        rig->offset = v.offset;
        rig->horizontalRotSpeed = v.horizontalRotSpeed;
        rig->moveSpeed = v.moveSpeed;
        rig->fovShift = v.fovShift;
        if (camera) camera->fitAspect = v.fitAspect;
        // A car that brings its own offset has it fitted too, through the rig's own operation, as the race
        // controller hands it over.
        const Racing::CarView* view = car ? car->GetComponent<Racing::CarView>() : nullptr;
        if (rig->isOffsetOverrided && view && view->OverrideCameraOffset())
            rig->OverrideOffset(FitCarOffset(view->CameraOffset(), aspect), view->CameraAngle());
    }

  private:
    // The rig beside this on the camera's object, found once rather than among the object's components
    // every frame (the two live and go together).
    engine::Ref<CameraControllerFollower> rig_;
    float menuFit_ = 1;
    bool fitted_ = false;
    float aspect_ = 0;
    engine::Ref<engine::GameObject> car_;
};

}  // namespace

RaceViewShape RaceViewFor(float aspect) {
    if (aspect <= kShapes[0].aspect) return kShapes[0].view;
    for (size_t i = 1; i < std::size(kShapes); ++i) {
        const Entry &a = kShapes[i - 1], &b = kShapes[i];
        if (aspect <= b.aspect) return MixShapes(a.view, b.view, (aspect - a.aspect) / (b.aspect - a.aspect));
    }
    return std::end(kShapes)[-1].view;
}

Vec3 FitCarOffset(Vec3 carOffset, float aspect) {
    const Vec3 base = std::end(kShapes)[-1].view.offset, fitted = RaceViewFor(aspect).offset;
    return carOffset * fitted / base;
}

engine::GameObject& AddRaceCameraRig(engine::World& world) {
    engine::GameObject& pivot = world.CreateObject("CameraPivot");
    engine::GameObject& rig = world.CreateObject("CameraRig");
    // The camera goes first, so that the rig finds it as the main camera when it is made.
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.transform().SetParent(&rig.transform(), false);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // A long lens: a distant object is drawn large enough to read in time at the car's speed. On a screen
    // at least fitAspect wide the vertical view is fieldOfView and the sides gain; on a narrower one the
    // horizontal view stays what it is at fitAspect (RaceViewFor picks fitAspect for the race's shape).
    camera.fieldOfView = 27;
    camera.fitAspect = 1;
    camera.nearClipPlane = 2;
    camera.farClipPlane = 1800;
    // The pivot floats over the car and the camera hangs behind and above it; it follows at once (a turning
    // rate of 120 is the whole turn in a frame at up to 120 frames a second), so the car stays in the middle
    // of the width; the boost widens the view a little, so objects stay readable on it too. The values
    // here are the landscape ones; RaceViewFit sets those of the race's shape.
    const RaceViewShape landscape = RaceViewFor(16.0f / 9.0f);
    rig.AddConfigured<CameraControllerFollower>([&](CameraControllerFollower& f) {
        f.target = pivot.ref();
        f.offset = landscape.offset;
        f.horizontalRotSpeed = landscape.horizontalRotSpeed;
        f.moveSpeed = landscape.moveSpeed;
        f.fovShift = landscape.fovShift;
    });
    rig.AddComponent<RaceViewFit>();
    return rig;
}

}  // namespace Racing::Camera
