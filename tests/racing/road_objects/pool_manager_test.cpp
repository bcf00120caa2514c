// The object pool: growth, refill requests, the maximum count, give-backs, Clear, and its errors.
#include "racing/road_objects/pool_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::Vec3;
using Racing::Utils::PoolError;
using Racing::Utils::PoolManager;

// A component that marks a template's clones, for the component overloads.
class Marker : public engine::ComponentOf<Marker> {
  public:
    int value = 7;
};

// Each test gets a fresh world with one pool manager and a Coin template. No pool exists yet, so a
// test either makes one with InitPoolingPrefab or lets the first take do it.
class PoolTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        pool_ = &world().CreateObject("Pools").AddComponent<PoolManager>();
        coin_ = &world().CreateTemplate("Coin");
        // A template turned by 90 degrees shows whether idle clones keep its rotation. With no
        // turn, a lost rotation would go unnoticed.
        coin_->transform().SetRotation(engine::Euler(Vec3(0, 90, 0)));
        coin_->AddComponent<Marker>();
    }
    PoolManager& pool() { return *pool_; }
    GameObject& coin() { return *coin_; }
    // Gives 0 both for an empty pool and for a name without a pool. Use InUse or PoolCount where
    // the difference matters.
    size_t Idle(const std::string& name = "Coin") {
        const auto* idle = pool().IdleClones(name);
        return idle ? idle->size() : 0;
    }
    // Gives -1 when no pool has this name, which sets it apart from a pool with nothing handed
    // out.
    int InUse(const std::string& name = "Coin") {
        const auto* config = pool().ConfigOf(name);
        return config ? config->ItemsInUse() : -1;
    }
    GameObject* Wrapper(const std::string& name = "Coin") {
        const auto* config = pool().ConfigOf(name);
        return config ? config->Wrapper() : nullptr;
    }
    // Runs `call` and returns the PoolError's text, or "" when nothing was thrown.
    template <class F>
    static std::string ErrorOf(F&& call) {
        // Only PoolError is turned into text. Any other exception passes through and fails the
        // test.
        try {
            call();
        } catch (const PoolError& e) {
            return e.what();
        }
        return "";
    }

    PoolManager* pool_ = nullptr;
    GameObject* coin_ = nullptr;
};

TEST_F(PoolTest, TheComponentIsTheSingleton) {
    EXPECT_EQ(PoolManager::instance.get(), &pool());
}

TEST_F(PoolTest, ATakeOfATemplateWithoutAPoolMakesTenAndHandsOneOutAtTheAskedPose) {
    const Vec3 at(3, 4, 5);
    const engine::Quat turn = engine::Euler(Vec3(10, 20, 30));
    GameObject& taken = pool().GetFromPool(coin(), at, turn);

    // The first take makes ten clones and hands out one, which leaves nine idle.
    EXPECT_EQ(Idle(), 9u);
    EXPECT_EQ(InUse(), 1);
    EXPECT_EQ(pool().ItemsInUseCount(), 1u);
    EXPECT_EQ(taken.name(), "Coin(Clone)");
    EXPECT_TRUE(taken.activeInHierarchy());
    EXPECT_EQ(taken.transform().parent(), nullptr) << "a taken clone is a root object";
    EXPECT_NEAR(engine::Distance(taken.transform().position(), at), 0, 1e-5f);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(taken.transform().rotation(), turn), 1, 1e-5f);
    EXPECT_EQ(pool().PrefabOf(&taken), &coin());

    ASSERT_NE(Wrapper(), nullptr);
    EXPECT_EQ(Wrapper()->name(), "Coin_Pool");
    EXPECT_EQ(Wrapper()->transform().parent(), &pool().transform());
    // Idle clones hang under the wrapper while a taken one leaves it, so the child count matches
    // the idle count of nine.
    EXPECT_EQ(Wrapper()->transform().childCount(), 9);
    for (const auto& idle : *pool().IdleClones("Coin")) {
        EXPECT_FALSE(idle->activeSelf());
        EXPECT_EQ(idle->transform().parent(), &Wrapper()->transform());
        EXPECT_NEAR(engine::Distance(idle->transform().position(), Vec3(0)), 0, 1e-6f);
        // The absolute value is needed because a quaternion and its negative describe the same
        // rotation.
        EXPECT_NEAR(std::abs(glm::dot(idle->transform().rotation(), coin().transform().rotation())), 1, 1e-5f)
            << "an idle clone keeps the template's rotation";
    }
}

