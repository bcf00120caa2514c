#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/scene/world.h"

namespace engine {

float Camera::VerticalFieldOfView(float aspect) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const bool fit = fitAspect > 0 && aspect > 0 && aspect < fitAspect;
    if (!fit) return fov;
    const float tanY = std::tan(glm::radians(fov) * 0.5f) * fitAspect / aspect;
    return std::clamp(glm::degrees(2.0f * std::atan(tanY)), 1.0f, 179.0f);
}

Camera* Camera::main() {
    const World* world = World::Current();
    if (!world) return nullptr;
    // Tags can change after enabling, so they are read here rather than when the camera joins the list.
    for (Camera* c : EnabledList<Camera>::All())
        if (EnabledList<Camera>::InWorld(c, *world) && c->gameObject().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

}  // namespace engine
