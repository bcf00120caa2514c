#pragma once
// A plain chase rig: after every frame's steps it stands at an offset in the target's own axes and looks
// at a point ahead of the target, jumping there or stepping toward it at a capped speed.
#include "engine/scene/world.h"

namespace Racing::Camera {

class CameraController : public engine::ComponentOf<CameraController> {
  public:
    static inline engine::Ref<CameraController> instance;

    // Designer settings.
    engine::Ref<engine::GameObject> target;  // followed; none (or destroyed): the rig keeps its last pose
    engine::Vec3 offset{1, 1, 1};            // x along the target's right, y its up, z its forward axis
    float forwardLookOffset = 10;            // look-at point ahead of the target, world units
    float speed = 1;                         // world units per second, with lerpPosition
    bool lerpPosition = false;               // step toward the wanted point instead of jumping

    // Stores the target and puts the rig at its offset point, without turning it.
    void SetTarget(engine::Transform& newTarget);

    void Awake() override { instance = SelfRef(); }
    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override { map.Remap(target); }

  private:
    engine::Vec3 Wanted(const engine::Transform& t) const;
};

}  // namespace Racing::Camera
