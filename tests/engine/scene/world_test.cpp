// The scene objects' lifecycle: frame order, handles, clones, destruction and scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/recycling.h"
#include "support/world_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {
using engine::GameObject;
using engine::Ref;

// Builds small worlds, runs them frame by frame and checks what happened and in which order.
// Recorder and Switcher components and the Systems frame system append to this shared journal,
// which a test compares with the expected sequence; other tests look at references, object counts
// and the log instead. The fixture empties the journal before each test, and some tests clear it
// midway so that a comparison covers just the last step. Destruction and scene loads are carried
// out by a later frame, so Frames must run before their results are checked.
std::vector<std::string> journal;

// Writes every hook it sees into the journal, tagged with its label.
class Recorder : public engine::ComponentOf<Recorder> {
  public:
    // Set after AddComponent returns, so a component added to an active object has already woken
    // under the default "r". One that wakes later, below an inactive parent or in a clone,
    // journals its first hooks under the given label.
    std::string label = "r";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

// Holds references into its own tree and to an outside object.
class Holder : public engine::ComponentOf<Holder> {
  public:
    Ref<GameObject> part, outside;
    Ref<Recorder> partRecorder;
    // Each reference goes through the map, whether its target lies inside the cloned tree or not:
    // a target that was cloned is swapped for its copy, and one from outside is left as it was.
    void RemapReferences(engine::CloneMap& map) override {
        map.Remap(part);
        map.Remap(outside);
        map.Remap(partRecorder);
    }
};

// Switches its target on when it wakes: an activation inside another one's hooks.
class Switcher : public engine::ComponentOf<Switcher> {
  public:
    std::string label = "s";
    Ref<GameObject> target;
    void Awake() override {
        journal.push_back(label + ".Awake");
        if (GameObject* t = target.get()) t->SetActive(true);
    }
};

class Systems : public engine::FrameSystem {
  public:
    void RunPhase(engine::Phase phase) override {
        // The labels are not the phase names: AfterUpdate is written as "Tweens", and a phase
        // other than Triggers and AfterUpdate falls through to "Draw".
        journal.push_back(phase == engine::Phase::Triggers      ? "Triggers"
                          : phase == engine::Phase::AfterUpdate ? "Tweens"
                                                                : "Draw");
    }
};

class WorldLifecycle : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The journal is a global that outlives the fixture, so entries of an earlier test would
        // otherwise turn up in this one's comparison.
        journal.clear();
    }
};

TEST_F(WorldLifecycle, OneFrameRunsItsPhasesInTheWrittenOrder) {
    Systems systems;
    // Added in the reverse of the order they run in, so a world that simply ran its systems as
    // they were added would fail the comparison below.
    for (auto p : {engine::Phase::Draw, engine::Phase::AfterUpdate, engine::Phase::Triggers})
        world().AddSystem(p, &systems);
    GameObject& o = world().CreateObject("o");
    o.AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "Triggers", "r.Update", "Tweens", "r.LateUpdate",
                                                 "Draw"}));
    journal.clear();
    world().Destroy(&o);
    EXPECT_TRUE(o.IsDoomed());
    Frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Triggers", "Tweens", "Draw", "r.OnDisable", "r.OnDestroy"}));
    // The world was given the address of a local, so it has to be taken out before this function
    // returns.
    world().RemoveSystem(&systems);
}

