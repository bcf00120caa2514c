// The tweens' promises (a destroyed target cancels its tweens, a destroyed owner gets no callback, the time
// scale and repeats) and box trigger contacts (first touch once, again after leaving, scaled boxes).
#include <vector>

#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "support/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class TweenTest : public testing_support::WorldTest {};

TEST_F(TweenTest, ADestroyedTargetCancelsItsTweenAndItsCallback) {
    GameObject& target = world().CreateObject("Target");
    float applied = -1;
    bool done = false;
    // The setter writes to a local of the test, so applied shows the last value the tween handed
    // out; its start at -1 tells "never called" from the start value 0.
    const engine::TweenId id = engine::Tweens().Value(target, 0, 10, 1, [&applied](float v) { applied = v; });
    engine::Tweens().OnComplete(id, [&done] { done = true; });
    // 30 frames must leave this one-second tween partway, or there would be nothing left for the
    // destruction to cancel.
    Frames(30);
    const float before = applied;
    EXPECT_GT(before, 0);
    world().Destroy(&target);
    // Enough further frames to run past the tween's natural end, so a completion that was merely
    // delayed would show up in done.
    Frames(60);
    EXPECT_FLOAT_EQ(applied, before) << "nothing is applied once the target is gone";
    EXPECT_FALSE(done);
    EXPECT_FALSE(engine::Tweens().IsRunning(id));
}

// A component whose destruction must keep a tween's callback from reaching it.
class Owner : public engine::ComponentOf<Owner> {
  public:
    // Points at a counter in the test, since the test reads the count after this component is
    // destroyed. It must be set before Called runs, which follows it without a null check.
    int* calls = nullptr;
    void Called() { ++*calls; }
};

TEST_F(TweenTest, ACallbackNamingADestroyedOwnerIsSkippedWhileTheTweenEnds) {
    GameObject& target = world().CreateObject("Target");
    GameObject& ownerObject = world().CreateObject("Owner");
    int calls = 0;
    Owner& owner = ownerObject.AddConfigured<Owner>([&](Owner& o) { o.calls = &calls; });
    float applied = 0;
    // The tween is tied to target, not to the owner's object, so destroying the owner leaves the
    // tween itself alive.
    const engine::TweenId id =
        engine::Tweens().Value(target, 0, 1, 0.5f, [&applied](float v) { applied = v; });
    // The lambda holds a bare reference to owner, which is no longer valid after the destruction.
    // The last argument names the owner, and that is what lets the tweener drop the callback
    // instead of calling through the reference.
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
    // Both tweens have empty setters: only their completions matter, and a single count catches
    // either one escaping the cancel.
    engine::Tweens().OnComplete(engine::Tweens().Value(target, 0, 1, 1, [](float) {}),
                                [&] { ++completions; });
    engine::Tweens().OnComplete(engine::Tweens().Value(target, 0, 1, 1, [](float) {}),
                                [&] { ++completions; });
    // Runs on another object for the same second, as the control: the cancel must pick tweens by
    // target and not clear them all.
    engine::Tweens().Value(other, 0, 1, 1, [&kept](float v) { kept = v; });
    engine::Tweens().Cancel(target);
    Frames(70);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(kept, 1) << "another target's tween is untouched";

    // The time scale is global, so it is set back to 1 at the end of the test; left at 0 it would
    // hold the scaled tweens of whatever runs next.
    engine::Time::SetTimeScale(0);
    engine::Tweens().Value(other, 0, 1, 0.5f, [&scaled](float v) { scaled = v; });
    // Value returns the id of the new tween, which is passed straight on to mark that one tween as
    // running on real time.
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
    // The 3 counts plays in total, not extra ones: 3 x 0.25 s is 0.75 s, which the 60 frames below
    // must cover.
    engine::Tweens().SetRepeat(id, 3).OnComplete(id, [&completions] { ++completions; });
    Frames(60);
    EXPECT_EQ(completions, 1);
    int restarts = 0;
    // Within one play the values do not fall, so each drop marks a jump back to the start. Three
    // plays have two such jumps between them. The loop begins at 1 because each value is compared
    // with the one before it.
    for (size_t i = 1; i < values.size(); ++i)
        restarts += values[i] < values[i - 1];
    EXPECT_EQ(restarts, 2) << "three plays, each from the start value";
}

// Records first touches on its object.
class Toucher : public engine::ComponentOf<Toucher> {
  public:
    int touches = 0;
    void OnTriggerEnter(engine::Collider&) override { ++touches; }
};

class BoxContactTest : public testing_support::WorldTest {
  protected:
    // The size holds full edge lengths, so a box 4 long reaches 2 to each side of its position.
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
        // The car reaches 2 ahead of its centre and the wall spans 9.5 to 10.5. At 6 the front is
        // at 8, short of it; at 7.6 it is at 9.6 and touches. 8.5 and 10 are the same overlap and
        // add nothing. At 13 the rear is at 11, clear of the wall, so 9.5 counts as a second
        // touch.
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
    // This frame lets the contact from z = 9.5 end. The car's front is now at 6, so only the
    // scaling below can start a new touch.
    Frames(1);
    const int before = carTouches.touches;
    wall.transform().SetLocalScale({1, 1, 10});  // its 1-unit depth becomes 10: reaches down to z = 5
    Frames(1);
    EXPECT_EQ(carTouches.touches, before + 1);
}

// A volume that stands still between frames keeps its world sphere; whatever moves it without touching its
// own transform must still be seen: a parent (at any depth), a new parent, or the volume's own fields.
TEST_F(BoxContactTest, AStillBoxIsFoundWhereverWhatCarriesItTakesIt) {
    // The wall sits 20 ahead of its topmost parent, so moving that parent to -20 brings the wall
    // to 0, onto the car.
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
             // Scaling the parent's depth by 0.01 pulls the wall in from 20 to 0.2, inside the
             // car's reach of 2.
             top.transform().SetLocalScale({1, 1, 0.01f});
         }},
        {"it is parented elsewhere", 1,
         [](GameObject& wall, GameObject&, GameObject& near) {
             // Near stands at -20 and the wall keeps its local 20, so the new parent alone puts it
             // at 0.
             wall.transform().SetParent(&near.transform(), false);
         }},
        {"its volume moves", 0,
         [](GameObject& wall, GameObject&, GameObject&) {
             wall.GetComponent<engine::Collider>()->center = {0, 0, -20};
         }},
        {"its volume grows", 0,
         [](GameObject& wall, GameObject&, GameObject&) {
             // A depth of 40 reaches 20 each way, from 0 to 40, which overlaps the car while the
             // centre stays put.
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
        // Top is the first parent, so a depth of 6 adds five links under it. At depths 0 and 1 the
        // loop adds none.
        for (int d = 1; d < c.depth; ++d) {
            GameObject& next = world().CreateObject("Link");
            next.transform().SetParent(&parent->transform(), false);
            parent = &next;
        }
        GameObject& wall = Box("Wall", {0, 0, 20}, {4, 2, 1}, false);
        if (c.depth > 0) wall.transform().SetParent(&parent->transform(), false);
        // The frames before the change let the wall be seen at rest, so the touch afterwards
        // depends on the change being noticed.
        Frames(2);
        ASSERT_EQ(touches.touches, 0);
        c.apply(wall, *top, near);
        Frames(1);
        EXPECT_EQ(touches.touches, 1);
        // The next case puts its car at the same spot, where this case's wall now lies, so these
        // objects have to go first.
        for (GameObject* o : {&car, &near, top, &wall})
            world().Destroy(o);
        Frames(1);
    }
}

}  // namespace