TEST_F(PoolTest, APoolOfTwoRecordsARequestWhenEmptiedAndGrowsByOnePerEmptyTake) {
    pool().InitPoolingPrefab(coin(), 2);
    EXPECT_EQ(Idle(), 2u);
    GameObject& first = pool().GetFromPool(coin());
    EXPECT_EQ(pool().FillRequestOf("Coin"), nullptr) << "no request while clones are idle";
    // This take removes the last idle clone, and that is the moment the fill request is recorded.
    // The take before it left one idle and recorded nothing.
    GameObject& second = pool().GetFromPool(coin());

    const PoolManager::PoolFillRequest* request = pool().FillRequestOf("Coin");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->ToFillCount, 3);
    // Compares addresses, not contents: the request must see the pool's list as it changes, which
    // a copy would not.
    EXPECT_EQ(request->VacantObjects, pool().IdleClones("Coin"))
        << "the request points at the pool's own list";
    EXPECT_EQ(request->Config, pool().ConfigOf("Coin"));
    EXPECT_EQ(Idle(), 0u);

    GameObject& third = pool().GetFromPool(coin());
    EXPECT_EQ(std::set<GameObject*>({&first, &second, &third}).size(), 3u)
        << "the third take made a new clone";
    EXPECT_EQ(InUse(), 3);
    EXPECT_EQ(Idle(), 0u);
    EXPECT_EQ(Wrapper()->transform().childCount(), 0);

    // With nothing else idle, the returned clone is the only one the next take can find. The count
    // goes from 3 to 2 and back to 3.
    EXPECT_TRUE(pool().ReturnToPool(&second));
    EXPECT_EQ(&pool().GetFromPool(coin()), &second) << "a take after a give-back hands out that clone";
    EXPECT_EQ(InUse(), 3);
}

TEST_F(PoolTest, TheCloneGivenBackLastIsHandedOutFirst) {
    pool().InitPoolingPrefab(coin(), 3);
    std::vector<GameObject*> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(&pool().GetFromPool(coin()));
    // The idle list works as a stack: giving back 1, 0, 2 means the takes below receive 2, 0, 1.
    for (int i : {1, 0, 2})
        pool().ReturnToPool(taken[static_cast<size_t>(i)]);
    EXPECT_EQ(&pool().GetFromPool(coin()), taken[2]);
    EXPECT_EQ(&pool().GetFromPool(coin()), taken[0]);
    EXPECT_EQ(&pool().GetFromPool(coin()), taken[1]);
}

