/*
 * Builds one template object for each row of kCars, its shape put together from scaled boxes,
 * cylinders and spheres. MakeCarTemplates hands each row to MakeCar, which hangs coloured parts
 * and empty pivots under the car, adds the two exhausts and leaves links to the moving pieces in
 * the car's CarView. A row's place in kCars is the car's number, both in the returned list and in
 * CarGarageName, so moving a row renumbers the cars.
 */
#include "content/car_templates.h"

#include <iterator>

#include "engine/physics/collider.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "racing/car/car_view.h"

namespace content {

using engine::Rgba;
using engine::Vec3;

namespace {

// What tells one car from another: proportions, colours, wheels and camera.
struct CarLook {
    const char* name;
    const char* garageName;  // what the garage calls it
    // Paint covers the main block alone; trim goes on the bumper, spoiler, roll bar and wheel
    // hubs.
    Rgba paint, trim;
    Vec3 bodySize;   // the main block
    Vec3 cabinSize;  // on top of it
    float cabinZ;    // cabin shift along the car
    float wheelRadius, wheelWidth;
    // Measured between wheel centres: a track of 2.0 puts them at x -1 and 1, and a tyre 0.3 wide
    // then reaches out to 1.15.
    float track, wheelBase;  // distance between the wheels across and along the car
    bool roundRoof = false, rollBar = false, spoiler = false;
    bool overrideCamera = false;
    Vec3 cameraOffset{0};
};

// Designated initialisers must follow the order of the fields in CarLook; a field left out takes
// its default, so a row names only the extras it has.
constexpr CarLook kCars[] = {
    {.name = "Car_Roadster",
     .garageName = "Roadster",
     .paint = {0.85f, 0.12f, 0.1f, 1},
     .trim = {0.15f, 0.15f, 0.17f, 1},
     .bodySize = {1.8f, 0.5f, 4.0f},
     .cabinSize = {1.3f, 0.42f, 1.3f},
     .cabinZ = -0.35f,
     .wheelRadius = 0.36f,
     .wheelWidth = 0.3f,
     .track = 2.0f,
     .wheelBase = 2.5f,
     .spoiler = true},
    {.name = "Car_Coupe",
     .garageName = "Coupe",
     .paint = {0.15f, 0.4f, 0.9f, 1},
     .trim = {0.85f, 0.87f, 0.9f, 1},
     .bodySize = {1.9f, 0.6f, 4.3f},
     .cabinSize = {1.6f, 0.55f, 2.0f},
     .cabinZ = -0.1f,
     .wheelRadius = 0.38f,
     .wheelWidth = 0.32f,
     .track = 2.1f,
     .wheelBase = 2.7f,
     .roundRoof = true},
    // The buggy sits high on big wheels, so its camera hangs farther back and higher.
    {.name = "Car_Buggy",
     .garageName = "Buggy",
     .paint = {0.95f, 0.75f, 0.1f, 1},
     .trim = {0.2f, 0.2f, 0.2f, 1},
     .bodySize = {1.6f, 0.45f, 3.2f},
     .cabinSize = {1.2f, 0.1f, 1.0f},
     .cabinZ = -0.3f,
     .wheelRadius = 0.55f,
     .wheelWidth = 0.45f,
     .track = 2.2f,
     .wheelBase = 2.3f,
     .rollBar = true,
     .overrideCamera = true,
     .cameraOffset = {6.5f, -100.0f, 15.0f}},
};

const Rgba kTyre{0.08f, 0.08f, 0.08f, 1};
const Rgba kGlass{0.3f, 0.45f, 0.55f, 1};

// Position, scale and angles are in the parent's space. The scale stretches this object's mesh, so
// parts are kept as leaves and anything that needs children is made with Empty.
engine::GameObject& Part(engine::World& world, engine::GameObject& parent, const char* name,
                         engine::MeshPtr mesh, Rgba colour, Vec3 position, Vec3 scale = Vec3(1),
                         Vec3 euler = Vec3(0)) {
    engine::GameObject& o = world.CreateTemplate(name);
    o.transform().SetParent(&parent.transform(), false);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), engine::MakeMaterial(name, colour));
    return o;
}