// Both systems sit in the Draw phase, the leaver first. If its removal closed up the list under a
// running index, the second system would slide into slot 0 while the loop went on to slot 1, and
// two frames would give one "Draw" instead of two.
TEST_F(WorldLifecycle, ASystemThatLeavesDuringItsPhaseDoesNotCostTheNextOneItsTurn) {
    struct Leaver : engine::FrameSystem {
        engine::World* world;
        int runs = 0;
        void RunPhase(engine::Phase) override {
            ++runs;
            world->RemoveSystem(this);
        }
    } leaver;
    leaver.world = &world();
    Systems after;
    world().AddSystem(engine::Phase::Draw, &leaver);
    world().AddSystem(engine::Phase::Draw, &after);
    Frames(2);
    EXPECT_EQ(leaver.runs, 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Draw"), 2);
    world().RemoveSystem(&after);
}

// Two frames pass while the parent is off, yet the child's Awake, OnEnable and Start are not lost:
// they run once, in order, when the parent comes on. Disabling just the component later gives
// OnDisable alone, with no further Update.
TEST_F(WorldLifecycle, InactiveObjectsWaitForTheirStartAndSkipTheirSteps) {
    GameObject& parent = world().CreateObject("parent");
    GameObject& child = world().CreateObject("child");
    child.transform().SetParent(&parent.transform());
    parent.SetActive(false);
    child.AddComponent<Recorder>().label = "c";
    Frames(2);
    EXPECT_TRUE(journal.empty()) << "an object below an inactive parent runs no hooks";
    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
    journal.clear();
    child.GetComponent<Recorder>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(WorldLifecycle, ObjectsSwitchedOnFromHooksWakeInTurnAndTheOuterTreeStillWakesAfter) {
    // parent (off) holds a, which switches x on, which switches z on, and b after a.
    GameObject& parent = world().CreateObject("parent");
    GameObject& x = world().CreateObject("x");
    GameObject& z = world().CreateObject("z");
    x.SetActive(false);
    z.SetActive(false);
    z.AddComponent<Recorder>().label = "z";
    x.AddComponent<Switcher>().label = "x";
    x.GetComponent<Switcher>()->target = z.ref();
    // The parent goes off, and a and b are hung below it, before they get their components. On an
    // active object AddComponent wakes the component at once, so a's Awake would run while its
    // target is still empty and x would stay off.
    parent.SetActive(false);
    GameObject& a = world().CreateObject("a");
    GameObject& b = world().CreateObject("b");
    a.transform().SetParent(&parent.transform());
    b.transform().SetParent(&parent.transform());
    a.AddComponent<Switcher>().label = "a";
    a.GetComponent<Switcher>()->target = x.ref();
    b.AddComponent<Recorder>().label = "b";

    // Waking a switches on x from inside a's Awake, and x does the same to z, so z is fully awake
    // before control returns to the parent's tree and reaches b. Switcher journals only Awake,
    // hence no OnEnable for a or x.
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "x.Awake", "z.Awake", "z.OnEnable", "b.Awake",
                                                 "b.OnEnable"}));
}

TEST_F(WorldLifecycle, HandlesReadAsNoneOnceTheTargetIsGone) {
    GameObject& o = world().CreateObject("o");
    Ref<GameObject> ref = o.ref();
    Ref<Recorder> rec = &o.AddComponent<Recorder>();
    world().Destroy(ref);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    // The freed slot is reused, but the old handle does not find the newcomer.
    GameObject& newcomer = world().CreateObject("n");
    // The index is the same, so it alone could not tell the two objects apart; the old handle must
    // carry something more that no longer fits the slot.
    EXPECT_EQ(newcomer.id().index, ref.id().index);
    EXPECT_FALSE(ref);
}