TEST_F(PoolTest, AnExistingPoolKeepsItsCountsAndItsTemplate) {
    pool().InitPoolingPrefab(coin(), 2);
    // One clone out and one idle makes the counts differ from those of a new pool, so a second
    // Init that reset them would be noticed.
    pool().GetFromPool(coin());
    pool().InitPoolingPrefab(coin(), 5);
    EXPECT_EQ(Idle(), 1u);
    EXPECT_EQ(InUse(), 1);
    EXPECT_EQ(pool().ConfigOf("Coin")->InitialCount, 2);

    // Pools are found by the template's name, so this second Coin is served by the pool that
    // already exists and its requested size of 8 has no effect.
    GameObject& lookalike = world().CreateTemplate("Coin");  // another template of the same name
    pool().InitPoolingPrefab(lookalike, 8);
    GameObject& taken = pool().GetFromPool(lookalike);
    EXPECT_EQ(pool().PrefabOf(&taken), &coin()) << "the pool of that name serves the first template";
    // The lookalike has no Marker, so finding one proves that the clone was made from the first
    // template.
    EXPECT_NE(taken.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(pool().PoolCount(), 1u);
}

TEST_F(PoolTest, AClonePassedAsATemplateIsRefusedAndMakesNoPool) {
    GameObject& clone = world().Instantiate(coin());
    // This one is a real template, but it is refused as well because its name contains "(Clone)",
    // even with more text after it.
    GameObject& named = world().CreateTemplate("Barrier(Clone) 2");
    for (GameObject* bad : {&clone, &named}) {
        EXPECT_EQ(ErrorOf([&] { pool().InitPoolingPrefab(*bad, 2); }),
                  "Prefab based objects are only allowed");
        EXPECT_EQ(ErrorOf([&] { pool().GetFromPool(*bad); }), "Prefab based objects are only allowed");
    }
    // The refusal has to come before anything is created, so neither a pool nor a wrapper object
    // is left behind.
    EXPECT_EQ(pool().PoolCount(), 0u);
    EXPECT_EQ(pool().transform().childCount(), 0);
}

// How many takes a pool allows before it refuses, by its initial size (MaximumCount is 100).
struct LimitCase {
    int initialCount;
    // Takes that must succeed in a row with nothing given back. The take after these must fail.
    int takesAllowed;
};
class PoolLimitTest : public PoolTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(PoolLimitTest, TheTakeBeyondTheLimitWarnsAndFailsChangingNothing) {
    const LimitCase c = GetParam();
    pool().InitPoolingPrefab(coin(), c.initialCount);
    // A pool of 10 serves ten takes from its idle clones and then grows by one for each of the
    // next ninety, which makes 100. A pool of 120 never runs empty before take 121, so it goes
    // past the maximum.
    for (int i = 0; i < c.takesAllowed; ++i)
        ASSERT_EQ(ErrorOf([&] { pool().GetFromPool(coin()); }), "") << "take " << i + 1;
    // No warning may appear during the allowed takes, so the one found below belongs to the extra
    // take.
    EXPECT_FALSE(engine::log::Contains("exceed maximum object count"));
    // Counted before the failing take, to show that no clone is made and then thrown away.
    const size_t objects = world().ObjectCount();

    // The exception carries only this general text. The warning in the log is what tells that the
    // limit was reached.
    EXPECT_EQ(ErrorOf([&] { pool().GetFromPool(coin()); }), "No such pool named Coin");
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning,
                                      "PoolManager: pool, named Coin exceed maximum object count 100"));
    EXPECT_EQ(InUse(), c.takesAllowed);
    EXPECT_EQ(Idle(), 0u);
    EXPECT_EQ(world().ObjectCount(), objects) << "no clone was made";
}

// A pool made larger than its maximum can hand all of its clones out: the limit is checked only when a
// take finds the pool empty.
INSTANTIATE_TEST_SUITE_P(Sizes, PoolLimitTest,
                         testing::Values(LimitCase{0, 100}, LimitCase{10, 100}, LimitCase{100, 100},
                                         LimitCase{120, 120}));

