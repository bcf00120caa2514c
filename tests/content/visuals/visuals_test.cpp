// The race's visuals: road meshes from the lane data (edges on the right sides, the whole loop covered,
// wrapped parts) and the track surroundings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/visuals/ground.h"
#include "content/visuals/road_meshes.h"
#include "content/visuals/visuals.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "racing/track/level_info.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;

constexpr int kPoints = 64;
constexpr float kRadius = 100, kLane = 4;

// A round track driven with increasing angle: heading +x at the top (z = R), so the driver's right (lane 0)
// is toward the middle of the circle.
std::shared_ptr<Racing::LevelData> RoundTrack(int points = kPoints) {
    auto d = std::make_shared<Racing::LevelData>();
    d->name = "round";
    d->laneWidth = kLane;
    for (int i = 0; i < points; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        const Vec3 out(std::sin(a), 0, std::cos(a));
        d->checkpointsLeftSmooth.push_back({out * (kRadius - kLane), {0, 1, 0}});
        d->checkpointsCenterSmooth.push_back({out * kRadius, {0, 1, 0}});
        d->checkpointsRightSmooth.push_back({out * (kRadius + kLane), {0, 1, 0}});
    }
    // The last part wraps past the end of the loop.
    d->roadParts = {{"A", 0, 4, 30}, {"B", 0, 30, 50}, {"C", 0, 50, 4}};
    return d;
}

class Visuals : public testing_support::WorldTest {
  protected:
    engine::GameObject& LevelTemplate(const Racing::LevelData& data) {
        engine::GameObject& root = world().CreateTemplate("Level");
        auto& info = root.AddComponent<Racing::LevelInfo>();
        for (const auto& part : data.roadParts) {
            engine::GameObject& o = world().CreateTemplate("RoadPart_" + part.name);
            o.transform().SetParent(&root.transform(), false);
            info.mainRoad.push_back(o.ref());
        }
        return root;
    }
    // The first piece of that name on the part (the one at the part's start).
    static const engine::MeshRenderer* Piece(engine::GameObject& part, const char* name) {
        engine::Transform* t = part.transform().Find(name);
        return t ? t->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    }
    // Triangles of every piece of that name on the part, and how many pieces there are.
    static size_t Triangles(engine::GameObject& part, const char* name, int* pieces = nullptr) {
        size_t triangles = 0;
        int count = 0;
        for (engine::Transform* child : part.transform().children()) {
            if (child->gameObject().name() != name) continue;
            const auto* r = child->gameObject().GetComponent<engine::MeshRenderer>();
            if (r && r->mesh) triangles += r->mesh->triangleCount();
            ++count;
        }
        if (pieces) *pieces = count;
        return triangles;
    }
};

TEST_F(Visuals, RoadEdgesLieHalfALaneBeyondTheOuterLanesWithLaneZeroOnTheRight) {
    const auto data = RoundTrack();
    const auto [left, right] = content::visuals::RoadEdges(*data, 0);
    // At index 0 the car is at (0, 0, R) heading +x: its right is -z, toward the middle.
    EXPECT_NEAR(right.z, kRadius - 1.5f * kLane, 1e-3f);
    EXPECT_NEAR(left.z, kRadius + 1.5f * kLane, 1e-3f);
    EXPECT_NEAR(right.x, 0, 1e-3f);
    const Vec3 heading =
        data->checkpointsCenterSmooth[1].position - data->checkpointsCenterSmooth[0].position;
    EXPECT_GT(glm::dot(right - left, glm::cross(engine::kUp, heading)), 0)
        << "right edge not on the driver's right";
}

TEST_F(Visuals, EveryRoadPartGetsItsPiecesAndTogetherTheyCoverTheLoopOnce) {
    const auto data = RoundTrack();
    engine::GameObject& root = LevelTemplate(*data);
    content::TrackLook look;
    look.asphalt = {0.1f, 0.2f, 0.3f, 1};
    content::visuals::DecorateLevelTemplate(root, *data, look);

    const auto& parts = root.GetComponent<Racing::LevelInfo>()->mainRoad;
    size_t spans = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        engine::GameObject& part = *parts[k];
        for (const char* name : {"Asphalt", "RoadMarkings", "Kerbs", "Verges"}) {
            const engine::MeshRenderer* r = Piece(part, name);
            ASSERT_NE(r, nullptr) << part.name() << " has no " << name;
            ASSERT_TRUE(r->mesh && r->mesh->IsValid() && r->mesh->triangleCount() > 0)
                << part.name() << " " << name;
        }
        const engine::MeshRenderer* asphalt = Piece(part, "Asphalt");
        EXPECT_EQ(asphalt->sharedMaterials().front()->color(), look.asphalt);
        EXPECT_EQ(asphalt->sharedMaterials().front()->name, "Asphalt");
        spans += Triangles(part, "Asphalt") / 2;
        // Asphalt faces up (the winding rule of engine meshes).
        const engine::Mesh& m = *asphalt->mesh;
        const Vec3 face = glm::cross(m.positions[m.indices[1]] - m.positions[m.indices[0]],
                                     m.positions[m.indices[2]] - m.positions[m.indices[0]]);
        EXPECT_GT(face.y, 0) << part.name();
    }
    // Each piece also reaches back over the end of the one before it.
    const int overlap = content::visuals::RoadPieceOverlap(*data);
    EXPECT_GT(overlap, 0);
    EXPECT_EQ(spans, static_cast<size_t>(kPoints) + parts.size() * static_cast<size_t>(overlap));
    // The wrapped part "C" runs from index 50 over the end to index 4: 18 spans, and the overlap.
    EXPECT_EQ(Triangles(*parts[2], "Asphalt"), 2u * (18 + overlap));
}