// The tag, position, scale, component, child and active state changed here are each checked at
// their defaults on the new objects, since reused storage would show whatever was not reset. Two
// are made because the child's place is freed too, and either may land in the old one's.
TEST_F(WorldLifecycle, AnObjectMadeWhereADestroyedOneLivedStartsAfresh) {
    GameObject& old = world().CreateObject("A destroyed object with a long name");
    old.SetTag("Obstacle");
    old.transform().SetLocalPosition({1, 2, 3});
    old.transform().SetLocalScale({2, 2, 2});
    old.AddComponent<Recorder>();
    GameObject& child = world().CreateObject("child");
    child.transform().SetParent(&old.transform());
    old.SetActive(false);
    const engine::SlotId oldId = old.id();
    world().Destroy(&old);
    Frames(1);
    EXPECT_EQ(world().ObjectCount(), 0u);
    EXPECT_EQ(world().FindObjectOfType<Recorder>(true), nullptr);

    GameObject& fresh = world().CreateObject("fresh");
    GameObject& other = world().CreateObject("other");
    EXPECT_TRUE(fresh.id().index == oldId.index || other.id().index == oldId.index)
        << "a destroyed object's place is used again";
    for (GameObject* o : {&fresh, &other}) {
        EXPECT_FALSE(engine::ResolveObject(oldId) == o);
        EXPECT_EQ(o->tag(), "Untagged");
        EXPECT_TRUE(o->activeSelf());
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_FALSE(o->IsDoomed());
        EXPECT_TRUE(o->components().empty());
        EXPECT_EQ(o->transform().childCount(), 0);
        EXPECT_EQ(o->transform().parent(), nullptr);
        EXPECT_EQ(o->transform().localPosition(), engine::Vec3(0));
        EXPECT_EQ(o->transform().localScale(), engine::Vec3(1));
        EXPECT_EQ(o->scene(), engine::SceneManager::GetActiveScene().handle);
    }
    EXPECT_EQ(fresh.name(), "fresh");
    EXPECT_EQ(other.name(), "other");
}

TEST_F(WorldLifecycle, ACloneMadeWhileATreeIsDestroyedIsWholeAndTheTreeIsGone) {
    // A dying object leaves a clone behind (a wreck, say), made in the middle of the destruction.
    struct LeavesWreck : engine::ComponentOf<LeavesWreck> {
        Ref<GameObject> wreck;
        Ref<GameObject> left;
        // The wheel hangs below the car, so this runs with the tree's destruction under way and
        // adds two objects to the world at that point.
        void OnDestroy() override { left = gameObject().world().Instantiate(*wreck).ref(); }
    };
    GameObject& wreck = world().CreateTemplate("Wreck");
    GameObject& part = world().CreateTemplate("Part");
    part.transform().SetParent(&wreck.transform(), false);
    wreck.AddComponent<Holder>().part = part.ref();

    GameObject& car = world().CreateObject("Car");
    GameObject& wheel = world().CreateObject("Wheel");
    wheel.transform().SetParent(&car.transform());
    auto& leaves = wheel.AddComponent<LeavesWreck>();
    leaves.wreck = wreck.ref();
    Ref<LeavesWreck> leavesRef = &leaves;
    Ref<GameObject> carRef = car.ref(), wheelRef = wheel.ref();
    const size_t count = world().ObjectCount();
    world().Destroy(&car);
    Frames(1);
    EXPECT_FALSE(carRef);
    EXPECT_FALSE(wheelRef);
    EXPECT_FALSE(leavesRef);
    EXPECT_EQ(world().ObjectCount(), count) << "the car and its wheel went, the wreck and its part came";
    auto* holders = world().FindObjectOfType<Holder>();
    ASSERT_NE(holders, nullptr);
    GameObject& left = holders->gameObject();
    EXPECT_EQ(left.name(), "Wreck(Clone)");
    ASSERT_EQ(left.transform().childCount(), 1);
    EXPECT_EQ(holders->part.get(), &left.transform().GetChild(0)->gameObject());
}