// A pivot without a mesh, its scale left alone so that parts hung under it keep the sizes they are
// given.
engine::GameObject& Empty(engine::World& world, engine::GameObject& parent, const char* name, Vec3 position,
                          Vec3 euler = Vec3(0)) {
    engine::GameObject& o = world.CreateTemplate(name);
    o.transform().SetParent(&parent.transform(), false);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

// Makes the grey exhaust smoke, or the nitro flame when flame is true. Neither plays by itself
// when the car appears; it has to be started through the pointers MakeCar puts in CarView.
engine::ParticleSystem& Exhaust(engine::World& world, engine::GameObject& car, const char* name, float rearZ,
                                bool flame) {
    // Particles leave backwards: the emitter's forward axis points down the car's -z.
    engine::GameObject& o = Empty(world, car, name, {0.45f, 0.35f, rearZ}, {0, 180, 0});
    auto& p = o.AddComponent<engine::ParticleSystem>();
    p.playOnAwake = false;
    p.looping = true;
    // The flame is dense, fast and short-lived and shrinks as it burns out; the smoke is sparse
    // and slow and swells, from 0.3 to 0.3 * 2.2 = 0.66.
    p.emissionRate = flame ? 60 : 18;
    p.startLifetime = flame ? 0.25f : 0.6f;
    p.startSpeed = flame ? 9 : 2.5f;
    p.startSize = flame ? 0.45f : 0.3f;
    p.endSizeScale = flame ? 0.3f : 2.2f;
    p.startColor = flame ? Rgba{0.35f, 0.65f, 1.0f, 0.9f} : Rgba{0.55f, 0.55f, 0.58f, 0.5f};
    p.coneAngle = flame ? 6 : 15;
    return p;
}

// The cars are modelled in these proportions and drawn this much larger (their trigger volume with them):
// a lane is 7 units wide, and a car a good third of it.
constexpr float kCarScale = 1.55f;

// The car's origin lies on the ground midway between the wheels, with +z to the front. All sizes
// below are before kCarScale, which the root applies to everything under it.
engine::GameObject& MakeCar(engine::World& world, const CarLook& look) {
    // Made on the first call and shared by all cars. They measure 1 across, so a part's scale is
    // its size.
    static const engine::MeshPtr box = engine::meshes::Share(engine::meshes::Box());
    static const engine::MeshPtr wheelMesh = engine::meshes::Share(engine::meshes::Cylinder(0.5f, 1, 20));
    static const engine::MeshPtr sphere = engine::meshes::Share(engine::meshes::Sphere(0.5f, 16, 8));

    engine::GameObject& car = world.CreateTemplate(look.name);
    car.transform().SetLocalScale(Vec3(kCarScale));
    auto& view = car.AddComponent<Racing::CarView>();
    auto& volume = car.AddComponent<engine::Collider>();
    volume.shape = engine::Collider::Shape::Box;
    // As wide and long as the main block, and 1.2 tall around 0.6, so it stands on the ground. The
    // wheels stick out at the sides without widening it.
    volume.size = {look.bodySize.x, 1.2f, look.bodySize.z};
    volume.center = {0, 0.6f, 0};
    volume.isBody = true;

    // The block's underside is level with the tops of the wheels' lower halves, at axle height:
    // for the Roadster 0.36 + 0.25 = 0.61 is its middle, and it spans 0.36 to 0.86.
    const float bodyY = look.wheelRadius + look.bodySize.y * 0.5f;
    engine::GameObject& body = Empty(world, car, "Body", Vec3(0));
    Part(world, body, "Paint", box, look.paint, {0, bodyY, 0}, look.bodySize);
    // Half of each height sets the cabin exactly on the block: 0.61 + (0.5 + 0.42) / 2 = 1.07 for
    // the Roadster, whose cabin starts at 0.86.
    const float cabinY = bodyY + (look.bodySize.y + look.cabinSize.y) * 0.5f;
    if (look.roundRoof) {
        // The sphere is made 1.6 times as tall and set a little lower, so its lower part sinks
        // into the body and only a dome shows.
        Part(world, body, "Cabin", sphere, kGlass, {0, cabinY - 0.05f, look.cabinZ},
             look.cabinSize * Vec3(1, 1.6f, 1));
    } else {
        Part(world, body, "Cabin", box, kGlass, {0, cabinY, look.cabinZ}, look.cabinSize);
    }
    Part(world, body, "Bumper", box, look.trim, {0, bodyY - 0.1f, look.bodySize.z * 0.5f},
         {look.bodySize.x, 0.25f, 0.2f});
    if (look.spoiler)
        Part(world, body, "Spoiler", box, look.trim, {0, bodyY + 0.55f, -look.bodySize.z * 0.45f},
             {look.bodySize.x, 0.08f, 0.45f});
    if (look.rollBar) {
        // The posts are 1 tall and start 0.05 below the cabin's middle, so their tops end at the
        // middle of the bar laid across them.
        for (float x : {-0.55f, 0.55f})
            Part(world, body, "RollBar", box, look.trim, {x, cabinY + 0.45f, look.cabinZ},
                 {0.1f, 1.0f, 0.1f});
        Part(world, body, "RollBarTop", box, look.trim, {0, cabinY + 0.95f, look.cabinZ}, {1.2f, 0.1f, 0.1f});
    }
    // Set 0.02 beyond the front face, so that the lamps stand out of the block instead of being
    // hidden inside it.
    for (float x : {-0.5f, 0.5f}) {
        Part(world, body, "Light", box, {1, 0.95f, 0.7f, 1},
             {x * look.bodySize.x * 0.7f, bodyY + 0.05f, look.bodySize.z * 0.5f + 0.02f},
             {0.3f, 0.12f, 0.05f});
    }

    // Wheels hang from the car and not from Body, so turning Body leaves them where they are.
    for (float side : {-1.0f, 1.0f}) {
        for (float end : {-1.0f, 1.0f}) {
            // The pivot sits one radius up, so the tyre touches the ground. Keeping it apart from
            // the tyre leaves the spin axis free of the tyre's own quarter turn and scale.
            engine::GameObject& wheel =
                Empty(world, car, "Wheel",
                      {side * look.track * 0.5f, look.wheelRadius, end * look.wheelBase * 0.5f});
            // The cylinder stands on y; turned onto x, it spins about the wheel's local x axis.
            Part(world, wheel, "Tyre", wheelMesh, kTyre, Vec3(0),
                 {look.wheelRadius * 2, look.wheelWidth, look.wheelRadius * 2}, {0, 0, 90});
            // Just proud of the tyre's outer face, on whichever side that is. Being oblong, it
            // makes the spin visible on a plain round tyre.
            Part(world, wheel, "Hub", box, look.trim, {side * look.wheelWidth * 0.52f, 0, 0},
                 {0.02f, look.wheelRadius * 0.9f, look.wheelRadius * 0.35f});
            // The order is rear then front at negative x, then rear then front at positive x.
            view.wheels.push_back(wheel.ref());
        }
    }
    view.body = body.ref();
    // Slightly behind the body's back face, so the particles start outside it: -2.05 for the
    // Roadster.
    const float rearZ = -look.bodySize.z * 0.5f - 0.05f;
    view.gas = &Exhaust(world, car, "Gas", rearZ, false);
    view.nitro = &Exhaust(world, car, "Nitro", rearZ, true);
    view.overrideCameraOffset = look.overrideCamera;
    view.offset = look.cameraOffset;
    return car;
}

// The count in the header is written by hand; this stops the build when a row is added or removed
// without it, and keeps the bounds check in CarGarageName true.
static_assert(std::size(kCars) == kCarCount);

}  // namespace

std::vector<engine::Ref<engine::GameObject>> MakeCarTemplates(engine::World& world) {
    std::vector<engine::Ref<engine::GameObject>> cars;
    for (const CarLook& look : kCars)
        cars.push_back(MakeCar(world, look).ref());
    return cars;
}

const char* CarGarageName(int car) {
    return car >= 0 && car < kCarCount ? kCars[car].garageName : nullptr;
}

}  // namespace content
