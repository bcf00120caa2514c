// Spinning props: the random own-axis spinner and the fixed world-axis one.
#include "racing/effects/rotator.h"

#include <gtest/gtest.h>

#include <glm/gtx/vector_angle.hpp>

#include "support/near.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;
using Racing::Utils::Rotator;
using Racing::Utils::RotatorUniversal;
using testing_support::Near;

// Checks two spinning components by stepping frames and comparing the object's axes with the turn
// its speed predicts. One draws a random speed in its first frame and turns about its own forward
// axis; the other takes a set speed and a world axis. Objects stand away from the origin, so a
// turn that also moved them around it would show.
constexpr float kDt = 1.0f / 60.0f;

class RotatorTest : public testing_support::WorldTest {};

TEST_F(RotatorTest, EachRotatorDrawsItsOwnSpeedOnceWithinTheBound) {
    std::vector<Rotator*> rotators;
    for (int i = 0; i < 40; ++i)
        rotators.push_back(&world().CreateObject("Spinner").AddComponent<Rotator>());
    Frames(1);
    // Starting at the opposite bounds lets the first speed replace both. If either sign is equally
    // likely, forty draws all share one only about once in 2^39 runs.
    float lowest = Rotator::maxSpeed, highest = -Rotator::maxSpeed;
    for (Rotator* r : rotators) {
        EXPECT_GE(r->speed, -Rotator::maxSpeed);
        EXPECT_LE(r->speed, Rotator::maxSpeed);
        lowest = std::min(lowest, r->speed);
        highest = std::max(highest, r->speed);
    }
    // Independent draws: both directions turn up among forty.
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GT(highest, 0.0f);

    const float kept = rotators[0]->speed;
    // Switching the object off and on would expose a draw tied to activation instead of to the
    // first start.
    rotators[0]->gameObject().SetActive(false);
    Frames(1);
    rotators[0]->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(rotators[0]->speed, kept) << "a rotator never draws again";
}

TEST_F(RotatorTest, ARotatorTurnsAboutItsOwnForwardAxisInPlace) {
    engine::GameObject& obj = world().CreateObject("Spinner");
    obj.transform().SetPosition({3, 1, -2});
    obj.transform().SetRotation(engine::Euler({30, 45, 0}));
    auto& rotator = obj.AddComponent<Rotator>();
    Frames(1);  // draws the speed and turns once
    // Taken after the first frame, so only the 30 timed frames count toward the angle.
    const Vec3 forward = obj.transform().forward();
    const Vec3 up = obj.transform().up();
    Frames(30, kDt);
    EXPECT_TRUE(Near(obj.transform().position(), {3, 1, -2}));
    EXPECT_TRUE(Near(obj.transform().forward(), forward));
    // The signed angle lies between -180 and 180 degrees. Half a second turns by half the speed,
    // so the comparison holds for speeds below 360 either way.
    const float turned = glm::degrees(glm::orientedAngle(up, obj.transform().up(), forward));
    EXPECT_NEAR(turned, 30 * kDt * rotator.speed, 0.05f);
}

TEST_F(RotatorTest, ATiltedUniversalRotatorTurnsAboutTheWorldAxis) {
    engine::GameObject& obj = world().CreateObject("Sign");
    obj.transform().SetPosition({5, 0, 5});
    // The tilt separates the object's own up axis from the world's; upright, both kinds of turn
    // would look alike.
    const engine::Quat tilt = engine::Euler({40, 0, 25});
    obj.transform().SetRotation(tilt);
    auto& rotator = obj.AddConfigured<RotatorUniversal>([](RotatorUniversal& r) {
        r.speed = -90;
        r.axis = {0, 2, 0};  // any length
    });
    Frames(60, kDt);
    // The turn is multiplied on the left, which applies it in world space after the tilt: 60 / 60
    // x -90 = -90 degrees. The axis length of 2 must not double it.
    const engine::Quat wanted = engine::AngleAxis(60 * kDt * rotator.speed, engine::kUp) * tilt;
    EXPECT_TRUE(Near(obj.transform().forward(), wanted * engine::kForward));
    EXPECT_TRUE(Near(obj.transform().up(), wanted * engine::kUp));
    EXPECT_TRUE(Near(obj.transform().position(), {5, 0, 5}));
}

}  // namespace
