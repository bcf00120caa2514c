#pragma once
// The four road objects the spawner places, built from simple meshes, and the game scene's spawner and
// pool objects.
//
// Each template's root carries the tag the car's contact test reads ("bonus", "obstacle", "speed",
// "heart") and a trigger collider. A pick-up's whole model is one mesh renderer on its root, since a
// contact hides that renderer alone. Shapes differ as well as colours, so they read in greyscale: a yellow
// coin, a tall orange and black striped pillar, an aqua double chevron, a pink heart.
//
// Axes: a pick-up is stood on the road facing the oncoming car (its +z toward the car, +y along the road
// normal); an obstacle's +z stands along the road normal, so its height runs along its local z. Each
// root floats 0.8 above the road (the spawner's upObjectsShift).
#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace content {

// The light colour of each kind's face, the one a player tells the kinds apart by. Chosen so that every
// pair differs by at least CIEDE2000 20 in normal vision and 10 under simulated protanopia, deuteranopia
// and tritanopia, and each keeps 3:1 luminance contrast against every track's asphalt (the colour table
// test checks both). Values are display (sRGB) levels.
struct FaceColours {
    engine::Rgba bonus, obstacle, speed, heart;
};
inline constexpr FaceColours kFaceColours{
    .bonus = {1.0f, 0.95f, 0.15f, 1},    // yellow
    .obstacle = {1.0f, 0.46f, 0.1f, 1},  // hazard orange
    .speed = {0.45f, 1.0f, 1.0f, 1},     // aqua
    .heart = {0.95f, 0.5f, 1.0f, 1},     // pink
};

struct RoadObjectTemplates {
    engine::Ref<engine::GameObject> bonus;     // "Bonus": a point, countdown time and nitro charge
    engine::Ref<engine::GameObject> obstacle;  // "Obstacle": costs a life
    engine::Ref<engine::GameObject> speed;     // "Speed": fires the nitro boost
    engine::Ref<engine::GameObject> heart;     // "Heart": gives a life back
};

// Makes the four templates in the template space of `world`.
RoadObjectTemplates MakeRoadObjectTemplates(engine::World& world);

// Creates, in the active scene, the object pool ("PoolManager") and the road-object spawner
// ("RoadObjectsManager", set up with `templates`), and returns the spawner's object. The race controller
// keeps its RoadObjectsManager component.
engine::GameObject& AddRoadObjectsManager(engine::World& world, const RoadObjectTemplates& templates);

}  // namespace content
