/*
 * Places the main camera before the previewed car or track model, with the picture sized to the
 * free screen window. LateUpdate picks the subject and its sky, PlaceCamera gathers the screen's
 * shape and the lens, FrameSubject solves the pose from those numbers alone, and PlaceCamera then
 * moves the rig so that the camera lands on it. The solved pose is kept beside its inputs and
 * solved again when one of them differs. A race camera with a target ends the frame's work before
 * the camera is touched.
 */
#include "racing/camera/menu_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "racing/camera/camera_controller_follower.h"

namespace Racing::Camera {

using engine::Vec3;

namespace {
constexpr float kWideAspect = 16.0f / 9.0f;

bool ActiveInHierarchy(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}
// Acts only on a change, since LateUpdate asks for the same state every frame.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    engine::GameObject* o = object.get();
    if (o && o->activeSelf() != active) o->SetActive(active);
}
}  // namespace

// Starts from an estimated distance, then repeatedly projects the subject's cylinder and corrects
// distance and aim. The rotation is fixed before the loop; only the position is searched for.
CameraPose FrameSubject(const MenuShot& shot, Vec3 subject, float fieldOfView, float aspect,
                        const MenuFraming& framing) {
    aspect = aspect > 0 ? aspect : kWideAspect;
    // From a portrait screen (aspect 1 and below) to a wide one the free window changes with the panels.
    const float wide = std::clamp((aspect - 1) / (kWideAspect - 1), 0.0f, 1.0f);
    const ScreenWindow& a = framing.tall;
    const ScreenWindow& b = framing.wide;
    const float left = glm::mix(a.left, b.left, wide), right = glm::mix(a.right, b.right, wide);
    const float top = glm::mix(a.top, b.top, wide), bottom = glm::mix(a.bottom, b.bottom, wide);
    // The window's centre and half-extents in -1..1 screen units (x right, y up).
    const engine::Vec2 at(left + right - 1, 1 - top - bottom);
    // A window's width as a fraction of the screen equals its half-extent in -1..1 units: 0.1 to
    // 0.9 gives 0.8. The floor keeps the divisions below finite for an empty or inverted window.
    const engine::Vec2 half(std::max(0.01f, right - left), std::max(0.01f, bottom - top));
    const float tanY = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float tanX = tanY * aspect;
    const float fill = std::clamp(framing.fill, 0.05f, 1.0f);

    // The subject is seen at the shot's tilt wherever it stands on screen: a subject shown above the middle
    // is looked at with the camera turned further down.
    const float yaw = glm::radians(shot.yaw), pitch = glm::radians(shot.pitch) + std::atan(at.y * tanY);
    const Vec3 ahead(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    CameraPose pose;
    pose.rotation = engine::LookRotation(ahead, engine::kUp);
    const Vec3 across = pose.rotation * engine::kRight, up = pose.rotation * engine::kUp;

    // The cylinder's rims, and the point of it that is aimed at a screen point.
    constexpr int kRimPoints = 16;
    // The outline of an upright cylinder on screen is bounded by its two rims, so measuring points
    // on them is enough. Even entries are the bottom rim, odd ones the top.
    std::array<Vec3, 2 * kRimPoints> rims;
    for (int k = 0; k < kRimPoints; ++k) {
        const float a = 2 * glm::pi<float>() * static_cast<float>(k) / kRimPoints;
        const Vec3 out(shot.radius * std::cos(a), 0, shot.radius * std::sin(a));
        rims[2 * k] = subject + out + shot.bottom * engine::kUp;
        rims[2 * k + 1] = subject + out + shot.top * engine::kUp;
    }
    const Vec3 centre = subject + 0.5f * (shot.bottom + shot.top) * engine::kUp;
    const float reach = std::max(shot.radius, 0.5f * std::fabs(shot.top - shot.bottom));
    // Puts the eye where the cylinder's centre has depth `distance` and appears at screen point
    // `aim`.
    auto place = [&](float distance, engine::Vec2 aim) {
        return centre - distance * ahead - aim.x * tanX * distance * across - aim.y * tanY * distance * up;
    };

    // Perspective makes the picture's size and middle depend on the distance; a few steps of measuring
    // the picture and correcting the distance and the aim settle both.
    float distance = std::max(reach / (std::min(half.x * tanX, half.y * tanY) * fill), reach * 1.5f);
    engine::Vec2 aim = at;
    for (int step = 0; step < 8; ++step) {
        const Vec3 eye = place(distance, aim);
        engine::Vec2 lo(engine::kMaxFloat), hi(-engine::kMaxFloat);
        bool behind = false;
        for (const Vec3& p : rims) {
            const Vec3 v = p - eye;
            const float depth = glm::dot(v, ahead);
            // A point at or behind the eye has no usable projection, so the step is spent on
            // backing away to twice the distance.
            if (depth < 0.1f) {
                behind = true;
                break;
            }
            const engine::Vec2 s(glm::dot(v, across) / (depth * tanX), glm::dot(v, up) / (depth * tanY));
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
        if (behind) {
            distance *= 2;
            continue;
        }
        const engine::Vec2 size = (hi - lo) * 0.5f;
        // The axis that overfills most decides, so neither exceeds its share. With half.x 0.8 and
        // fill 0.9 the limit is 0.72: a picture 0.36 wide by half gives 0.5 and, if height asks
        // for less, the distance halves.
        const float scale = std::max(size.x / (half.x * fill), size.y / (half.y * fill));
        // Perspective enlarges the nearer side, so the picture's middle is not where the centre
        // appears; the aim shifts by the difference.
        aim += at - (lo + hi) * 0.5f;
        // One step goes no closer than a quarter of the distance, which limits an overshoot into
        // the subject.
        distance *= std::max(scale, 0.25f);
    }
    pose.position = place(distance, aim);
    return pose;
}

void MenuCamera::RemapReferences(engine::CloneMap& map) {
    map.Remap(carPreviewerRoot);
    map.Remap(carPlace);
    map.Remap(trackStage);
    map.Remap(menuLighting);
    map.RemapAll(trackModels);
}

bool MenuCamera::RaceCameraHasTarget() const {
    const auto* follower = CameraControllerFollower::instance.get();
    return follower && follower->isTargeted;
}

// The car wins when both subjects could be shown; without an active preview or a car place the
// track stage is used. With no stage either, the camera stays where it is.
void MenuCamera::LateUpdate() {
    if (RaceCameraHasTarget()) {
        subject_ = Subject::None;
        SetActive(menuLighting, false);
        SetActive(trackStage, false);
        return;
    }
    SetActive(menuLighting, true);
    const engine::GameObject* place = carPlace.get();
    if (ActiveInHierarchy(carPreviewerRoot) && place) {
        SetActive(trackStage, false);
        subject_ = Subject::Car;
        SetSky(carSky);
        PlaceCamera(carShot, place->transform().position());
        return;
    }
    // Switched on before the loop below, because a model under an inactive stage does not count as
    // active in the hierarchy.
    SetActive(trackStage, true);
    const engine::GameObject* stage = trackStage.get();
    if (!stage) {
        subject_ = Subject::None;
        return;
    }
    subject_ = Subject::Track;
    // The first active model sets the sky; a model without an entry in trackSkies leaves the sky
    // as it was.
    for (size_t i = 0; i < trackModels.size() && i < trackSkies.size(); ++i) {
        if (ActiveInHierarchy(trackModels[i])) {
            SetSky(trackSkies[i]);
            break;
        }
    }
    PlaceCamera(trackShot, stage->transform().position());
}

void MenuCamera::PlaceCamera(const MenuShot& shot, Vec3 subject) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
    const float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : kWideAspect;
    const float fieldOfView = camera->VerticalFieldOfView(aspect);
    const ScreenWindow &wide = framing.wide, &tall = framing.tall;
    // Must hold everything FrameSubject reads. A new field in MenuShot or MenuFraming has to be
    // added here and to the size of FrameInputs, or a change to it would leave the old pose in
    // use.
    const FrameInputs inputs{shot.radius, shot.bottom, shot.top,    shot.yaw,    shot.pitch,
                             subject.x,   subject.y,   subject.z,   fieldOfView, aspect,
                             wide.left,   wide.top,    wide.right,  wide.bottom, tall.left,
                             tall.top,    tall.right,  tall.bottom, framing.fill};
    if (!hasFramed_ || std::memcmp(inputs.data(), framedFrom_.data(), sizeof inputs) != 0) {
        framed_ = FrameSubject(shot, subject, fieldOfView, aspect, framing);
        framedFrom_ = inputs;
        hasFramed_ = true;
    }
    const CameraPose pose = framed_;

    // The race camera rig moves the object above the camera; that object is placed so that the camera,
    // wherever it hangs below it, lands on the pose.
    engine::Transform& cam = camera->transform();
    engine::Transform* mover = &cam;
    if (auto* follower = CameraControllerFollower::instance.get();
        follower && cam.IsChildOf(&follower->transform()))
        mover = &follower->transform();
    if (mover == &cam) {
        cam.SetPositionAndRotation(pose.position, pose.rotation);
        return;
    }
    // The camera's present pose relative to the mover is measured, then undone from the wanted
    // pose: moverRotation * relRotation gives pose.rotation, and the mover's position plus
    // moverRotation * relPosition gives pose.position. Normalizing keeps rounding from building up
    // as each frame starts from the last one's rotation.
    const engine::Quat inverse = glm::inverse(mover->rotation());
    const engine::Quat relRotation = inverse * cam.rotation();
    const Vec3 relPosition = inverse * (cam.position() - mover->position());
    const engine::Quat moverRotation = glm::normalize(pose.rotation * glm::inverse(relRotation));
    mover->SetPositionAndRotation(pose.position - moverRotation * relPosition, moverRotation);
}

// Fog takes the sky's colour too, so that what fades with distance blends into the background.
void MenuCamera::SetSky(engine::Rgba sky) {
    engine::GameObject* lighting = menuLighting.get();
    if (!lighting) return;
    if (auto* settings = lighting->GetComponent<engine::RenderSettings>()) {
        settings->skyColor = sky;
        settings->fogColor = sky;
    }
}

}  // namespace Racing::Camera