TEST_F(WorldLifecycle, CloningAndDestroyingAgainReusesTheStorageOfEarlierClones) {
    GameObject& tmpl = world().CreateTemplate("A template whose name is long");
    for (int i = 0; i < 3; ++i) {
        GameObject& part = world().CreateTemplate("Part");
        part.transform().SetParent(&tmpl.transform(), false);
        part.AddComponent<Recorder>();
    }
    tmpl.AddComponent<Holder>().part = tmpl.transform().GetChild(1)->gameObject().ref();
    // The frame is what carries out the destruction, so each clone is gone before the next is made
    // and its storage can be taken again.
    auto cycle = [&] {
        GameObject& clone = world().Instantiate(tmpl);
        world().Destroy(&clone);
        Frames(1);
    };
    const size_t count = world().ObjectCount();
    // The first clones may need fresh blocks, so three rounds run before the count is taken; fifty
    // more must then not raise it by even one.
    for (int i = 0; i < 3; ++i)
        cycle();
    const size_t before = engine::recycling::HeapBlocks();
    for (int i = 0; i < 50; ++i)
        cycle();
    EXPECT_EQ(engine::recycling::HeapBlocks(), before);
    EXPECT_EQ(world().ObjectCount(), count);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(WorldLifecycle, TheStorageOfADestroyedObjectAndItsComponentsIsPoisoned) {
    GameObject& o = world().CreateObject("o");
    // Both pointers serve as bare addresses after the destruction: they are only asked about, not
    // followed, since reading through them would itself stop the run.
    Recorder* rec = &o.AddComponent<Recorder>();
    GameObject* raw = &o;
    world().Destroy(&o);
    Frames(1);
    EXPECT_TRUE(__asan_address_is_poisoned(raw)) << "a stale pointer to the object is caught";
    EXPECT_TRUE(__asan_address_is_poisoned(rec)) << "and one to its component";
    GameObject& next = world().CreateObject("next");
    next.AddComponent<Recorder>();
    EXPECT_FALSE(__asan_address_is_poisoned(&next));
}
#endif

TEST_F(WorldLifecycle, DelayedDestructionsEachFallDueAtTheirOwnTime) {
    // Asked in a shuffled order, some at once, one destroyed outright before its time comes.
    const int delays[] = {7, 2, 9, 2, 5, 1, 8, 3};  // in frames of 1/60 s, less a little
    std::vector<Ref<GameObject>> refs;
    for (int d : delays) {
        GameObject& o = world().CreateObject("o");
        refs.push_back(o.ref());
        world().Destroy(&o, (static_cast<float>(d) - 0.5f) / 60.0f);
    }
    // This object still has a timer of 9 frames running. It must be gone after frame 1, and the
    // timer must do no harm when it falls due with its target missing.
    world().Destroy(refs[2].get());
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        for (size_t i = 0; i < refs.size(); ++i)
            EXPECT_EQ(static_cast<bool>(refs[i]), i != 2 && delays[i] > frame)
                << "object " << i << " frame " << frame;
    }
}

TEST_F(WorldLifecycle, DelayedDestructionCountsScaledTime) {
    GameObject& o = world().CreateObject("o");
    Ref<GameObject> ref = o.ref();
    world().Destroy(&o, 0.5f);
    Frames(20);  // 0.33 s
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(0);
    Frames(60);
    EXPECT_TRUE(ref) << "a paused clock holds the timer";
    engine::Time::SetTimeScale(1);
    // With the 20 frames before the pause this makes 31/60, about 0.517 s, just past the delay;
    // the 60 paused frames add nothing. One frame fewer would land right on 0.5 s, where rounding
    // decides.
    Frames(11);
    EXPECT_FALSE(ref);
}

// A delay counts from the moment it is asked: asked during a frame, that frame's time (already gone) is not
// counted; asked between frames, the next frame's is.
TEST_F(WorldLifecycle, ADelayedDestructionCountsOnlyTimeAfterItWasAsked) {
    struct Asker : engine::ComponentOf<Asker> {
        Ref<GameObject> target;
        void Update() override {
            if (target) gameObject().world().Destroy(target, 1.0f);
            // Cleared after the first ask, so later frames do not ask again and the asker left
            // over from the first round stays idle in the second.
            target = {};
        }
    };
    for (const bool duringAFrame : {true, false}) {
        SCOPED_TRACE(duringAFrame ? "asked in a frame" : "asked between frames");
        Frames(1, 0.25f);
        GameObject& o = world().CreateObject("decoration");
        Ref<GameObject> ref = o.ref();
        if (duringAFrame) {
            world().CreateObject("asker").AddComponent<Asker>().target = ref;
            Frames(1, 0.25f);  // asked here
        } else {
            world().Destroy(&o, 1.0f);
        }
        // Three steps give 0.75 s and the fourth exactly 1 s, as 0.25 has no rounding error in
        // binary. If the asking frame's own 0.25 s were counted, the object would reach 1 s and
        // vanish after the third step.
        Frames(3, 0.25f);
        EXPECT_TRUE(ref) << "0.75 s after the ask";
        Frames(1, 0.25f);
        EXPECT_FALSE(ref) << "1 s after the ask";
    }
}

