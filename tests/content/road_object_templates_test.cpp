// The road-object templates: what the car's contact test and the race's impact handling expect of them,
// and that the car touches what stands in its lane and nothing in the next one.
#include "content/road_object_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "content/car_templates.h"
#include "content/track_look.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "racing/car/car_view.h"
#include "racing/road_objects/road_fixture.h"
#include "support/colour_vision.h"

namespace {
using engine::GameObject;

struct Touch {
    Racing::ImpactType kind;
    GameObject* object;
};
// RecordImpact is handed to the event as a template argument and so has no fixture to write to,
// which is why the record lives at namespace scope. It outlasts each test: SetUp clears it, and
// the touch test clears it again for every kind before it counts.
std::vector<Touch> touches;
void RecordImpact(Racing::ImpactType kind, GameObject* object) {
    touches.push_back({kind, object});
}

constexpr float kShippedLaneWidth = 7;  // assets/tracks/*.json

class RoadObjectTemplatesTest : public testing_support::RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        // Set before a test calls StartOn. On lanes narrower than the game's, a car in the next
        // lane could reach the object, and the touch test would then judge the fixture instead of
        // the game's sizes.
        laneSpacing_ = kShippedLaneWidth;  // the real cars and objects, on lanes as wide as the game's
        templates_ = content::MakeRoadObjectTemplates(world());
        cars_ = content::MakeCarTemplates(world());
        touches.clear();
    }
    // A car on the road at checkpoint `index` of `lane`, as it hangs under its lane's mover.
    GameObject& CarAt(int lane, int index) {
        // The clone takes the checkpoint's position but keeps the template's rotation. Neither
        // `lane` nor `index` is range-checked, so both have to come from a point that the spawner
        // has placed. The caller destroys the car.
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
    // The ASSERT checks come before each dereference, so a missing root, collider, renderer or
    // mesh ends the test with a message where it would otherwise crash. The remaining checks are
    // EXPECTs and report several faults of one kind in a single run.
    for (const auto& c : cases) {
        ASSERT_NE(c.root, nullptr) << c.name;
        EXPECT_TRUE(c.root->IsTemplate());
        EXPECT_EQ(c.root->name(), c.name) << "the pool is named after it";
        EXPECT_EQ(c.root->tag(), c.tag);
        const auto* volume = c.root->GetComponent<engine::Collider>();
        ASSERT_NE(volume, nullptr) << c.name;
        EXPECT_TRUE(volume->isTrigger);
        EXPECT_FALSE(volume->isBody);
        auto* renderer = c.root->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << c.name << ": a contact hides the root's renderer";
        ASSERT_TRUE(renderer->mesh);
        EXPECT_TRUE(renderer->mesh->IsValid());
        EXPECT_GT(renderer->mesh->triangleCount(), 0u);
        // The search counts the root's own renderer, already found above, so a size of one means
        // that no child draws anything. A model split over child objects would give two or more
        // and leave pieces on the road after a contact.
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
    // The template's flags alone do not show how a spawned bonus behaves, so a clone is checked as
    // well: its burst has to be there and still be silent right after it is made.
    GameObject& clone = world().Instantiate(*templates_.bonus);
    auto* cloneBurst = clone.GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(cloneBurst, nullptr);
    EXPECT_FALSE(cloneBurst->isPlaying());
}

TEST_F(RoadObjectTemplatesTest, TheCarTouchesWhatStandsInItsLaneAndNothingInTheNext) {
    // The event belongs to the class and not to one car, so a single Join hears every car that the
    // cases below put on the road.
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
        // The kind under test always goes in as the bonus prefab, and `obstacle` decides which
        // generator runs. With the probability at zero no bonus comes along with an obstacle,
        // which the check for exactly one placed object relies on.
        spawner().obstaclePrefab = templates_.obstacle;
        spawner().bonusPrefab = c.prefab;
        spawner().addBonusProbability = 0;
        StartOn(300);
        if (obstacle)
            Racing::RoadObjectsManagerTestAccess::GenerateObstacle(spawner());
        else
            Racing::RoadObjectsManagerTestAccess::GenerateBonus(spawner());
        ASSERT_EQ(spawner().PointsByObjects().size(), 1u);
        // This refers to an entry in the spawner's own list, so it is used only until UnInit
        // below.
        const auto& placed = spawner().PointsByObjects()[0];
        const int lane = LaneOf(placed.point), index = IndexOf(placed.point);

        touches.clear();
        // Picks a lane that is directly adjacent: from lane 1 it takes 0, from lane 0 or 2 it
        // takes 1. The car stands at the same checkpoint index, so only the sideways distance
        // keeps it off the object.
        GameObject& beside = CarAt(lane == 1 ? 0 : 1, index);
        Frames(1);
        EXPECT_TRUE(touches.empty()) << c.prefab->name() << " touched from the next lane";
        // The first car stays where it is while this one is added. A count of one after both
        // frames therefore shows that the car in the lane touched once and that its neighbour
        // still did not.
        GameObject& inLane = CarAt(lane, index);
        Frames(1);
        ASSERT_EQ(touches.size(), 1u) << c.prefab->name();
        EXPECT_EQ(touches[0].kind, c.kind);
        // The handler must receive the clone that stands on the road, not the template that it was
        // made from.
        EXPECT_EQ(touches[0].object, placed.object.get());

        // The next case builds its own road, so the spawner, both cars and the level are cleared
        // away first. A car left behind could touch the next object and spoil the count of one.
        spawner().UnInit();
        world().Destroy(&beside);
        world().Destroy(&inLane);
        world().Destroy(&level().gameObject());
        Frames(1);
    }
    Racing::CarView::OnImpact.Leave<&RecordImpact>();
}

