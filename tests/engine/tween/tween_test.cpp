// The tweens' promises: a destroyed target cancels its tweens, a destroyed owner gets no callback, the time
// scale and repeats.
#include <vector>

#include "engine/tween/tween.h"
#include "support/world_fixture.h"

namespace {

using engine::GameObject;

class TweenTest : public testing_support::WorldTest {};

TEST_F(TweenTest, ADestroyedTargetCancelsItsTweenAndItsCallback) {
    GameObject& target = world().CreateObject("Target");
    float applied = -1;
    bool done = false;
    const engine::TweenId id = engine::Tweens().Value(target, 0, 10, 1, [&applied](float v) { applied = v; });
    engine::Tweens().OnComplete(id, [&done] { done = true; });
    Frames(30);
    const float before = applied;
    EXPECT_GT(before, 0);
    world().Destroy(&target);
    Frames(60);
    EXPECT_FLOAT_EQ(applied, before) << "nothing is applied once the target is gone";
    EXPECT_FALSE(done);
    EXPECT_FALSE(engine::Tweens().IsRunning(id));
}

// A component whose destruction must keep a tween's callback from reaching it.
class Owner : public engine::ComponentOf<Owner> {
  public:
    int* calls = nullptr;
    void Called() { ++*calls; }
};

TEST_F(TweenTest, ACallbackNamingADestroyedOwnerIsSkippedWhileTheTweenEnds) {
    GameObject& target = world().CreateObject("Target");
    GameObject& ownerObject = world().CreateObject("Owner");
    int calls = 0;
    Owner& owner = ownerObject.AddConfigured<Owner>([&](Owner& o) { o.calls = &calls; });
    float applied = 0;
    const engine::TweenId id =
        engine::Tweens().Value(target, 0, 1, 0.5f, [&applied](float v) { applied = v; });
    engine::Tweens().OnComplete(
        id, [&owner] { owner.Called(); }, &owner);
    world().Destroy(&ownerObject);
    Frames(60);
    EXPECT_FLOAT_EQ(applied, 1) << "the tween itself runs to its end";
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CancellingATargetStopsAllItsTweensAndTheTimeScaleHoldsOnlyScaledOnes) {
    GameObject& target = world().CreateObject("Target");
    GameObject& other = world().CreateObject("Other");
    int completions = 0;
    float scaled = 0, unscaled = 0, kept = 0;
    engine::Tweens().OnComplete(engine::Tweens().Value(target, 0, 1, 1, [](float) {}),
                                [&] { ++completions; });
    engine::Tweens().OnComplete(engine::Tweens().Value(target, 0, 1, 1, [](float) {}),
                                [&] { ++completions; });
    engine::Tweens().Value(other, 0, 1, 1, [&kept](float v) { kept = v; });
    engine::Tweens().Cancel(target);
    Frames(70);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(kept, 1) << "another target's tween is untouched";

    engine::Time::SetTimeScale(0);
    engine::Tweens().Value(other, 0, 1, 0.5f, [&scaled](float v) { scaled = v; });
    engine::Tweens().SetIgnoreTimeScale(
        engine::Tweens().Value(other, 0, 1, 0.5f, [&unscaled](float v) { unscaled = v; }), true);
    Frames(40);
    EXPECT_FLOAT_EQ(scaled, 0) << "paused with the game";
    EXPECT_FLOAT_EQ(unscaled, 1) << "runs on real time";
    engine::Time::SetTimeScale(1);
}

TEST_F(TweenTest, ARepeatedTweenPlaysItsTimesFromTheStartAndThenCompletesOnce) {
    GameObject& target = world().CreateObject("Target");
    std::vector<float> values;
    int completions = 0;
    const engine::TweenId id =
        engine::Tweens().Value(target, 0, 1, 0.25f, [&values](float v) { values.push_back(v); });
    engine::Tweens().SetRepeat(id, 3).OnComplete(id, [&completions] { ++completions; });
    Frames(60);
    EXPECT_EQ(completions, 1);
    int restarts = 0;
    for (size_t i = 1; i < values.size(); ++i)
        restarts += values[i] < values[i - 1];
    EXPECT_EQ(restarts, 2) << "three plays, each from the start value";
}

}  // namespace

// Each frame's pass stops after the last slot in use: tweens that end at the top, in the middle and from a
// callback leave every running one (in a slot of its own or a freed one) still stepped each frame.
TEST_F(TweenTest, EveryRunningTweenStepsWhileOthersEndAroundIt) {
    GameObject& target = world().CreateObject("Target");
    engine::Tweener& tweens = engine::Tweens();
    std::vector<float> values(4, -1);
    auto track = [&values](int k) { return [&values, k](float v) { values[static_cast<size_t>(k)] = v; }; };
    tweens.Value(target, 0, 1, 2.0f, track(0));                               // slot 0, long
    const engine::TweenId mid = tweens.Value(target, 0, 1, 0.25f, track(1));  // slot 1, short
    const engine::TweenId top = tweens.Value(target, 0, 1, 0.5f, track(2));   // slot 2, ends later
    // The top one's end starts another: it takes the slot just freed, and from the next frame on it runs.
    tweens.OnComplete(top, [&] { tweens.Value(target, 0, 1, 1.0f, track(3)); });
    Frames(20);
    EXPECT_FALSE(tweens.IsRunning(mid));
    EXPECT_FLOAT_EQ(values[1], 1);
    EXPECT_GT(values[2], 0.5f) << "the tween above an ended one runs on";
    Frames(20);
    EXPECT_FLOAT_EQ(values[2], 1);
    EXPECT_GT(values[3], 0) << "the tween its end started runs";
    EXPECT_EQ(tweens.RunningCount(), 2u);
    const float long0 = values[0];
    Frames(10);
    EXPECT_GT(values[0], long0) << "the first slot's tween runs below them all";
    Frames(80);
    EXPECT_FLOAT_EQ(values[0], 1);
    EXPECT_FLOAT_EQ(values[3], 1);
    EXPECT_EQ(tweens.RunningCount(), 0u);
}
