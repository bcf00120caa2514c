// Per-object enable, disable and destroy notifications.
#include "racing/effects/object_state_listener.h"

#include <gtest/gtest.h>

#include <string>

#include "support/world_fixture.h"

namespace {
using Racing::Utils::IStateListener;
using Racing::Utils::ObjectStateExtensions;
using Racing::Utils::ObjectStateListener;
using Racing::Utils::StateCallback;

// Writes which of its callbacks ran, in order.
struct Journal {
    // One letter per call, so a single comparison checks both how often and in what order the
    // callbacks ran.
    std::string text;
    void A() { text += 'A'; }
    void B() { text += 'B'; }
    // Each call builds a new StateCallback, so leaving with j.a() works only if callbacks are
    // compared by function and object. The callback points at this Journal, which must stay alive
    // while it is joined.
    StateCallback a() { return StateCallback::Of<&Journal::A>(this); }
    StateCallback b() { return StateCallback::Of<&Journal::B>(this); }
};

class StateListenerTest : public testing_support::WorldTest {
  protected:
    engine::GameObject& Object() { return world().CreateObject("Thing"); }
};

TEST_F(StateListenerTest, GetStateListenerAddsOneListenerAndReturnsItAgain) {
    engine::GameObject& obj = Object();
    IStateListener& first = ObjectStateExtensions::GetStateListener(obj);
    IStateListener& second = ObjectStateExtensions::GetStateListener(obj);
    EXPECT_EQ(&first, &second);
    // The component is cast to the interface before comparing, so both sides point at the same
    // base.
    EXPECT_EQ(&first, static_cast<IStateListener*>(obj.GetComponent<ObjectStateListener>()));
    EXPECT_EQ(obj.components().size(), 1u);
}

TEST_F(StateListenerTest, EachEventFollowsItsObjectsState) {
    Journal enabled, disabled, destroyed;
    engine::GameObject& obj = Object();
    IStateListener& listener = ObjectStateExtensions::GetStateListener(obj);
    listener.JoinOnEnabled(enabled.a());
    listener.JoinOnDisabled(disabled.a());
    listener.JoinOnDestroied(destroyed.a());

    obj.SetActive(false);
    EXPECT_EQ(disabled.text, "A");
    // Joining while the object is already active does not report its present state.
    EXPECT_EQ(enabled.text, "");
    obj.SetActive(true);
    EXPECT_EQ(enabled.text, "A");
    world().Destroy(&obj);
    // The frame lets the destruction run through before the journals are read.
    Frames(1);
    // Destruction disables the object first, then destroys it.
    EXPECT_EQ(disabled.text, "AA");
    EXPECT_EQ(destroyed.text, "A");
    EXPECT_EQ(enabled.text, "A");
}

TEST_F(StateListenerTest, ACallbackJoinedThreeTimesRunsThreeTimesAndLeaveDropsTheLastJoining) {
    Journal j;
    engine::GameObject& obj = Object();
    IStateListener& listener = ObjectStateExtensions::GetStateListener(obj);
    listener.JoinOnDisabled(j.a());
    listener.JoinOnDisabled(j.b());
    listener.JoinOnDisabled(j.a());
    listener.JoinOnDisabled(j.a());
    obj.SetActive(false);
    EXPECT_EQ(j.text, "ABAA");

    j.text.clear();
    // Each leave drops one joining from the end: ABAA becomes ABA, then AB. Dropping from the
    // front would leave BA instead.
    listener.LeaveOnDisabled(j.a());
    listener.LeaveOnDisabled(j.a());
    // The object is still inactive from above, so it has to be switched on before it can be
    // disabled again.
    obj.SetActive(true);
    obj.SetActive(false);
    EXPECT_EQ(j.text, "AB") << "leaving removes the latest joinings, keeping the order of the rest";

    j.text.clear();
    // Its callback has the same function as j.a() but another object, so it must not match j's
    // joining.
    Journal stranger;
    listener.LeaveOnDisabled(stranger.a());  // never joined: nothing happens
    listener.LeaveOnEnabled(j.a());          // joined to another event: nothing happens
    obj.SetActive(true);
    obj.SetActive(false);
    EXPECT_EQ(j.text, "AB");
}

TEST_F(StateListenerTest, DisposeDropsEveryCallbackButTheListenerStaysUsable) {
    Journal j;
    engine::GameObject& obj = Object();
    IStateListener& listener = ObjectStateExtensions::GetStateListener(obj);
    listener.JoinOnEnabled(j.a());
    listener.JoinOnDisabled(j.a());
    listener.JoinOnDestroied(j.a());
    listener.Dispose();

    // Passes through both states, so a callback left in either list would write to the journal.
    obj.SetActive(false);
    obj.SetActive(true);
    EXPECT_EQ(j.text, "");
    EXPECT_EQ(&ObjectStateExtensions::GetStateListener(obj), &listener) << "the listener stays on the object";

    listener.JoinOnDestroied(j.b());
    world().Destroy(&obj);
    Frames(1);
    // The A joined to destruction before Dispose would show here as well if that list had been
    // missed.
    EXPECT_EQ(j.text, "B");
}

TEST_F(StateListenerTest, DestroyingAnObjectWithNoCallbacksDoesNothing) {
    engine::GameObject& obj = Object();
    ObjectStateExtensions::GetStateListener(obj);
    world().Destroy(&obj);
    Frames(1);
    EXPECT_EQ(world().ObjectCount(), 0u);
}

// A callback that empties the lists while they are being walked (as a give-back to the pool does when
// it disposes an object's callbacks from inside one of them).
struct Disposer {
    // Must be set before Run can be called, since Run uses it unchecked.
    IStateListener* listener = nullptr;
    int runs = 0;
    // Removes its own joining along with the others, so the walk that called it must cope with a
    // list that has become empty.
    void Run() {
        ++runs;
        listener->Dispose();
    }
};

TEST_F(StateListenerTest, ACallbackMayDisposeOrJoinWhileItsEventRuns) {
    engine::GameObject& obj = Object();
    IStateListener& listener = ObjectStateExtensions::GetStateListener(obj);
    Disposer d{&listener};
    Journal j;
    // Joined first, so that j's callback is still waiting when the list is emptied.
    listener.JoinOnDisabled(StateCallback::Of<&Disposer::Run>(&d));
    listener.JoinOnDisabled(j.a());
    obj.SetActive(false);
    EXPECT_EQ(d.runs, 1);
    EXPECT_EQ(j.text, "") << "the list was emptied before the second callback's turn";

    // A Dispose in the middle of an event must not leave the listener stuck: a new joining works
    // as usual.
    listener.JoinOnEnabled(j.a());
    obj.SetActive(true);
    EXPECT_EQ(j.text, "A");
}

// A free function has no object to count in, so the count is global and the test that uses it
// resets it first.
int freeCalls = 0;
void CountFreeCall() {
    ++freeCalls;
}

TEST_F(StateListenerTest, AFreeFunctionCanJoinAndLeave) {
    freeCalls = 0;
    engine::GameObject& obj = Object();
    IStateListener& listener = ObjectStateExtensions::GetStateListener(obj);
    listener.JoinOnDisabled(StateCallback::Of<&CountFreeCall>());
    listener.JoinOnDisabled(StateCallback::Of<&CountFreeCall>());
    // Without an object the function alone identifies the callback. One of the two equal joinings
    // goes, so one call remains.
    listener.LeaveOnDisabled(StateCallback::Of<&CountFreeCall>());
    obj.SetActive(false);
    EXPECT_EQ(freeCalls, 1);
}

TEST_F(StateListenerTest, AClonesListenerCarriesNoneOfTheOriginalsCallbacks) {
    Journal j;
    engine::GameObject& original = Object();
    ObjectStateExtensions::GetStateListener(original).JoinOnDisabled(j.a());
    engine::GameObject& copy = world().Instantiate(original);
    // The copy does get a listener component of its own; only the callbacks are not carried over.
    ASSERT_NE(copy.GetComponent<ObjectStateListener>(), nullptr);
    copy.SetActive(false);
    EXPECT_EQ(j.text, "");
    // The original must still have its callback after being copied.
    original.SetActive(false);
    EXPECT_EQ(j.text, "A");
}

}  // namespace
