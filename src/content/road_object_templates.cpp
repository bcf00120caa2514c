#include "content/road_object_templates.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/collider.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "racing/road_objects/pool_manager.h"
#include "racing/road_objects/road_objects_manager.h"

namespace content {

using engine::Rgba;
using engine::Vec3;

namespace {

// Every face toward the car pairs a light colour with a dark one, so that each object stands out from the
// mid-grey asphalt and from the light sky alike, in colour and in greyscale. The light colours are the
// kinds' own (kFaceColours, held apart by the colour table test); the obstacle's orange is a hazard colour
// that no pick-up uses.
const Rgba kGold = kFaceColours.bonus;      // light
const Rgba kGoldRim{0.3f, 0.16f, 0.0f, 1};  // dark
const Rgba kBarrierOrange = kFaceColours.obstacle;
const Rgba kBarrierBlack{0.04f, 0.04f, 0.05f, 1};
const Rgba kFoot{0.04f, 0.04f, 0.05f, 1};
const Rgba kSpeedBlue = kFaceColours.speed;
const Rgba kHeartPink = kFaceColours.heart;
const Rgba kBacking{0.05f, 0.05f, 0.08f, 1};  // a dark plate behind a pick-up, on its far side (-z)

// Pick-ups are drawn this much larger than modelled, their centre lifted so that they clear the road.
constexpr float kPickupScale = 3.0f;

constexpr float kFloat = Racing::RoadObjectsManager::upObjectsShift;  // root height above the road
constexpr float kPickupLift = 0.75f * kPickupScale - kFloat;          // pick-up centre over the root

// A part's place in its model: moved, then turned (z, x, y, in degrees), then scaled.
glm::mat4 Pose(Vec3 position, Vec3 eulerDegrees = Vec3(0), Vec3 scale = Vec3(1)) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(engine::Euler(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

void Add(engine::Mesh& model, const engine::Mesh& part, const glm::mat4& pose, Rgba colour) {
    engine::AppendMesh(model, part, pose, &colour);
}

// Beyond this distance from the camera (world units) a road object is drawn with its plainer model: it is
// then at most some twenty pixels across on a 720-line screen.
constexpr float kDistantBeyond = 120;

// The root of a road object: its tag, its model as one renderer (vertex colours under a white material,
// glowing a little when `glow` is set), with a plainer model for far off when it has one.
engine::GameObject& Root(engine::World& world, const char* name, const char* tag, engine::Mesh model,
                         Rgba glow, engine::Mesh distant = {}) {
    engine::GameObject& root = world.CreateTemplate(name);
    root.SetTag(tag);
    auto material = engine::MakeMaterial(name, Rgba{1, 1, 1, 1});
    material->SetColor(engine::Material::kEmissionColor, glow);
    auto& renderer =
        root.AddComponent<engine::MeshRenderer>(engine::meshes::Share(std::move(model)), std::move(material));
    if (!distant.indices.empty()) {
        renderer.distantMesh = engine::meshes::Share(std::move(distant));
        renderer.distantBeyond = kDistantBeyond;
    }
    return root;
}

void SphereVolume(engine::GameObject& root, float radius) {
    auto& volume = root.AddComponent<engine::Collider>();
    volume.center = {0, kPickupLift, 0};
    volume.shape = engine::Collider::Shape::Sphere;
    volume.radius = radius;
    volume.isTrigger = true;
}

// A pick-up's model at its drawn size and height.
engine::Mesh Lifted(engine::Mesh model) {
    engine::Mesh out;
    engine::AppendMesh(out, model, Pose({0, kPickupLift, 0}, Vec3(0), Vec3(kPickupScale)));
    return out;
}

// A coin standing on its edge, facing the car, with a raised rim, of `segments` round.
engine::Mesh Coin(int segments) {
    engine::Mesh model;
    const engine::Mesh disc = engine::meshes::Cylinder(0.7f, 0.14f, segments);
    const engine::Mesh rim = engine::meshes::Cylinder(0.5f, 0.2f, segments);
    Add(model, disc, Pose(Vec3(0), {90, 0, 0}), kGoldRim);  // the cylinder's axis turned onto z
    Add(model, rim, Pose(Vec3(0), {90, 0, 0}), kGold);
    return Lifted(std::move(model));
}

// The bonus: a coin that bursts into gold sparks when taken.
engine::GameObject& MakeBonus(engine::World& world) {
    engine::GameObject& root = Root(world, "Bonus", "bonus", Coin(32), {0.25f, 0.18f, 0.02f, 1}, Coin(10));
    SphereVolume(root, 0.8f * kPickupScale);

    engine::GameObject& sparks = world.CreateTemplate("Sparks");
    sparks.transform().SetParent(&root.transform(), false);
    sparks.transform().SetLocalEulerAngles({-90, 0, 0});  // emits up, along the road normal
    auto& burst = sparks.AddComponent<engine::ParticleSystem>();
    burst.playOnAwake = false;
    burst.looping = false;
    burst.duration = 0.12f;
    burst.emissionRate = 250;  // about 30 sparks
    burst.maxParticles = 40;
    burst.startLifetime = 0.5f;
    burst.startSpeed = 5;
    burst.startSize = 0.18f;
    burst.endSizeScale = 0.3f;
    burst.startColor = {1.0f, 0.85f, 0.3f, 1};
    burst.coneAngle = 70;
    burst.gravity = {0, -9, 0};
    return root;
}

// A tall square pillar in orange and black bands on a dark foot. Its height runs along local z (the road
// normal); a square section looks the same however the placement turns it about that axis.
engine::GameObject& MakeObstacle(engine::World& world) {
    constexpr float kWidth = 4.0f, kHeight = 6.0f, kBands = 5;
    const engine::Mesh box = engine::meshes::Box();
    engine::Mesh model;
    const float base = -kFloat;  // the road surface, in the root's frame
    Add(model, box, Pose({0, 0, base + 0.06f}, Vec3(0), {kWidth + 0.6f, kWidth + 0.6f, 0.12f}), kFoot);
    const float band = (kHeight - 0.12f) / kBands;
    for (int i = 0; i < static_cast<int>(kBands); ++i)
        Add(model, box,
            Pose({0, 0, base + 0.12f + band * (static_cast<float>(i) + 0.5f)}, Vec3(0),
                 {kWidth, kWidth, band}),
            i % 2 ? kBarrierBlack : kBarrierOrange);
    engine::GameObject& root = Root(world, "Obstacle", "obstacle", std::move(model), {0, 0, 0, 1});
    auto& volume = root.AddComponent<engine::Collider>();
    volume.shape = engine::Collider::Shape::Box;
    volume.size = {kWidth, kWidth, kHeight};
    volume.center = {0, 0, base + kHeight * 0.5f};
    volume.isTrigger = true;
    return root;
}

// Two chevrons, one above the other, pointing up: "faster".
engine::GameObject& MakeSpeed(engine::World& world) {
    const engine::Mesh box = engine::meshes::Box();
    engine::Mesh model;
    for (float y : {-0.35f, 0.25f}) {
        for (float side : {-1.0f, 1.0f})
            Add(model, box, Pose({side * 0.28f, y, 0}, {0, 0, -side * 45}, {0.8f, 0.2f, 0.2f}), kSpeedBlue);
    }
    Add(model, box, Pose({0, -0.05f, -0.12f}, Vec3(0), {1.3f, 1.3f, 0.05f}), kBacking);
    engine::GameObject& root =
        Root(world, "Speed", "speed", Lifted(std::move(model)), {0.02f, 0.15f, 0.3f, 1});
    SphereVolume(root, 0.8f * kPickupScale);
    return root;
}

// A heart: a square turned 45 degrees for the point, and two spheres on its upper edges for the lobes.
engine::Mesh HeartModel(int segments, int rings) {
    constexpr float kSide = 0.75f;
    const float lobe = kSide / (2.0f * glm::root_two<float>());  // upper edge midpoints
    engine::Mesh model;
    const Vec3 flat(1, 1, 0.45f);
    Add(model, engine::meshes::Box(), Pose({0, -0.05f, 0}, {0, 0, 45}, Vec3(kSide, kSide, kSide * 0.45f)),
        kHeartPink);
    const engine::Mesh sphere = engine::meshes::Sphere(kSide * 0.5f, segments, rings);
    for (float side : {-1.0f, 1.0f})
        Add(model, sphere, Pose({side * lobe, lobe - 0.05f, 0}, Vec3(0), flat), kHeartPink);
    Add(model, engine::meshes::Box(), Pose({0, 0, -0.2f}, Vec3(0), {1.2f, 1.1f, 0.05f}), kBacking);
    return Lifted(std::move(model));
}

engine::GameObject& MakeHeart(engine::World& world) {
    engine::GameObject& root =
        Root(world, "Heart", "heart", HeartModel(20, 10), {0.25f, 0.05f, 0.3f, 1}, HeartModel(8, 5));
    SphereVolume(root, 0.8f * kPickupScale);
    return root;
}

}  // namespace

RoadObjectTemplates MakeRoadObjectTemplates(engine::World& world) {
    return {MakeBonus(world).ref(), MakeObstacle(world).ref(), MakeSpeed(world).ref(),
            MakeHeart(world).ref()};
}

engine::GameObject& AddRoadObjectsManager(engine::World& world, const RoadObjectTemplates& templates) {
    world.CreateObject("PoolManager").AddComponent<Racing::Utils::PoolManager>();
    engine::GameObject& spawner = world.CreateObject("RoadObjectsManager");
    spawner.AddConfigured<Racing::RoadObjectsManager>([&](Racing::RoadObjectsManager& m) {
        m.bonusPrefab = templates.bonus;
        m.obstaclePrefab = templates.obstacle;
        m.speedPrefab = templates.speed;
        m.healthPrefab = templates.heart;
    });
    return spawner;
}

}  // namespace content