TEST_F(PoolTest, AGiveBackParksTheCloneAndASecondOneChangesNothing) {
    pool().InitPoolingPrefab(coin(), 1);
    GameObject& parent = world().CreateObject("Level");
    GameObject& taken = pool().GetFromPool(coin(), Vec3(5, 0, 9), engine::Euler(Vec3(0, 45, 0)));
    // Moves the clone under another parent, as a level does with its road objects. The give-back
    // must bring it home from there and not only from the root.
    taken.transform().SetParent(&parent.transform(), true);
    // Read after the change of parent, so that it is the rotation the clone has at the moment it
    // is given back. It is 45 degrees, which differs from the template's 90.
    const engine::Quat turned = taken.transform().rotation();

    EXPECT_TRUE(pool().ReturnToPool(&taken));
    EXPECT_FALSE(taken.activeSelf());
    EXPECT_EQ(taken.transform().parent(), &Wrapper()->transform());
    EXPECT_NEAR(engine::Distance(taken.transform().position(), Vec3(0)), 0, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(taken.transform().rotation(), turned)), 1, 1e-5f) << "the rotation stays";
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Idle(), 1u);
    EXPECT_EQ(pool().PrefabOf(&taken), nullptr) << "an idle clone has no template to report";

    // The second give-back reports success but must not count again. Otherwise the number in use
    // would fall below zero, or the clone would be listed twice and go to two takers at once.
    EXPECT_TRUE(pool().ReturnToPool(&taken)) << "an idle clone is already home";
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Idle(), 1u);
}

TEST_F(PoolTest, GivingBackWhatThePoolNeverHandedOut) {
    pool().InitPoolingPrefab(coin(), 1);
    GameObject& stranger = world().CreateObject("Stranger");
    // Has the same name as a pooled clone but was made outside the pool, so the refusal below
    // shows that the pool does not judge by name.
    GameObject& unpooledClone = world().Instantiate(coin());
    EXPECT_FALSE(pool().ReturnToPool(nullptr));
    EXPECT_FALSE(pool().ReturnToPool(&stranger));
    EXPECT_FALSE(pool().ReturnToPool(&unpooledClone));
    // The pool's own object and the wrapper answer true although neither was ever handed out,
    // while null and unknown objects answer false.
    EXPECT_TRUE(pool().ReturnToPool(&pool().gameObject()));
    EXPECT_TRUE(pool().ReturnToPool(Wrapper()));
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_EQ(stranger.transform().parent(), nullptr);
    EXPECT_EQ(Idle(), 1u);
}

TEST_F(PoolTest, AnIdleCloneDestroyedBehindThePoolsBackIsNeverHandedOut) {
    pool().InitPoolingPrefab(coin(), 2);
    // Takes use the end of the idle list, so this is the clone the next take would pick. The Ref
    // still gives its id once the object is gone.
    const engine::Ref<GameObject> last = pool().IdleClones("Coin")->back();
    world().Destroy(last.get());
    // Destruction takes effect at the end of the frame, so a frame must pass before the clone is
    // really dead.
    Frames(1);
    GameObject& taken = pool().GetFromPool(coin());
    EXPECT_NE(taken.id(), last.id());
    EXPECT_TRUE(taken.activeSelf());
    // Of the two idle clones one was destroyed and the other has just been taken. The dead entry
    // is dropped and no longer counted.
    EXPECT_EQ(Idle(), 0u);
    GameObject& grown = pool().GetFromPool(coin());
    EXPECT_NE(&grown, &taken) << "the pool grows as for any empty take";
    EXPECT_EQ(InUse(), 2);
}

TEST_F(PoolTest, TheComponentOverloadsWorkOnTheTemplatesObject) {
    Marker& template_ = *coin().GetComponent<Marker>();
    // The component overload takes a clone of the template's whole object and returns the matching
    // component on it, here the clone's own Marker.
    Marker* taken = pool().GetFromPool(template_, Vec3(1, 2, 3), engine::Identity());
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken, &template_);
    EXPECT_EQ(taken->gameObject().name(), "Coin(Clone)");
    EXPECT_EQ(Idle(), 9u);
    EXPECT_TRUE(pool().ReturnToPool(*taken));
    EXPECT_EQ(Idle(), 10u);
}

