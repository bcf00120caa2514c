// The race display's feedback on contacts: a pop where a pick-up was taken, the time or life it added
// rising beside its counter, a short shake of the view on a hit, and all of it calmer with less motion.
#include "racing/effects/race_feedback.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "racing/car/car_view.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {

using Racing::ImpactType;
using Racing::Effects::RaceFeedback;

// Raises impact events by hand and checks what the feedback layer shows over the following frames:
// pops and rising texts for pick-ups, a shaken camera for an obstacle. The fixture builds a tagged
// main camera under a rig and a full-size panel carrying the feedback component, and puts a
// pick-up in view. Both tests count frames after each event, and an event's effects must have
// ended before the next case counts its own.
class RaceFeedbackTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Input::SetScreenSize(1280, 720);
        engine::GameObject& rig = world().CreateObject("Rig");
        engine::GameObject& camera = world().CreateObject("Camera");
        camera.SetTag(engine::Camera::kMainCameraTag);
        camera.AddComponent<engine::Camera>();
        // Under a parent, the camera's local position is its rest pose, and the shake shows up as
        // a departure from it.
        camera.transform().SetParent(&rig.transform(), false);
        camera_ = &camera;
        engine::GameObject& layer = world().CreateObject("Feedback");
        layer.AddComponent<engine::ui::Panel>().Stretch();
        feedback_ = &layer.AddComponent<RaceFeedback>();
        feedback_->layer = layer.ref();
        pickup_ = &world().CreateObject("Pickup");
        pickup_->transform().SetPosition({0, 0, 40});  // in front of the camera
        Frames(1);
    }
    engine::GameObject* camera_ = nullptr;
    engine::GameObject* pickup_ = nullptr;
    RaceFeedback* feedback_ = nullptr;
};

TEST_F(RaceFeedbackTest, APickUpPopsWhereItWasTakenAndWhatItAddedRisesAndFades) {
    const struct {
        ImpactType kind;
        const char* rises;  // "" for none
    } cases[] = {{ImpactType::Bonus, "+1.5"}, {ImpactType::Heart, "+1"}, {ImpactType::Speed, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rises);
        Racing::CarView::OnImpact.Raise(c.kind, pickup_);
        // Counted before any frame runs, so the event handler itself has to create the pop and the
        // text.
        EXPECT_EQ(feedback_->shownPops(), 1);
        EXPECT_EQ(feedback_->shownRisers(), *c.rises ? 1 : 0);
        // An empty string's first character is zero, so this skips Speed, which has no riser to
        // read.
        if (*c.rises) {
            EXPECT_EQ(feedback_->riser(0)->text, c.rises);
        }
        Frames(6);
        if (*c.rises) {
            const float y = feedback_->riser(0)->offsetMin.y;
            Frames(6);
            EXPECT_GT(feedback_->riser(0)->offsetMin.y, y) << "rising";
        }
        // Both counts must return to zero here, because all cases share one feedback object and
        // the next expects exactly one pop.
        Frames(60);
        EXPECT_EQ(feedback_->shownPops() + feedback_->shownRisers(), 0) << "gone within a second";
    }
}

TEST_F(RaceFeedbackTest, AHitShakesTheViewBrieflyExceptWithLessMotion) {
    const engine::Vec3 rest = camera_->transform().localPosition();
    // An obstacle hit is raised without an object, so the handler must not need one for this kind.
    Racing::CarView::OnImpact.Raise(ImpactType::Obstacle, nullptr);
    Frames(3);
    EXPECT_TRUE(feedback_->shaking());
    EXPECT_GT(glm::distance(camera_->transform().localPosition(), rest), 0.01f);
    Frames(30);
    EXPECT_FALSE(feedback_->shaking());
    // The shake has to restore the local position; a leftover offset would add up from hit to hit.
    EXPECT_LT(glm::distance(camera_->transform().localPosition(), rest), 1e-4f) << "back where it was";

    // Changed while the feedback object is already running, so the setting has to take effect
    // without creating the object again.
    store_->SetInt(Racing::UI::StoredProgress::kReducedMotion, 1);
    Racing::CarView::OnImpact.Raise(ImpactType::Obstacle, nullptr);
    Frames(3);
    EXPECT_FALSE(feedback_->shaking());
    Racing::CarView::OnImpact.Raise(ImpactType::Heart, pickup_);
    // The comma runs six frames first and then reads the height, so y is taken with the text
    // already showing. Twelve frames later it must still be there at the same height.
    const float y = (Frames(6), feedback_->riser(0)->offsetMin.y);
    Frames(12);
    EXPECT_FLOAT_EQ(feedback_->riser(0)->offsetMin.y, y) << "the number fades where it stands";
}

}  // namespace