// What a viewer at `eye` looking along `dir` sees of `object`'s model: the colour of the nearest triangle
// under each ray of a grid laid over the model's outline, as seen from there.
std::vector<engine::Rgba> SeenColours(const GameObject& object, engine::Vec3 eye, engine::Vec3 dir) {
    // Vertices are moved to world space once, in mesh order, so that the triangle indices below
    // fit both `world` and the mesh's colours. The object's tilt and turn on the road are thereby
    // part of what is seen.
    const auto& mesh = *object.GetComponent<engine::MeshRenderer>()->mesh;
    std::vector<engine::Vec3> world;
    for (const auto& p : mesh.positions)
        world.push_back(object.transform().TransformPoint(p));
    // `right` and `up` span the plane that faces the viewer. `dir` must have length one and must
    // not be parallel to kUp, because the cross product would then be zero and could not be
    // normalized. `up` needs no normalizing, being the product of two perpendicular unit vectors.
    const engine::Vec3 right = engine::Normalized(glm::cross(engine::kUp, dir));
    const engine::Vec3 up = glm::cross(dir, right);
    const engine::Vec3 centre = object.transform().position();
    // The bounds start inverted so that the first vertex replaces all four. They end as the
    // model's outline in the viewer's plane, measured from the object's position.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const auto& w : world) {
        const float u = glm::dot(w - centre, right), v = glm::dot(w - centre, up);
        lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
    }
    std::vector<engine::Rgba> seen;
    constexpr int kGrid = 16;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            // The half step puts each ray in the middle of its cell, away from the very edge of
            // the outline. For bounds of -2 and 2, the first of the 16 rays runs at -1.875 and the
            // last at 1.875.
            const float u = lo[0] + (hi[0] - lo[0]) * (static_cast<float>(i) + 0.5f) / kGrid;
            const float v = lo[1] + (hi[1] - lo[1]) * (static_cast<float>(j) + 0.5f) / kGrid;
            // Rays run parallel to `dir` through the grid point, starting from the eye's distance.
            const engine::Vec3 from = centre + right * u + up * v - dir * glm::dot(centre - eye, dir);
            float nearest = std::numeric_limits<float>::max();
            const engine::Rgba* colour = nullptr;
            for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const engine::Vec3 a = world[mesh.indices[t]], b = world[mesh.indices[t + 1]],
                                   c = world[mesh.indices[t + 2]];
                // This is the Möller-Trumbore intersection: it solves from + d * dir = a + bu * e1
                // + bv * e2. A determinant near zero means that the ray runs parallel to the
                // triangle. Its sign is ignored, so triangles seen from behind hide what lies
                // beyond them too.
                const engine::Vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
                const float det = glm::dot(e1, p);
                if (std::abs(det) < 1e-9f) continue;
                const engine::Vec3 s0 = from - a;
                const float bu = glm::dot(s0, p) / det;
                const engine::Vec3 q = glm::cross(s0, e1);
                const float bv = glm::dot(dir, q) / det;
                const float d = glm::dot(e2, q) / det;
                // A hit needs both weights at zero or more and a sum of at most one: 0.6 and 0.5
                // add up to 1.1 and miss. Hits behind the start are dropped, and so are those no
                // nearer than the best so far, so at equal distance the earlier triangle stays.
                if (bu < 0 || bv < 0 || bu + bv > 1 || d <= 0 || d >= nearest) continue;
                nearest = d;
                // The first corner's colour stands for the whole triangle, with no blending, so
                // that the result can be compared exactly with a face colour.
                colour = &mesh.colours[mesh.indices[t]];
            }
            // Rays that pass the model add nothing, so a share is taken of the model itself and
            // not of the box around it. If 180 of the 256 rays hit and 60 meet the face, the share
            // is 60 / 180, or 0.33.
            if (colour) seen.push_back(*colour);
        }
    return seen;
}

