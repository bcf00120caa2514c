// Trigger colliders: boxes and spheres overlap where their turned and scaled volumes meet, and a body hears a
// first touch once per overlap and again after leaving.
#include "engine/physics/collider.h"
#include "support/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Records first touches on its object.
class Toucher : public engine::ComponentOf<Toucher> {
  public:
    int touches = 0;
    void OnTriggerEnter(engine::Collider&) override { ++touches; }
};

class BoxContactTest : public testing_support::WorldTest {
  protected:
    GameObject& Box(const char* name, Vec3 at, Vec3 size, bool body) {
        GameObject& o = world().CreateObject(name);
        o.transform().SetPosition(at);
        o.AddConfigured<engine::Collider>([&](engine::Collider& c) {
            c.shape = engine::Collider::Shape::Box;
            c.size = size;
            c.isBody = body;
        });
        return o;
    }
};

TEST_F(BoxContactTest, ABoxIsTouchedOncePerOverlapAndAgainAfterLeavingScaleIncluded) {
    GameObject& car = Box("Car", {0, 0, 0}, {2, 1, 4}, true);
    auto& carTouches = car.AddComponent<Toucher>();
    GameObject& wall = Box("Wall", {0, 0, 10}, {4, 2, 1}, false);
    auto& wallTouches = wall.AddComponent<Toucher>();
    const struct {
        float z;
        int touches;  // after the frame at z
    } path[] = {{6, 0}, {7.6f, 1}, {8.5f, 1}, {10, 1}, {13, 1}, {9.5f, 2}};
    for (const auto& step : path) {
        car.transform().SetPosition({0, 0, step.z});
        Frames(1);
        EXPECT_EQ(carTouches.touches, step.touches) << "car at z = " << step.z;
        EXPECT_EQ(wallTouches.touches, step.touches) << "both sides hear it";
    }
    // A box scaled up reaches what its unscaled size would not.
    car.transform().SetPosition({0, 0, 4});
    Frames(1);
    const int before = carTouches.touches;
    wall.transform().SetLocalScale({1, 1, 10});  // its 1-unit depth becomes 10: reaches down to z = 5
    Frames(1);
    EXPECT_EQ(carTouches.touches, before + 1);
}

TEST_F(BoxContactTest, TurnedAndScaledVolumesOverlapWhereTheyMeet) {
    using Shape = engine::Collider::Shape;
    struct Volume {
        Shape shape;
        Vec3 at, degrees, size;  // size: a box's edges, or a sphere's radius in x
        Vec3 scale{1};
    };
    struct Case {
        const char* name;
        Volume a, b;
        bool overlap;
    } cases[] = {
        {"cubes 0.2 apart",
         {Shape::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
         {Shape::Box, {1.2f, 0, 0}, {0, 0, 0}, {1, 1, 1}},
         false},
        {"the second turned 45 degrees reaches its corner across",
         {Shape::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
         {Shape::Box, {1.2f, 0, 0}, {0, 45, 0}, {1, 1, 1}},
         true},
        // A rod 4 long turned 45 degrees about y lies along (1, 0, -1): it reaches a cube on that side only.
        {"a turned rod reaches a cube along its length",
         {Shape::Box, {0, 0, 0}, {0, 45, 0}, {4, 0.2f, 0.2f}},
         {Shape::Box, {1.2f, 0, -1.2f}, {0, 0, 0}, {1, 1, 1}},
         true},
        {"a turned rod misses a cube beside it",
         {Shape::Box, {0, 0, 0}, {0, 45, 0}, {4, 0.2f, 0.2f}},
         {Shape::Box, {1.2f, 0, 1.2f}, {0, 0, 0}, {1, 1, 1}},
         false},
        // A cube turned about x has a ridge along x at 0.707 up, one turned about z a ridge along z 0.707
        // down: stacked, they touch at 1.414 apart, and only an axis across both ridges parts them beyond.
        {"crossed ridges apart, parted by neither box's faces",
         {Shape::Box, {0, 0, 0}, {45, 0, 0}, {1, 1, 1}},
         {Shape::Box, {0, 1.6f, 0}, {0, 0, 45}, {1, 1, 1}},
         false},
        {"crossed ridges meeting",
         {Shape::Box, {0, 0, 0}, {45, 0, 0}, {1, 1, 1}},
         {Shape::Box, {0, 1.3f, 0}, {0, 0, 45}, {1, 1, 1}},
         true},
        {"a sphere reaching a turned cube's corner",
         {Shape::Box, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}},
         {Shape::Sphere, {0.8f, 0, 0}, {0, 0, 0}, {0.2f, 0, 0}},
         true},
        {"a sphere short of a turned cube's corner",
         {Shape::Box, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}},
         {Shape::Sphere, {0.95f, 0, 0}, {0, 0, 0}, {0.2f, 0, 0}},
         false},
        // Stretched 3 times along x and turned a quarter about y, a cube reaches 1.5 along z, 0.5 along x.
        {"a stretched box turned reaches along its new length",
         {Shape::Box, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {3, 1, 1}},
         {Shape::Box, {0, 0, 1.8f}, {0, 0, 0}, {1, 1, 1}},
         true},
        {"a stretched box turned no longer reaches along its old length",
         {Shape::Box, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {3, 1, 1}},
         {Shape::Box, {1.8f, 0, 0}, {0, 0, 0}, {1, 1, 1}},
         false},
    };
    for (const Case& c : cases) {
        engine::Collider* colliders[2];
        int n = 0;
        for (const Volume& v : {c.a, c.b}) {
            GameObject& o = world().CreateObject(n == 0 ? "A" : "B");
            o.transform().SetPosition(v.at);
            o.transform().SetLocalEulerAngles(v.degrees);
            o.transform().SetLocalScale(v.scale);
            colliders[n++] = &o.AddConfigured<engine::Collider>([&](engine::Collider& k) {
                k.shape = v.shape;
                k.size = v.size;
                k.radius = v.size.x;
            });
        }
        EXPECT_EQ(colliders[0]->Overlaps(*colliders[1]), c.overlap) << c.name;
        EXPECT_EQ(colliders[1]->Overlaps(*colliders[0]), c.overlap) << c.name << ", the other way";
        for (engine::Collider* k : colliders)
            world().Destroy(&k->gameObject());
        Frames(1);
    }
}