// Destroying a runs its OnDestroy, which asks for b while the end-of-frame destruction is already
// going on. A single frame must clear both, so requests that arrive during that work have to be
// taken up before it ends.
TEST_F(WorldLifecycle, DestroyingDuringOnDestroyIsCarriedOutInTheSameFrame) {
    struct Chain : engine::ComponentOf<Chain> {
        Ref<GameObject> next;
        void OnDestroy() override { gameObject().world().Destroy(next); }
    };
    GameObject& a = world().CreateObject("a");
    GameObject& b = world().CreateObject("b");
    a.AddComponent<Chain>().next = b.ref();
    Ref<GameObject> rb = b.ref();
    world().Destroy(&a);
    Frames(1);
    EXPECT_FALSE(rb);
    EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(WorldLifecycle, CloneNamesTheRootAndRemapsInsideReferences) {
    GameObject& outside = world().CreateObject("Outside");
    GameObject& tmpl = world().CreateTemplate("Car");
    GameObject& wheel = world().CreateTemplate("Wheel");
    wheel.transform().SetParent(&tmpl.transform(), false);
    wheel.transform().SetLocalPosition({1, 0, 2});
    auto& rec = wheel.AddComponent<Recorder>();
    rec.label = "w";
    auto& holder = tmpl.AddComponent<Holder>();
    holder.part = wheel.ref();
    holder.outside = outside.ref();
    holder.partRecorder = &rec;
    EXPECT_TRUE(journal.empty()) << "templates run no hooks";

    GameObject& clone = world().Instantiate(tmpl);
    EXPECT_EQ(clone.name(), "Car(Clone)");
    ASSERT_EQ(clone.transform().childCount(), 1);
    GameObject& clonedWheel = clone.transform().GetChild(0)->gameObject();
    EXPECT_EQ(clonedWheel.name(), "Wheel");
    EXPECT_EQ(clonedWheel.transform().localPosition(), engine::Vec3(1, 0, 2));
    auto* h = clone.GetComponent<Holder>();
    EXPECT_EQ(h->part.get(), &clonedWheel)
        << "a reference inside the template points at the clone's own part";
    EXPECT_EQ(h->partRecorder.get(), clonedWheel.GetComponent<Recorder>());
    EXPECT_EQ(h->outside.get(), &outside) << "a reference outside the template is kept";
    EXPECT_EQ(holder.part.get(), &wheel) << "the template is untouched";
    EXPECT_EQ(journal, (std::vector<std::string>{"w.Awake", "w.OnEnable"}));
}

TEST_F(WorldLifecycle, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    GameObject& parent = world().CreateObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(engine::AngleAxis(90, engine::kUp));
    GameObject& child = world().CreateObject("c");
    child.transform().SetPosition({10, 0, 5});
    // This keeps the world pose. Seen from the parent at (10, 0, 0) the child is 5 along world z,
    // and undoing the parent's quarter turn about up carries that to local (-5, 0, 0).
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(10, 0, 5)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(child.transform().localPosition(), engine::Vec3(-5, 0, 0)), 0, 1e-4f);
    GameObject& other = world().CreateObject("o");
    other.transform().SetLocalPosition({0, 0, 1});
    // This keeps the local pose instead: the parent's turn carries local (0, 0, 1) onto world x,
    // so the object lands at 10 + 1 = 11.
    other.transform().SetParent(&parent.transform(), false);
    EXPECT_NEAR(glm::distance(other.transform().position(), engine::Vec3(11, 0, 0)), 0, 1e-4f);
    // A parent inside one's own subtree is refused with a message.
    parent.transform().SetParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "below its own child"));
}

