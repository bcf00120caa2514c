#pragma once
// A scene holding the race camera rig and the menus' preview, for the preview's tests; and the two things
// the menus' interface does to the preview (placing the car models, switching the track models).
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "content/boot.h"
#include "content/menu_preview.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_queue.h"
#include "engine/scene/scene.h"
#include "racing/camera/camera_rig.h"

namespace testing_support {

inline constexpr int kMenuPreviewSceneIndex = 40;

// Loads, in place of whatever is loaded, a scene of the race camera rig and, with `withPreview`, the preview
// of `content`; runs the frame that builds it.
inline content::MenuPreview LoadMenuPreviewScene(engine::World& world, const content::Content& content,
                                                 bool withPreview = true) {
    auto preview = std::make_shared<content::MenuPreview>();
    engine::SceneManager::RegisterScene(
        kMenuPreviewSceneIndex, "MenuPreviewTest",
        [preview, &content, withPreview](engine::World& w, engine::SceneHandle) {
            Racing::Camera::AddRaceCameraRig(w);
            if (withPreview) *preview = content::BuildMenuPreview(w, content);
        });
    engine::SceneManager::LoadSceneAsync(kMenuPreviewSceneIndex);
    engine::Input::BeginFrame();
    world.Frame(1.0f / 60.0f);
    return *preview;
}

// As the garage shows car `shown`: it on carPlace, every other car 1000 units straight above it.
inline void ShowCar(const content::MenuPreview& p, size_t shown) {
    const engine::Vec3 at = p.carPlace->transform().position();
    for (size_t i = 0; i < p.carModels.size(); ++i)
        p.carModels[i]->transform().SetPosition(i == shown ? at : at + 1000.0f * engine::kUp);
}

// As the track choice shows track `shown`: the car preview hidden, only that track's model active.
inline void ShowTrackChoice(const content::MenuPreview& p, size_t shown) {
    p.carPreviewerRoot->SetActive(false);
    for (size_t i = 0; i < p.trackModels.size(); ++i)
        if (engine::GameObject* m = p.trackModels[i].get()) m->SetActive(i == shown);
}

// Where a world point shows on a screen of `aspect`, through the main camera: fractions of the width and
// height from the top left corner (inside the screen: both in 0..1), and its depth ahead of the camera.
struct ScreenPoint {
    float x = 0, y = 0, depth = 0;
};
inline ScreenPoint ProjectThroughMainCamera(engine::Vec3 world, float aspect) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    const engine::Transform& t = camera->transform();
    const engine::Vec3 v = glm::inverse(t.rotation()) * (world - t.position());
    const float tanY = std::tan(glm::radians(camera->VerticalFieldOfView(aspect)) * 0.5f),
                tanX = tanY * aspect;
    return {(v.x / (v.z * tanX) + 1) * 0.5f, (1 - v.y / (v.z * tanY)) * 0.5f, v.z};
}

}  // namespace testing_support
