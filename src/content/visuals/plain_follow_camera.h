#pragma once
// A plain chase camera: it keeps behind and above its target and looks ahead along the target's heading,
// easing toward that pose rather than jumping, except for the first frame, when it is put there at once.
#include "engine/scene/world.h"

namespace content::visuals {

class PlainFollowCamera : public engine::ComponentOf<PlainFollowCamera> {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 10;   // world units behind the target, along its heading
    float height = 4.5f;   // world units above it
    float lookAhead = 14;  // the point looked at lies this far ahead of the target...
    float lookHeight = 1;  // ...and this high above it
    float followRate =
        6;  // 1/s: the share of the way to the wanted pose covered per second, as 1 - e^(-rate t)

    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override { map.Remap(target); }
    // Puts the camera on its wanted pose at the next frame, without easing (after a jump of the target).
    void Snap() { placed_ = false; }

  private:
    bool placed_ = false;
};

}  // namespace content::visuals
