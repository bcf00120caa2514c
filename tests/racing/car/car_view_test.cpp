// The car: contacts by tag, the damage flash, the wheels and the exhaust.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/car/car_view.h"
#include "support/world_fixture.h"

namespace {
using Racing::CarView;
using Racing::ImpactType;

// Places tagged objects in the way of a car built from a template and records what the car
// reports, then checks its flash, wheels and exhaust. The car raises its contacts through an event
// shared by the whole class, and Heard stores each type and touched object in order. The fixture
// must join that event before the first frame and leave it at the end, because the event outlives
// a single test. Frames here last 1/60 second.
struct Heard {
    std::vector<std::pair<ImpactType, engine::GameObject*>> impacts;
    void On(ImpactType t, engine::GameObject* o) { impacts.push_back({t, o}); }
};

class CarViewTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        CarView::OnImpact.Join<&Heard::On>(&heard);
        // The car under test is a copy of this template, so the parts and effects have to be
        // attached before Instantiate.
        engine::GameObject& tmpl = world().CreateTemplate("Car");
        auto& view = tmpl.AddComponent<CarView>();
        auto& volume = tmpl.AddComponent<engine::Collider>();
        volume.isBody = true;
        auto part = [&](const char* name, engine::Vec3 at) {
            engine::GameObject& o = world().CreateTemplate(name);
            o.transform().SetParent(&tmpl.transform(), false);
            o.transform().SetLocalPosition(at);
            o.AddComponent<engine::MeshRenderer>(engine::meshes::Share(engine::meshes::Box()),
                                                 engine::MakeMaterial(name, {1, 0, 0, 1}));
            return o.ref();
        };
        view.body = part("Body", {0, 0.5f, 0});
        view.wheels = {part("Wheel", {1, 0.3f, 1})};
        for (const char* name : {"Gas", "Nitro"}) {
            engine::GameObject& o = world().CreateTemplate(name);
            o.transform().SetParent(&tmpl.transform(), false);
            auto& p = o.AddComponent<engine::ParticleSystem>();
            // With automatic play off, an effect seen playing later was started by the car itself.
            p.playOnAwake = false;
            (std::string(name) == "Gas" ? view.gas : view.nitro) = &p;
        }
        car = world().Instantiate(tmpl).GetComponent<CarView>();
    }
    // The event keeps a pointer to heard, a member of this fixture, so it must be dropped before
    // the fixture is destroyed.
    void TearDown() override {
        CarView::OnImpact.Leave<&Heard::On>(&heard);
        WorldTest::TearDown();
    }
    engine::GameObject& Touchable(const char* tag, engine::Vec3 at) {
        engine::GameObject& o = world().CreateObject(std::string("Thing_") + tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        o.AddComponent<engine::Collider>().radius = 0.5f;
        return o;
    }
    Heard heard;
    CarView* car = nullptr;
};

TEST_F(CarViewTest, EachTaggedContactRaisesItsImpactOnce) {
    struct Case {
        const char* tag;
        bool raised;
        ImpactType type;
    } cases[] = {{"bonus", true, ImpactType::Bonus},     {"obstacle", true, ImpactType::Obstacle},
                 {"speed", true, ImpactType::Speed},     {"heart", true, ImpactType::Heart},
                 {"Untagged", false, ImpactType::Bonus}, {"tree", false, ImpactType::Bonus}};
    // Touched objects stay in the world, so each case sits 10 further along z and the car leaves
    // the previous one behind.
    float z = 10;
    for (const Case& c : cases) {
        heard.impacts.clear();
        engine::GameObject& thing = Touchable(c.tag, {0, 0.5f, z});
        Frames(1);
        EXPECT_TRUE(heard.impacts.empty()) << "not touching yet";
        car->transform().SetPosition({0, 0, z});
        // The car stays in contact for three frames, so an impact raised per frame would show up
        // as three.
        Frames(3);
        ASSERT_EQ(heard.impacts.size(), c.raised ? 1u : 0u) << c.tag << ": first touch only";
        if (c.raised) {
            EXPECT_EQ(heard.impacts[0].first, c.type);
            EXPECT_EQ(heard.impacts[0].second, &thing);
        }
        z += 10;
    }
    // Switched off and on again while touching (a pooled object reused): it is a new contact.
    heard.impacts.clear();
    // Well clear of the six earlier objects, the last of which is at z 60.
    engine::GameObject& bonus = Touchable("bonus", {0, 0.5f, 100});
    car->transform().SetPosition({0, 0, 100});
    Frames(1);
    bonus.SetActive(false);
    // The frame in between lets the car notice that the contact has ended. Without it, off and on
    // would fall between two checks.
    Frames(1);
    bonus.SetActive(true);
    Frames(1);
    // One impact from the first touch and one from the touch after the object came back.
    EXPECT_EQ(heard.impacts.size(), 2u);
}

TEST_F(CarViewTest, TwoFlashesBothEndWithTheCarOpaque) {
    // Placed on the car, so the first frame already makes contact and starts the first flash.
    Touchable("obstacle", {0, 0.5f, 0});
    Frames(1);
    ASSERT_EQ(heard.impacts.size(), 1u);
    Frames(6);
    EXPECT_LT(car->mats[0]->color().a, 1.0f) << "the car blinks";
    // The materials are half transparent in mid-blink at this point. A flash that restored the
    // alpha it started from would leave the car see-through for good.
    car->DamageEffect();  // a second hit 0.1 s later starts from the alpha it finds
    Frames(60);
    ASSERT_FALSE(car->mats.empty());
    for (const engine::MaterialPtr& m : car->mats)
        EXPECT_FLOAT_EQ(m->color().a, 1.0f) << m->name;
    EXPECT_NE(car->mats[0]->name.find(" (Instance)"), std::string::npos) << "the car flashes its own copies";
}

TEST_F(CarViewTest, WheelsWaitForTheirSpeedAndTheFlameReplacesTheExhaust) {
    engine::GameObject& wheel = *car->wheels[0];
    Frames(5);
    EXPECT_NEAR(glm::angle(wheel.transform().localRotation()), 0, 1e-6f);
    EXPECT_TRUE(car->gas->isPlaying()) << "a new car shows its exhaust";
    car->SetRotationSpeed(2000);
    Frames(1);
    // One frame at 2000 degrees a second turns the wheel 2000 / 60 = 33.3 degrees, well below the
    // half turn where the measured angle would stop growing.
    EXPECT_NEAR(glm::degrees(glm::angle(wheel.transform().localRotation())), 2000.0f / 60, 0.01f);
    car->TurnNitro(true);
    // Asking again for the state already set must not switch the effects back.
    car->TurnNitro(true);
    EXPECT_TRUE(car->nitro->isPlaying());
    EXPECT_FALSE(car->gas->isPlaying());
}

}  // namespace
