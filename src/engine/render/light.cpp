/*
 * Starts from the defaults in Lighting and overwrites them from the first light and the first
 * settings found in the given world.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace engine {

Lighting CurrentLighting(const World& world) {
    Lighting out;
    out.direction = Normalized(out.direction);
    for (const Light* l : EnabledList<Light>::All()) {
        if (!EnabledList<Light>::InWorld(l, world)) continue;
        const Vec3 d = Normalized(l->transform().forward());
        // A forward too short to normalise leaves the default direction standing.
        if (d != Vec3(0)) out.direction = d;
        const float k = std::max(0.0f, l->intensity);
        out.color = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
        break;
    }
    for (const RenderSettings* s : EnabledList<RenderSettings>::All()) {
        if (!EnabledList<RenderSettings>::InWorld(s, world)) continue;
        out.ambient = s->ambientLight;
        out.fog = s->fog;
        out.fogColor = s->fogColor;
        out.fogStart = std::max(0.0f, s->fogStartDistance);
        // Keeps the fog range from being empty or reversed: start 60 with end 50 gives an end of
        // 60.001.
        out.fogEnd = std::max(out.fogStart + 0.001f, s->fogEndDistance);
        out.overrideSky = s->overrideSky;
        out.sky = s->skyColor;
        break;
    }
    return out;
}

}  // namespace engine