TEST_F(RoadObjectTemplatesTest, EveryKindShowsItsFaceToTheOncomingCarInEveryLane) {
    const struct {
        GameObject* prefab;
        engine::Rgba face;
    } kinds[] = {{templates_.bonus.get(), content::kFaceColours.bonus},
                 {templates_.obstacle.get(), content::kFaceColours.obstacle},
                 {templates_.speed.get(), content::kFaceColours.speed},
                 {templates_.heart.get(), content::kFaceColours.heart}};
    // A flat road and a banked one: the spawner tilts pick-ups with the road.
    const engine::Vec3 normals[] = {engine::kUp, engine::Normalized(engine::Vec3(0.35f, 1, 0))};
    // The second normal leans about 19 degrees from upright, the angle whose tangent is 0.35. Each
    // pairing of road and kind gets a fresh road.
    for (const engine::Vec3 normal : normals)
        for (const auto& kind : kinds) {
            const bool obstacle = kind.prefab == templates_.obstacle.get();
            spawner().obstaclePrefab = templates_.obstacle;
            spawner().bonusPrefab = kind.prefab;
            spawner().addBonusProbability = 0;
            StartOn(300, normal);
            // Notes which lanes received an object. The final check needs all three, so a spawner
            // that placed nothing, or used one lane only, fails here and does not pass with
            // nothing looked at.
            bool lanes[3] = {};
            for (int n = 0; n < 8; ++n) {
                if (obstacle)
                    Racing::RoadObjectsManagerTestAccess::GenerateObstacle(spawner());
                else
                    Racing::RoadObjectsManagerTestAccess::GenerateBonus(spawner());
            }
            for (const auto& placed : spawner().PointsByObjects()) {
                const int lane = LaneOf(placed.point);
                lanes[lane] = true;
                // The race camera: far back along the lane, a little above, looking at the object.
                const engine::Vec3 at = placed.object->transform().position();
                // Sixty back and eight up makes the view fall by about 7.6 degrees. The direction
                // is normalized in the call because SeenColours measures its distances along a
                // unit vector.
                const engine::Vec3 eye = at - engine::kForward * 60.0f + engine::kUp * 8.0f;
                const auto seen = SeenColours(*placed.object, eye, engine::Normalized(at - eye));
                // Stops before the division below could have a zero divisor.
                ASSERT_FALSE(seen.empty()) << kind.prefab->name();
                // Only exact matches count, so a model whose face is drawn in a slightly different
                // shade than kFaceColours scores nothing for it.
                const auto face = std::count(seen.begin(), seen.end(), kind.face);
                EXPECT_GE(static_cast<double>(face) / static_cast<double>(seen.size()), 0.25)
                    << kind.prefab->name() << " in lane " << lane << ": " << face << " of " << seen.size()
                    << " rays meet its face colour; the rest meet what stands in front of it";
            }
            EXPECT_TRUE(lanes[0] && lanes[1] && lanes[2]) << kind.prefab->name() << ": placed in every lane";
            spawner().UnInit();
            world().Destroy(&level().gameObject());
            Frames(1);
        }
}