TEST_F(PoolTest, ClearDestroysTheIdleClonesForgetsTheTakenOnesAndAPoolStartsAfresh) {
    pool().InitPoolingPrefab(coin(), 3);
    GameObject& taken = pool().GetFromPool(coin());
    // A Ref turns false when its object is destroyed, so these two can show later that the wrapper
    // and an idle clone are gone. Plain pointers could not be tested that way.
    const engine::Ref<GameObject> oldWrapper = Wrapper();
    const engine::Ref<GameObject> idle = (*pool().IdleClones("Coin"))[0];
    // Clear empties the pool's records at once, but the objects themselves last until the frame
    // ends. The checks before Frames(1) concern the records, those after it the objects.
    pool().Clear();

    EXPECT_EQ(pool().PoolCount(), 0u);
    EXPECT_EQ(pool().ItemsInUseCount(), 0u);
    EXPECT_EQ(pool().FillRequestOf("Coin"), nullptr);
    EXPECT_EQ(pool().PrefabOf(&taken), nullptr);
    EXPECT_FALSE(pool().ReturnToPool(&taken)) << "a forgotten clone is its owner's now";
    Frames(1);
    EXPECT_FALSE(oldWrapper) << "the wrapper goes at the end of the frame";
    EXPECT_FALSE(idle) << "with its idle clones";
    EXPECT_TRUE(taken.activeSelf()) << "the clone handed out is left to its owner";

    // With the old pool forgotten, this take starts a new one of the default ten and not of the
    // earlier three, leaving nine idle.
    GameObject& again = pool().GetFromPool(coin());
    EXPECT_NE(&again, &taken);
    EXPECT_EQ(Idle(), 9u);
    EXPECT_EQ(InUse(), 1);
    ASSERT_NE(Wrapper(), nullptr);
    EXPECT_NE(Wrapper()->id(), oldWrapper.id());
}

TEST_F(PoolTest, ClearsAndRefillsRaceAfterRaceKeepNoMoreEntriesThanClonesAlive) {
    // Twenty rounds make 200 clones in all. The pool must drop its entries for destroyed clones as
    // it goes, so that only the ten of the last round remain at the end.
    for (int race = 0; race < 20; ++race) {
        GameObject& taken = pool().GetFromPool(coin());  // a pool of ten, made afresh each time
        pool().ReturnToPool(&taken);
        pool().Clear();
        Frames(1);
    }
    EXPECT_EQ(pool().KeptEntries(), 10u);
}

TEST_F(PoolTest, AClearedRequestIsRecordedAgainWhenThePoolEmptiesAnew) {
    pool().InitPoolingPrefab(coin(), 1);
    // In a pool of one, a single take removes the last clone and so records the request straight
    // away.
    pool().GetFromPool(coin());
    ASSERT_NE(pool().FillRequestOf("Coin"), nullptr);
    pool().Clear();
    pool().InitPoolingPrefab(coin(), 1);
    // The new pool still has its one clone idle. A request found here would be left over from the
    // cleared pool and point at a list that no longer exists.
    EXPECT_EQ(pool().FillRequestOf("Coin"), nullptr);
    pool().GetFromPool(coin());
    const auto* request = pool().FillRequestOf("Coin");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->VacantObjects, pool().IdleClones("Coin")) << "the new request points at the new pool";
}

// Takes a clone of a clone every frame: the pool's error ends the step and the engine logs it.
class Misuser : public engine::ComponentOf<Misuser> {
  public:
    engine::Ref<GameObject> notATemplate;
    // One counter goes up before the pool call and the other after it, so their difference shows
    // in how many updates the call threw.
    int steps = 0, finished = 0;
    void Update() override {
        ++steps;
        PoolManager::instance->GetFromPool(*notATemplate);
        ++finished;
    }
};

TEST_F(PoolTest, AnErrorEndsTheCallersStepAndIsLogged) {
    auto& misuser = world().CreateObject("Misuser").AddComponent<Misuser>();
    misuser.notATemplate = &world().Instantiate(coin());
    // Two frames show that the component is still updated after its first error: steps reaches 2
    // while finished stays at 0.
    Frames(2);
    EXPECT_EQ(misuser.steps, 2);
    EXPECT_EQ(misuser.finished, 0);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "Prefab based objects are only allowed"));
}

}  // namespace