// A volume that stands still between frames keeps its world sphere; whatever moves it without touching its
// own transform must still be seen: a parent (at any depth), a new parent, or the volume's own fields.
TEST_F(BoxContactTest, AStillBoxIsFoundWhereverWhatCarriesItTakesIt) {
    const auto moveTop = [](GameObject&, GameObject& top, GameObject&) {
        top.transform().SetPosition({0, 0, -20});
    };
    const struct {
        const char* change;
        int depth;  // parents above the wall
        void (*apply)(GameObject& wall, GameObject& top, GameObject& near);
    } cases[] = {
        {"its parent moves", 1, moveTop},
        {"a far ancestor moves", 6, moveTop},
        {"the top of a chain as long as is kept moves", 3, moveTop},
        {"its parent shrinks", 1,
         [](GameObject&, GameObject& top, GameObject&) {
             top.transform().SetLocalScale({1, 1, 0.01f});
         }},
        {"it is parented elsewhere", 1,
         [](GameObject& wall, GameObject&, GameObject& near) {
             wall.transform().SetParent(&near.transform(), false);
         }},
        {"a link between it and the top is parented elsewhere", 2,
         [](GameObject& wall, GameObject&, GameObject& near) {
             wall.transform().parent()->SetParent(&near.transform(), false);
         }},
        {"its volume moves", 0,
         [](GameObject& wall, GameObject&, GameObject&) {
             wall.GetComponent<engine::Collider>()->center = {0, 0, -20};
         }},
        {"its volume grows", 0,
         [](GameObject& wall, GameObject&, GameObject&) {
             wall.GetComponent<engine::Collider>()->size = {4, 2, 40};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject& car = Box("Car", {0, 0, 0}, {2, 1, 4}, true);
        auto& touches = car.AddComponent<Toucher>();
        GameObject& near = world().CreateObject("Near");
        near.transform().SetPosition({0, 0, -20});
        GameObject* top = &world().CreateObject("Top");
        GameObject* parent = top;
        for (int d = 1; d < c.depth; ++d) {
            GameObject& next = world().CreateObject("Link");
            next.transform().SetParent(&parent->transform(), false);
            parent = &next;
        }
        GameObject& wall = Box("Wall", {0, 0, 20}, {4, 2, 1}, false);
        if (c.depth > 0) wall.transform().SetParent(&parent->transform(), false);
        Frames(2);
        ASSERT_EQ(touches.touches, 0);
        c.apply(wall, *top, near);
        Frames(1);
        EXPECT_EQ(touches.touches, 1);
        for (GameObject* o : {&car, &near, top, &wall})
            world().Destroy(o);
        Frames(1);
    }
}

}  // namespace
