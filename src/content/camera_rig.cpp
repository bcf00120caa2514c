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
    camera.fieldOfView = 62;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 1800;
    // The car sits in the lower middle of the screen and the road ahead stays readable at twice the speed:
    // the pivot floats over the car, the camera hangs behind and above it, and it follows at once.
    rig.AddConfigured<Racing::Camera::CameraControllerFollower>(
        [&](Racing::Camera::CameraControllerFollower& f) {
            f.target = pivot.ref();
            f.offset = {2.4f, -8.5f, 1.6f};
            f.horizontalRotSpeed = 8;
            f.moveSpeed = 420;
            f.fovShift = 1.2f;
        });
    return rig;
}

}  // namespace content