// Published values of the colour difference (Sharma, Wu and Dalal's test data), so that the table below
// measures with the right ruler.
TEST(ColourVisionTest, TheDifferenceAndTheSimulationsMatchKnownValues) {
    using namespace testing_support;
    EXPECT_NEAR(DeltaE2000Lab({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);  // pair 1
    EXPECT_NEAR(DeltaE2000Lab({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);               // pair 17
    EXPECT_NEAR(DeltaE2000Lab({2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}), 0.9082, 1e-4);
    EXPECT_NEAR(DeltaE2000({0, 0, 0}, {1, 1, 1}), 100, 0.01);
    // A dichromat sees red and green alike; a tritanope sees blue and green alike; grey stays grey.
    EXPECT_LT(DeltaE2000(Simulate({0.8, 0.3, 0.2}, Vision::Deuteranopia),
                         Simulate({0.5, 0.45, 0.2}, Vision::Deuteranopia)),
              DeltaE2000({0.8, 0.3, 0.2}, {0.5, 0.45, 0.2}) / 3);
    for (Vision v : kVisions)
        EXPECT_NEAR(Simulate({0.5, 0.5, 0.5}, v)[1], 0.5, 0.01) << Name(v);
    // Black on white is the largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {1, 1, 1}), 21, 1e-9);
}

TEST(RoadObjectColoursTest, EveryPairOfKindsReadsApartInEveryVisionAndEachFaceStandsOffTheAsphalt) {
    using namespace testing_support;
    const struct {
        const char* name;
        engine::Rgba colour;
    } kinds[] = {{"bonus", content::kFaceColours.bonus},
                 {"obstacle", content::kFaceColours.obstacle},
                 {"speed", content::kFaceColours.speed},
                 {"heart", content::kFaceColours.heart}};
    // Starting `j` after `i` takes each pair once and never a colour against itself: four kinds
    // give six pairs, each measured in every vision.
    for (size_t i = 0; i < std::size(kinds); ++i)
        for (size_t j = i + 1; j < std::size(kinds); ++j)
            for (Vision v : kVisions) {
                const double difference =
                    DeltaE2000(Simulate(ToRgb(kinds[i].colour), v), Simulate(ToRgb(kinds[j].colour), v));
                // The simulated visions merge colours that differ in normal sight, so distances
                // shrink there and the bar is 10 where normal vision has to reach 20.
                EXPECT_GE(difference, v == Vision::Normal ? 20 : 10)
                    << kinds[i].name << " against " << kinds[j].name << " in " << Name(v) << " vision";
            }
    // The names are written out by hand, so a further track's asphalt is checked only once its
    // file is listed here.
    for (const char* track : {"0_coast", "1_hills", "2_canyon"}) {
        const content::TrackLook look =
            content::ReadTrackLook(std::string(RACING_SOURCE_DIR) + "/assets/tracks/" + track + ".json");
        // Without this stop, a look that was not read would have its faces compared with a default
        // asphalt, and the test could pass without having seen the track.
        ASSERT_NE(look.displayName, "Track") << track << ": its look was read";
        // A ratio of 3 on asphalt of luminance 0.05 asks for a face of at least 0.25, since (0.25
        // + 0.05) / (0.05 + 0.05) = 3.
        for (const auto& kind : kinds)
            EXPECT_GE(ContrastRatio(ToRgb(kind.colour), ToRgb(look.asphalt)), 3.0)
                << kind.name << " on the asphalt of " << track;
    }
}

}  // namespace
