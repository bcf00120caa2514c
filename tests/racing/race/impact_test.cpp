// Contacts, lives and the nitro boost, as the race controller handles them.
#include <gtest/gtest.h>

#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "support/race_fixture.h"

namespace {
using Racing::Game;
using Racing::ImpactType;
using testing_support::RaceTest;

// Every test here begins with a race already running. Hit raises the car view's static impact
// event directly, so no physics contact is needed, and the tests read the results straight after
// the call, before another frame runs.
class Impacts : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        StartRace();
    }
    // The object is the thing that was touched. Tests that look only at counters leave it null, so
    // the handlers have to cope with a contact that has no object.
    void Hit(ImpactType type, engine::GameObject* object = nullptr) {
        Racing::CarView::OnImpact.Raise(type, object);
    }
};

TEST_F(Impacts, BonusesScoreAddTimeAndChargeTheNitroUpToFour) {
    Game& g = game();
    const float countdown = g.totalTime;
    // Five bonuses give 5 points and 5 x 1.5 = 7.5 seconds, but the nitro charge stops at 4.
    for (int i = 0; i < 5; ++i)
        Hit(ImpactType::Bonus);
    EXPECT_EQ(g.scores, 5);
    EXPECT_EQ(g.nitroScores, 4);
    EXPECT_FLOAT_EQ(g.totalTime, countdown + 7.5f);
    Hit(ImpactType::Bonus);
    EXPECT_EQ(g.scores, 6);
    EXPECT_EQ(g.nitroScores, 4);
}

TEST_F(Impacts, ATouchedBonusHidesAndBurstsAndAHeartHides) {
    engine::GameObject& bonus = world().CreateObject("Bonus");
    auto& renderer = bonus.AddComponent<engine::MeshRenderer>(engine::meshes::Share(engine::meshes::Box()),
                                                              engine::MakeMaterial("Bonus", {1, 1, 0, 1}));
    engine::GameObject& sparkle = world().CreateObject("Sparkle");
    sparkle.transform().SetParent(&bonus.transform());
    auto& burst = sparkle.AddComponent<engine::ParticleSystem>();
    // With automatic play off, the burst can only be playing later because the hit started it.
    burst.playOnAwake = false;
    Hit(ImpactType::Bonus, &bonus);
    EXPECT_FALSE(renderer.enabled());
    EXPECT_TRUE(burst.isPlaying());
    // The bonus hit switched the renderer off. It must be on again, or the heart check below would
    // pass without the heart doing anything.
    renderer.SetEnabled(true);
    const int lifes = game().lifes;
    Hit(ImpactType::Heart, &bonus);
    EXPECT_FALSE(renderer.enabled());
    EXPECT_EQ(game().lifes, lifes + 1) << "a heart at 3 lives gives 4; there is no upper limit";
}

TEST_F(Impacts, TheThirdObstacleLosesTheRaceAtOnce) {
    Hit(ImpactType::Obstacle);
    Hit(ImpactType::Obstacle);
    // Two of the three starting lives are gone, so the race still runs on the last one.
    EXPECT_TRUE(game().isStarted);
    EXPECT_FLOAT_EQ(game().impactCurrentMultiplier, Game::impactDampfer);
    Hit(ImpactType::Obstacle);
    // No frame has run since the third hit, so the race must have ended inside the event call.
    EXPECT_FALSE(game().isStarted) << "lost inside the contact handling";
    EXPECT_TRUE(game().stats().ended);
    EXPECT_FALSE(game().stats().won);
}

TEST_F(Impacts, ABoostLastsFiveSecondsWhateverStartsItDuringIt) {
    Game& g = game();
    for (int i = 0; i < 3; ++i)
        Hit(ImpactType::Bonus);
    Hit(ImpactType::Speed);
    EXPECT_TRUE(g.isNitro);
    EXPECT_EQ(g.nitroScores, 3) << "a speed pick-up leaves the charge";
    EXPECT_TRUE(g.carView->nitro->isPlaying());
    // The boost began at 0 s, and this brings it to 4 s. The checks below fall at 4.9 s, still
    // boosted, and 5.1 s, over. Had the second pick-up restarted the timer, the boost would run
    // until 9 s.
    RunFor(4);
    Hit(ImpactType::Speed);  // does not lengthen the boost
    g.OnNitro();             // nor does the button, which keeps the charge while a boost runs
    EXPECT_EQ(g.nitroScores, 3);
    RunFor(0.9f);
    EXPECT_TRUE(g.isNitro);
    RunFor(0.2f);
    EXPECT_FALSE(g.isNitro);
    EXPECT_EQ(g.nitroTime, 0);
    EXPECT_TRUE(g.carView->gas->isPlaying());
    g.OnNitro();  // the button fires a boost and spends the charge
    EXPECT_TRUE(g.isNitro);
    EXPECT_EQ(g.nitroScores, 0);
}

TEST_F(Impacts, TheBoostDoublesTheMoversSpeed) {
    Game& g = game();
    RunFor(1);
    // Adds up the distance moved in each frame, because the straight distance between start and
    // end would come out too short on a curved track. Both measurements use the same loop and so
    // the same number of frames, which keeps their ratio fair.
    auto travelled = [&](float seconds) {
        float d = 0;
        engine::Vec3 p = g.carMovers[1]->transform().position();
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            Frames(1);
            const engine::Vec3 q = g.carMovers[1]->transform().position();
            d += engine::Distance(p, q);
            p = q;
        }
        return d;
    };
    const float normal = travelled(2);
    g.OnNitro();
    // Two seconds fit well inside the five-second boost, so the whole measurement is made at
    // boosted speed.
    const float boosted = travelled(2);
    EXPECT_GT(normal, 2 * Racing::kCarSpeed * 0.9f) << "the track's spacing lets the car keep near its speed";
    EXPECT_NEAR(boosted / normal, 2.0f, 0.1f);
}

}  // namespace

namespace {

TEST_F(RaceTest, APoolErrorEndsTheSpawnersStepAndTheRaceGoesOn) {
    StartRace();
    // A spawner whose obstacle is a clone, not a template: every obstacle it asks the pool for is refused.
    engine::GameObject& notATemplate = world().Instantiate(*content_->roadObjects.obstacle);
    // The pool throws for a clone, which ends the spawner's Update at that point. The test checks
    // that the error is logged while the race clock keeps running.
    game().roadObjectsManager->obstaclePrefab = notATemplate.ref();
    RunFor(6);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "RoadObjectsManager.Update"));
    EXPECT_TRUE(game().isStarted) << "the race goes on";
    EXPECT_GT(game().gameTime, 5.9f);
    EXPECT_EQ(game().lifes, 3) << "no obstacle was placed";
}

}  // namespace
