#include "engine/render/camera.h"

#include "engine/scene/world.h"

namespace engine {

Camera* Camera::main() {
    const World* world = World::Current();
    if (!world) return nullptr;
    // Tags can change after enabling, so they are read here rather than when the camera joins the list.
    for (Camera* c : EnabledList<Camera>::All())
        if (EnabledList<Camera>::InWorld(c, *world) && c->gameObject().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

}  // namespace engine