// Thrower counts before it throws, so two steps in two frames show that a failing component is
// called again in the next frame. Recorder is added to the same object after it, so its updates
// show that the error does not cut off the components behind it.
TEST_F(WorldLifecycle, AnErrorInAStepEndsThatStepOnlyAndIsLogged) {
    struct Thrower : engine::ComponentOf<Thrower> {
        int steps = 0;
        void Update() override {
            ++steps;
            throw std::runtime_error("pool exhausted");
        }
    };
    GameObject& o = world().CreateObject("Spawner");
    auto& t = o.AddComponent<Thrower>();
    o.AddComponent<Recorder>();
    Frames(2);
    EXPECT_EQ(t.steps, 2);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "pool exhausted"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 2) << "other components go on";
}

TEST_F(WorldLifecycle, AnErrorWhileASceneLoadsIsLoggedAndTheFrameGoesOn) {
    struct Thrower {
        void On(engine::Scene, engine::LoadSceneMode) { throw std::runtime_error("pool exhausted"); }
    } thrower;
    // The listener throws as well as the scene's builder. Finding both messages in the log shows
    // that sceneLoaded is raised even after the builder has failed, and that each error is caught
    // separately.
    engine::SceneManager::sceneLoaded.Join<&Thrower::On>(&thrower);
    engine::SceneManager::RegisterScene(3, "Broken", [](engine::World&, engine::SceneHandle) {
        throw std::runtime_error("no such template");
    });
    GameObject& o = world().CreateObject("o");
    o.AddComponent<Recorder>();
    engine::SceneManager::LoadSceneAsync(3, engine::LoadSceneMode::Additive);
    Frames(1);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "no such template"));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "pool exhausted"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 1) << "the frame went on";
    engine::SceneManager::sceneLoaded.Leave<&Thrower::On>(&thrower);
}

TEST_F(WorldLifecycle, ScenesLoadAFrameLaterAdditivelyOrInPlace) {
    std::vector<std::pair<std::string, engine::LoadSceneMode>> loaded;
    struct Listener {
        std::vector<std::pair<std::string, engine::LoadSceneMode>>* out;
        void On(engine::Scene s, engine::LoadSceneMode m) { out->push_back({s.name, m}); }
    } listener{&loaded};
    engine::SceneManager::sceneLoaded.Join<&Listener::On>(&listener);
    engine::SceneManager::RegisterScene(1, "Game",
                                        [](engine::World& w, engine::SceneHandle) { w.CreateObject("G"); });
    engine::SceneManager::RegisterScene(2, "Track",
                                        [](engine::World& w, engine::SceneHandle) { w.CreateObject("T"); });

    auto op = engine::SceneManager::LoadSceneAsync("Game");
    EXPECT_FALSE(op->isDone);
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Game");
    auto add = engine::SceneManager::LoadSceneAsync(2, engine::LoadSceneMode::Additive);
    Frames(1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByBuildIndex(2).isLoaded);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Game")
        << "an additive load leaves the active scene";
    // Each scene's builder made one object, G and T. Unloading Track takes away its own T and
    // leaves G, so the count falls to 1 below.
    EXPECT_EQ(world().ObjectCount(), 2u);
    engine::SceneManager::UnloadSceneAsync(2);
    EXPECT_TRUE(engine::SceneManager::GetSceneByBuildIndex(2).isLoaded);
    Frames(1);
    EXPECT_FALSE(engine::SceneManager::GetSceneByBuildIndex(2).isLoaded);
    EXPECT_EQ(world().ObjectCount(), 1u);
    EXPECT_EQ(loaded,
              (std::vector<std::pair<std::string, engine::LoadSceneMode>>{
                  {"Game", engine::LoadSceneMode::Single}, {"Track", engine::LoadSceneMode::Additive}}));
    EXPECT_EQ(engine::SceneManager::UnloadSceneAsync(2), nullptr) << "nothing to unload";
    engine::SceneManager::sceneLoaded.Leave<&Listener::On>(&listener);
}

}  // namespace