TEST_F(Visuals, ALongPartIsCutIntoJoiningPiecesSoTheUnseenOnesCanBeLeftOut) {
    const auto data = RoundTrack(250);
    data->roadParts = {{"loop", 0, 0, 0}};  // one part round the whole loop: no overlap
    engine::GameObject& root = LevelTemplate(*data);
    content::visuals::DecorateLevelTemplate(root, *data, {});
    engine::GameObject& part = *root.GetComponent<Racing::LevelInfo>()->mainRoad[0];
    int pieces = 0;
    EXPECT_EQ(Triangles(part, "Asphalt", &pieces), 500u);
    EXPECT_EQ(pieces, 5);  // 250 spans in pieces of at most 60: five of 50
    EXPECT_EQ(Triangles(part, "Verges", &pieces) > 0, true);
    EXPECT_EQ(pieces, 5);
    // Each piece ends on the section where the next begins.
    const engine::Mesh& first =
        *part.transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    const auto [left, right] = content::visuals::RoadEdges(*data, 50);
    EXPECT_NEAR(glm::distance(first.positions[first.positions.size() - 2], left), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(first.positions.back(), right), 0, 1e-3f);
}

TEST_F(Visuals, PiecesShowWhereTheyWereMadeWhereverTheirPartStands) {
    const auto data = RoundTrack();
    engine::GameObject& root = LevelTemplate(*data);
    root.GetComponent<Racing::LevelInfo>()->mainRoad[0]->transform().SetLocalPosition({5, 0, 0});
    content::visuals::DecorateLevelTemplate(root, *data, {});
    engine::GameObject& part = *root.GetComponent<Racing::LevelInfo>()->mainRoad[0];
    const engine::Mesh& m = *Piece(part, "Asphalt")->mesh;
    const auto [left, right] = content::visuals::RoadEdges(
        *data, (4 - content::visuals::RoadPieceOverlap(*data) + kPoints) % kPoints);
    EXPECT_NEAR(glm::distance(m.positions[0] + Vec3(5, 0, 0), left), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(m.positions[1] + Vec3(5, 0, 0), right), 0, 1e-3f);
}

TEST_F(Visuals, BrokenLaneDataGivesNoRoadAndNoCrash) {
    auto data = RoundTrack();
    data->checkpointsRightSmooth.pop_back();
    EXPECT_TRUE(content::visuals::BuildRoadPiece(*data, 0, 10).asphalt.indices.empty());
    data->checkpointsCenterSmooth.clear();
    engine::GameObject& root = LevelTemplate(*data);
    content::visuals::DecorateLevelTemplate(root, *data, {});
    EXPECT_EQ(root.GetComponent<Racing::LevelInfo>()->mainRoad[0]->transform().childCount(), 0);
}

TEST_F(Visuals, TheGroundLiesBelowTheRoadAndItsVergesHoweverLowTheRoadComesDown) {
    // A road below the ground plane is drawn over by it: the car and the road ahead would vanish.
    struct Case {
        float roadHeight, ground;  // ground: the height expected, or NAN for just under the lowest verge
    } cases[] = {{0, content::visuals::kGroundHeight}, {-44, NAN}, {-100, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roadHeight);
        auto data = RoundTrack();
        for (auto* lane :
             {&data->checkpointsLeftSmooth, &data->checkpointsCenterSmooth, &data->checkpointsRightSmooth})
            for (Racing::Checkpoint& p : *lane)
                p.position.y = c.roadHeight;
        const content::visuals::RoadPieceMeshes road = content::visuals::BuildRoadPiece(*data, 0, 0);
        float lowest = 1e9f;
        for (const Vec3& p : road.verges.positions)
            lowest = std::min(lowest, p.y);
        const float ground = content::visuals::GroundHeight(*data);
        if (std::isnan(c.ground))
            EXPECT_NEAR(ground, lowest - content::visuals::kGroundClearance, 1e-3f);
        else
            EXPECT_FLOAT_EQ(ground, c.ground);
    }
    // The track scene lays its ground where it is told.
    content::visuals::BuildTrackEnvironment(world(), engine::SceneManager::GetActiveScene().handle, {}, -70);
    const auto grounds = world().FindObjectsOfType<content::visuals::GroundAroundCamera>();
    ASSERT_EQ(grounds.size(), 1u);
    EXPECT_FLOAT_EQ(grounds[0]->transform().position().y, -70);
}

TEST_F(Visuals, TrackSceneBringsItsLightFogAndSky) {
    content::TrackLook look;
    look.fog = {0.5f, 0.4f, 0.3f, 1};
    look.sky = {0.1f, 0.2f, 0.9f, 1};
    content::visuals::BuildTrackEnvironment(world(), engine::SceneManager::GetActiveScene().handle, look);
    const engine::Lighting l = engine::CurrentLighting(world());
    EXPECT_TRUE(l.fog);
    EXPECT_EQ(l.fogColor, look.fog);
    EXPECT_TRUE(l.overrideSky);
    EXPECT_EQ(l.sky, look.sky);
    EXPECT_LT(l.direction.y, 0);
    EXPECT_NE(world().FindObjectOfType<engine::MeshRenderer>(), nullptr);
}

}  // namespace
