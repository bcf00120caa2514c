#pragma once
// The light of a scene: one directional light, ambient light and distance fog.
//
// `Light` shines along its object's forward axis. `RenderSettings` holds ambient light and fog; track scenes
// carry one each. When several are enabled, the first enabled wins; with none, `CurrentLighting` gives a
// plain light from above and no fog, so a scene without them is still readable.
#include "engine/math/math.h"
#include "engine/render/enabled_list.h"
#include "engine/scene/component.h"

namespace engine {

class World;

class Light : public ComponentOf<Light> {
  public:
    Rgba color{1, 0.96f, 0.9f, 1};
    float intensity = 1;  // multiplies color

    void OnEnable() override { EnabledList<Light>::Add(this); }
    void OnDisable() override { EnabledList<Light>::Remove(this); }

  private:
    friend class EnabledList<Light>;
    ListSlot listSlot_;
};

class RenderSettings : public ComponentOf<RenderSettings> {
  public:
    Rgba ambientLight{0.4f, 0.4f, 0.45f, 1};
    bool fog = true;
    Rgba fogColor{0.7f, 0.8f, 0.9f, 1};
    float fogStartDistance = 60;  // world units from the camera where fog begins
    float fogEndDistance = 400;   // where it is complete
    // When set, frames are cleared to skyColor instead of the camera's background colour, so that a track
    // scene brings its own sky to the camera of the game scene.
    bool overrideSky = false;
    Rgba skyColor{0.55f, 0.75f, 0.95f, 1};

    void OnEnable() override { EnabledList<RenderSettings>::Add(this); }
    void OnDisable() override { EnabledList<RenderSettings>::Remove(this); }

  private:
    friend class EnabledList<RenderSettings>;
    ListSlot listSlot_;
};

// What the renderer lights the scene with this frame.
struct Lighting {
    Vec3 direction{0.3f, -1, 0.4f};  // unit, the way the light travels
    Rgba color{1, 1, 1, 1};          // intensity applied
    Rgba ambient{0.4f, 0.4f, 0.45f, 1};
    bool fog = false;
    Rgba fogColor{0.7f, 0.8f, 0.9f, 1};
    float fogStart = 60, fogEnd = 400;  // fogEnd > fogStart
    bool overrideSky = false;
    Rgba sky{0.55f, 0.75f, 0.95f, 1};
};
Lighting CurrentLighting(const World& world);

}  // namespace engine
