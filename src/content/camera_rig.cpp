#include "content/camera_rig.h"

#include "engine/render/camera.h"
#include "racing/camera/camera_controller_follower.h"

namespace content {

engine::GameObject& AddRaceCameraRig(engine::World& world) {
    engine::GameObject& pivot = world.CreateObject("CameraPivot");
    engine::GameObject& rig = world.CreateObject("CameraRig");
    // The camera goes first, so that the rig finds it as the main camera when it is made.
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.transform().SetParent(&rig.transform(), false);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // A long lens from far behind: a distant object is drawn large enough to read in time at the car's
    // speed, while the three lanes still fit across the view at the car. The field of view follows the
    // screen's shape through fitAspect: on a screen narrower than square (portrait) the horizontal view
    // stays what it is on a square one and the vertical one widens; on a wider screen (16:9, 21:9) the
    // vertical view stays and the sides gain. So whatever fits across a square screen fits on every shape.
    camera.fieldOfView = 27;
    camera.fitAspect = 1;
    camera.nearClipPlane = 2;
    camera.farClipPlane = 1800;
    // The car sits in the lower middle of the screen and the road ahead stays readable at twice the speed:
    // the pivot floats over the car, the camera hangs far behind and above it (over crests), and it
    // follows at once; the boost widens the view a little, so objects stay readable on it too.
    rig.AddConfigured<Racing::Camera::CameraControllerFollower>(
        [&](Racing::Camera::CameraControllerFollower& f) {
            f.target = pivot.ref();
            f.offset = {6, -100, 14};
            f.horizontalRotSpeed = 20;
            f.moveSpeed = 2000;
            f.fovShift = 1.1f;
        });
    return rig;
}

}  // namespace content
