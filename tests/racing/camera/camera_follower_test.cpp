// The race camera rig: its fly-in, exact landing and facing, the offset override, the boost's view and the
// turn into bends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/render_queue.h"
#include "racing/camera/camera_controller_follower.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;
using Racing::Camera::CameraControllerFollower;

class CameraRig : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::GameObject& camObject = world().CreateObject("Main Camera");
        camObject.SetTag(engine::Camera::kMainCameraTag);
        camObject.AddComponent<engine::Camera>().fieldOfView = 50;
        pivot = &world().CreateObject("Pivot");
        car = &world().CreateObject("Car");
        car->transform().SetPosition({10, 0, 20});
        rig = &world().CreateObject("Rig").AddConfigured<CameraControllerFollower>(
            [&](CameraControllerFollower& f) {
                f.target = pivot->ref();
                f.offset = {2, -8, 1};
                f.moveSpeed = 30;
            });
        camObject.transform().SetParent(&rig->transform(), false);
    }
    Vec3 Wanted(Vec3 v) const {
        return car->transform().position() + (v.x + v.z) * engine::kUp + v.y * engine::kForward;
    }

    engine::GameObject* pivot = nullptr;
    engine::GameObject* car = nullptr;
    CameraControllerFollower* rig = nullptr;
};

TEST_F(CameraRig, FliesInFromFarAndLandsExactlyOnItsPoint) {
    EXPECT_FLOAT_EQ(rig->cameraFov, 50);
    rig->SetTarget(car->transform());
    const Vec3 start = rig->transform().position();
    EXPECT_NEAR(glm::distance(start, Vec3(10, 200, -180)), 0, 1e-3f);
    Frames(1);
    EXPECT_NEAR(glm::distance(rig->transform().position(), start), 30.0f / 60, 1e-3f)
        << "at most moveSpeed a second";
    // Close enough for one step: the rig lands on the wanted point, not beyond it.
    rig->transform().SetPosition(Wanted(rig->offset) + Vec3(0, 0.3f, 0));
    Frames(1);
    EXPECT_EQ(rig->transform().position(), Wanted(rig->offset));
    // A long frame (dt x rate >= 1) faces the pivot exactly.
    Frames(1, 0.2f);
    const Vec3 toPivot = glm::normalize(pivot->transform().position() - rig->transform().position());
    EXPECT_NEAR(glm::distance(rig->transform().forward(), toPivot), 0, 1e-4f);
}

TEST_F(CameraRig, OverrideUsesTheCarsOffsetWhateverItsAngle) {
    rig->SetTarget(car->transform());
    rig->OverrideOffset({3, -10, 2}, {45, 90, 0});
    rig->transform().SetPosition(Wanted({3, -10, 2}));
    Frames(1);
    EXPECT_EQ(rig->transform().position(), Wanted({3, -10, 2}));
    // A new car while the flag is set: followed with the rig's own offset until the override comes again.
    rig->SetTarget(car->transform());
    EXPECT_TRUE(rig->isOffsetOverrided);
    rig->transform().SetPosition(Wanted(rig->offset));
    Frames(1);
    EXPECT_EQ(rig->transform().position(), Wanted(rig->offset));
    rig->Untarget();
    const Vec3 held = rig->transform().position();
    const Vec3 pivotHeld = pivot->transform().position();
    car->transform().SetPosition({50, 0, 50});
    Frames(3);
    EXPECT_EQ(rig->transform().position(), held);
    EXPECT_EQ(pivot->transform().position(), pivotHeld);
}

TEST_F(CameraRig, TheBoostWidensTheViewWithoutCompounding) {
    rig->SetSpeedOffset(true);
    Frames(10);
    rig->SetSpeedOffset(true);
    Frames(40);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 60);
    rig->SetSpeedOffset(false);
    Frames(40);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 50);
}

TEST_F(CameraRig, TurnsTowardTheInsideOfABendAsFarAsKeepsTheCarOnScreen) {
    // The road from the car: 20 steps of 5 units whose heading swings by `bend` degrees in all, toward +x
    // when positive. The rig settles on its point and faces in one long frame.
    struct Case {
        const char* road;
        float bend;
        int width, height;
        bool capped;  // the turn the road asks for is more than the view allows
    } cases[] = {
        {"straight", 0, 1280, 720, false},
        {"gentle, toward +x", 30, 1280, 720, false},
        {"gentle, toward -x", -30, 1280, 720, false},
        {"hairpin, toward +x", 200, 405, 877, true},
        {"hairpin, toward -x", -200, 1280, 720, true},
    };
    constexpr int kSteps = 20;
    rig->bendLookAhead = kSteps;
    rig->bendShare = 1;
    rig->bendRoom = 0.9f;
    engine::Camera* camera = engine::Camera::main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        engine::Input::SetScreenSize(c.width, c.height);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        Racing::Lane lane(2 * kSteps);
        Vec3 at = car->transform().position();
        for (int i = 0; i < 2 * kSteps; ++i) {
            lane[static_cast<size_t>(i)].position = at;
            const float heading = glm::radians(c.bend) * static_cast<float>(std::min(i, kSteps)) / kSteps;
            at += 5.0f * Vec3(std::sin(heading), 0, std::cos(heading));
        }
        rig->SetTarget(car->transform());
        rig->SetRoadAhead(&lane, 0);
        rig->transform().SetPosition(Wanted(rig->offset));
        Frames(1, 0.2f);

        // The turn about the up axis from facing the pivot, positive toward +x.
        const auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
        const Vec3 fwd = flat(rig->transform().forward()),
                   toPivot = flat(pivot->transform().position() - rig->transform().position());
        const float turn = std::atan2(glm::cross(toPivot, fwd).y, glm::dot(toPivot, fwd));
        const float halfWidth =
            std::atan(std::tan(glm::radians(camera->VerticalFieldOfView(aspect)) * 0.5f) * aspect);
        if (c.bend == 0) {
            EXPECT_NEAR(turn, 0, 1e-4f);
        } else {
            EXPECT_GT(turn * c.bend, 0) << "turns toward the inside";
        }
        if (c.capped)
            EXPECT_NEAR(std::fabs(turn), 0.9f * halfWidth, 1e-3f);
        else
            EXPECT_LT(std::fabs(turn), 0.9f * halfWidth - 0.05f);
        const glm::mat4 vp = engine::ViewProjection(engine::MakeRenderView(camera, aspect));
        const glm::vec4 seen = vp * glm::vec4(car->transform().position(), 1);
        EXPECT_LT(std::fabs(seen.x / seen.w), 1) << "the car stays on screen";
        if (!c.capped) {  // the end of the look-ahead, off the centre line in a bend, comes into view
            const glm::vec4 end = vp * glm::vec4(lane[kSteps].position, 1);
            EXPECT_LT(std::fabs(end.x / end.w), 1);
        }
    }
}

TEST_F(CameraRig, AMissingPivotIsReported) {
    world().CreateObject("Bare").AddComponent<CameraControllerFollower>();
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "Can not find camera target!"));
}

}  // namespace
