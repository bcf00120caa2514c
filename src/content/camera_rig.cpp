#include "content/camera_rig.h"

#include "engine/render/camera.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/race/game.h"

namespace content {

namespace {

// Hands the race camera the road ahead of the car before every frame's after-all steps, so that it can
// turn into the bends; between races it has none.
class RoadAheadFeed : public engine::ComponentOf<RoadAheadFeed> {
  public:
    void Start() override { game_ = gameObject().world().FindObjectOfType<Racing::Game>(); }
    void Update() override {
        auto* rig = gameObject().GetComponent<Racing::Camera::CameraControllerFollower>();
        if (!rig) return;
        const Racing::Game* game = game_.get();
        if (game && game->isStarted && game->checkpoints.size() == 3)
            rig->SetRoadAhead(game->checkpoints[1], game->currCheckpointGlobal);
        else
            rig->SetRoadAhead(nullptr, 0);
    }

  private:
    engine::Ref<Racing::Game> game_;
};

}  // namespace

engine::GameObject& AddRaceCameraRig(engine::World& world) {
    engine::GameObject& pivot = world.CreateObject("CameraPivot");
    engine::GameObject& rig = world.CreateObject("CameraRig");
    // The camera goes first, so that the rig finds it as the main camera when it is made.
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.transform().SetParent(&rig.transform(), false);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // A long lens from far behind: a distant object is drawn large enough to read in time at the car's
    // speed, while the three lanes still fit across the view at the car.
    //
    // How the view follows the screen's shape. Whether a far object is readable depends on its height on
    // screen, which on a screen of a given height comes from the vertical field of view, and whether it is
    // in view depends on the horizontal one; their ratio is the screen's shape, so a narrow portrait screen
    // cannot show a far object both large and wide of the road's line. On a landscape or square screen
    // the vertical view is fieldOfView and the sides gain. On a screen narrower than square, fitAspect
    // keeps the horizontal view of a square screen (the vertical one widens) and the rig then backs away
    // along its line of sight by 1 / aspect while zooming the lens in by the same factor: the car and the
    // lanes at it keep the width they have on a square screen, while the road ahead, whose distance grows
    // by less than that factor, is drawn up to twice as large on a 9:19.5 phone. Its narrow view would lose
    // the road ahead in bends, so the rig turns the view toward the road ahead (bendLookAhead), as far as
    // the car staying on screen allows, and follows the car's heading at once (horizontalRotSpeed 60 is
    // the whole turn at 60 frames a second) rather than trailing it round a bend.
    camera.fieldOfView = 27;
    camera.fitAspect = 1;
    camera.nearClipPlane = 2;
    camera.farClipPlane = 1800;
    // The car sits in the middle of the screen and the road ahead stays readable at twice the speed: the
    // pivot floats over the car, the camera hangs far behind and above it (over crests), and it follows at
    // once; the boost widens the view a little, so objects stay readable on it too.
    rig.AddConfigured<Racing::Camera::CameraControllerFollower>(
        [&](Racing::Camera::CameraControllerFollower& f) {
            f.target = pivot.ref();
            f.offset = {6, -100, 14};
            f.horizontalRotSpeed = 60;
            f.moveSpeed = 2000;
            f.fovShift = 1.1f;
            f.narrowAspect = 1;
            f.bendLookAhead = 30;
            f.bendShare = 0.6f;
            f.bendRoom = 0.9f;
        });
    rig.AddComponent<RoadAheadFeed>();
    return rig;
}

}  // namespace content
