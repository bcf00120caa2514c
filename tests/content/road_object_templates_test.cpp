// The road-object templates: what the car's contact test and the race's impact handling expect of them,
// and that the car touches what stands in its lane and nothing in the next one.
#include "content/road_object_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/car_templates.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "racing/car/car_view.h"
#include "racing/road_objects/road_fixture.h"

namespace {
using engine::GameObject;

// One reported contact. The object is borrowed and is only compared by address, so it need not be
// kept alive for longer than that.
struct Touch {
    Racing::ImpactType kind;
    GameObject* object;
};
// Kept outside the fixture because the handler below is joined as a plain function and has no
// object to store its records in.
std::vector<Touch> touches;
void RecordImpact(Racing::ImpactType kind, GameObject* object) {
    touches.push_back({kind, object});
}

constexpr float kShippedLaneWidth = 7;  // assets/tracks/*.json

class RoadObjectTemplatesTest : public testing_support::RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        // Set after the base set-up and before any test calls StartOn, so that the lanes are laid
        // out at this spacing.
        laneSpacing_ = kShippedLaneWidth;  // the real cars and objects, on lanes as wide as the game's
        templates_ = content::MakeRoadObjectTemplates(world());
        cars_ = content::MakeCarTemplates(world());
        touches.clear();
    }
    // A car on the road at checkpoint `index` of `lane`, as it hangs under its lane's mover.
    GameObject& CarAt(int lane, int index) {
        // Always the first car template. The caller destroys the copy, or it would go on touching
        // things in the next case.
        GameObject& car = world().Instantiate(*cars_[0]);
        car.transform().SetPosition(
            (*spawner().Checkpoints()[static_cast<size_t>(lane)])[static_cast<size_t>(index)].position);
        return car;
    }
    content::RoadObjectTemplates templates_;
    std::vector<engine::Ref<GameObject>> cars_;
};

TEST_F(RoadObjectTemplatesTest, EachRootCarriesItsTagATriggerAndItsWholeModel) {
    const struct {
        GameObject* root;
        const char* name;
        const char* tag;
    } cases[] = {{templates_.bonus.get(), "Bonus", "bonus"},
                 {templates_.obstacle.get(), "Obstacle", "obstacle"},
                 {templates_.speed.get(), "Speed", "speed"},
                 {templates_.heart.get(), "Heart", "heart"}};
    for (const auto& c : cases) {
        ASSERT_NE(c.root, nullptr) << c.name;
        EXPECT_TRUE(c.root->IsTemplate());
        EXPECT_EQ(c.root->name(), c.name) << "the pool is named after it";
        EXPECT_EQ(c.root->tag(), c.tag);
        const auto* volume = c.root->GetComponent<engine::Collider>();
        ASSERT_NE(volume, nullptr) << c.name;
        // The volume has to report contact without acting as a solid body, so both flags are
        // checked.
        EXPECT_TRUE(volume->isTrigger);
        EXPECT_FALSE(volume->isBody);
        auto* renderer = c.root->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << c.name << ": a contact hides the root's renderer";
        ASSERT_TRUE(renderer->mesh);
        EXPECT_TRUE(renderer->mesh->IsValid());
        EXPECT_GT(renderer->mesh->triangleCount(), 0u);
        std::vector<engine::MeshRenderer*> all;
        c.root->GetComponentsInChildren(all, true);
        EXPECT_EQ(all.size(), 1u) << c.name << ": no part stays visible once the root's renderer is hidden";
    }
}

TEST_F(RoadObjectTemplatesTest, TheBonusHasABurstThatWaitsForItsContact) {
    auto* burst = templates_.bonus->GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->playOnAwake);
    EXPECT_FALSE(burst->looping);
    // The clone is checked as well as the template, because the race places copies, and a burst
    // that started on creation would play before any contact.
    GameObject& clone = world().Instantiate(*templates_.bonus);
    auto* cloneBurst = clone.GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(cloneBurst, nullptr);
    EXPECT_FALSE(cloneBurst->isPlaying());
}

TEST_F(RoadObjectTemplatesTest, TheCarTouchesWhatStandsInItsLaneAndNothingInTheNext) {
    // The event is static and outlives the fixture, so the handler has to leave it again at the
    // end of the test.
    Racing::CarView::OnImpact.Join<&RecordImpact>();
    const struct {
        GameObject* prefab;
        Racing::ImpactType kind;
    } cases[] = {{templates_.bonus.get(), Racing::ImpactType::Bonus},
                 {templates_.obstacle.get(), Racing::ImpactType::Obstacle},
                 {templates_.speed.get(), Racing::ImpactType::Speed},
                 {templates_.heart.get(), Racing::ImpactType::Heart}};
    for (const auto& c : cases) {
        // Placed by the spawner itself, so that it stands and turns as in a race.
        const bool obstacle = c.kind == Racing::ImpactType::Obstacle;
        // The spawner has one slot for obstacles and one for the rest, so speed and heart objects
        // are placed through the bonus slot.
        spawner().obstaclePrefab = templates_.obstacle;
        spawner().bonusPrefab = c.prefab;
        // With no chance of an added bonus, an obstacle comes alone and exactly one object is
        // placed, as checked below.
        spawner().addBonusProbability = 0;
        StartOn(300);
        if (obstacle)
            Racing::RoadObjectsManagerTestAccess::GenerateObstacle(spawner());
        else
            Racing::RoadObjectsManagerTestAccess::GenerateBonus(spawner());
        ASSERT_EQ(spawner().PointsByObjects().size(), 1u);
        const auto& placed = spawner().PointsByObjects()[0];
        // The spawner chooses the spot, so lane and index are read back from the placed point and
        // not assumed.
        const int lane = LaneOf(placed.point), index = IndexOf(placed.point);

        // Contacts noted while the object was being placed must not count for the cars added next.
        touches.clear();
        // Picks a lane directly beside the object: lane 1 gets lane 0, and lanes 0 and 2 both get
        // lane 1. The index is the same, so the two stand level and only the lane spacing of 7
        // units keeps them apart.
        GameObject& beside = CarAt(lane == 1 ? 0 : 1, index);
        Frames(1);
        EXPECT_TRUE(touches.empty()) << c.prefab->name() << " touched from the next lane";
        // The first car stays where it is, so the single contact expected now also shows that it
        // still touches nothing.
        GameObject& inLane = CarAt(lane, index);
        Frames(1);
        ASSERT_EQ(touches.size(), 1u) << c.prefab->name();
        EXPECT_EQ(touches[0].kind, c.kind);
        // The contact must name the placed copy itself, not the template it was made from.
        EXPECT_EQ(touches[0].object, placed.object.get());

        // The spawner lets go of its objects before the level is destroyed, and the frame
        // afterwards lets the destruction take effect, so that the next StartOn begins on an empty
        // road.
        spawner().UnInit();
        world().Destroy(&beside);
        world().Destroy(&inLane);
        world().Destroy(&level().gameObject());
        Frames(1);
    }
    Racing::CarView::OnImpact.Leave<&RecordImpact>();
}

}  // namespace
