/*
 * Dresses a level for drawing: road meshes go under its road-part objects, and the scene gets
 * ground, sun, fog and sky. Road geometry is made in level space by BuildRoadPiece, then carried
 * into the space of the object that draws it. RoadPieceRange picks the smooth points of a part,
 * adding RoadPieceOverlap's reach backwards, and DecorateLevelTemplate cuts that range into
 * pieces. The ground's height comes either from the data or from the meshes already hung; the
 * second way needs DecorateLevelTemplate to have run with Geometry::Built, as renderers without a
 * mesh leave it at kGroundHeight.
 */
#include "content/visuals/visuals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/visuals/ground.h"
#include "content/visuals/road_meshes.h"
#include "content/visuals/road_outline.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "racing/track/level_data.h"
#include "racing/track/level_info.h"

namespace content::visuals {
namespace {

using engine::Vec3;

// Serves both as the fog's end and as the distance handed to MakeGroundAroundCamera, so the two
// change together.
constexpr float kFogEnd = 750;  // world units from the camera

// From level space into the space of `object`, so that what was made in the level shows where it was made
// wherever the object stands in the level.
glm::mat4 LevelToObject(const engine::Transform& object, const engine::Transform& levelRoot) {
    // Read from right to left: level space to world, then world to the object's space. The
    // object's matrix must have an inverse, so no axis may be scaled to zero.
    return glm::inverse(engine::LocalToWorld(object)) * engine::LocalToWorld(levelRoot);
}

engine::Mesh IntoObjectSpace(engine::Mesh levelSpace, const engine::Transform& object,
                             const engine::Transform& levelRoot) {
    const glm::mat4 toObject = LevelToObject(object, levelRoot);
    // The comparison is exact. A matrix that is off by a rounding error takes the general path
    // below, which costs a copy but gives the same shape.
    if (toObject == glm::mat4(1.0f)) {
        // What AppendMesh into an empty mesh makes of it under the identity, without the copy: the same
        // positions, colours and triangles, the normals normalised again.
        for (engine::Vec3& n : levelSpace.normals)
            n = engine::Normalized(n);
        return levelSpace;
    }
    engine::Mesh out;
    engine::AppendMesh(out, levelSpace, toObject);
    return out;
}

// `mesh` none: a renderer of `material` without geometry (Geometry::LeftOut).
engine::GameObject* AddPiece(engine::World& world, engine::GameObject& part, const char* name,
                             engine::MeshPtr mesh, const engine::MaterialPtr& material) {
    // A null mesh passes, but a mesh without triangles makes no object, so callers must expect
    // null. A piece of one span that starts at an odd index has no dashes, for example, and gets
    // no "RoadMarkings".
    if (mesh && mesh->indices.empty()) return nullptr;
    engine::GameObject& o =
        part.IsTemplate() ? world.CreateTemplate(name) : world.CreateObject(name, part.scene());
    // The meshes are converted into the space of `part`, not of this child, so they land right
    // only while the child has no offset, turn or scale of its own.
    o.transform().SetParent(&part.transform(), false);
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
    return &o;
}

// Gives a piece's verges object the piece's outline, moved into the object's space like its meshes.
void AddOutline(engine::GameObject& verges, const std::vector<OutlineSection>& levelSpace, int from, int to,
                int loopLength, const engine::Transform& levelRoot) {
    const glm::mat4 toObject = LevelToObject(verges.transform(), levelRoot);
    auto move = [&](Vec3 p) { return Vec3(toObject * glm::vec4(p, 1.0f)); };
    auto& outline = verges.AddComponent<RoadOutline>();
    // Both indices must already be wrapped to 0..loopLength-1: the search for a neighbouring piece
    // compares them as plain numbers.
    outline.from = from;
    outline.to = to;
    outline.loopLength = loopLength;
    std::vector<OutlineSection> sections;
    sections.reserve(levelSpace.size());
    for (const OutlineSection& s : levelSpace)
        sections.push_back({move(s.left), move(s.right), move(s.top)});
    // This also works out the bounding sphere that GatherRoadSurface tests against its reach, so
    // the points must be in object space by now.
    outline.SetSections(std::move(sections));
}

engine::Rgba Darker(engine::Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

int RoadPieceOverlap(const Racing::LevelData& data) {
    // A lone part has no piece before it to reach back over.
    if (data.roadParts.size() < 2) return 0;
    const Racing::Lane& centre = data.checkpointsCenterSmooth;
    float lap = 0;
    for (size_t i = 1; i < centre.size(); ++i)
        lap += glm::distance(centre[i - 1].position, centre[i].position);
    // The sum leaves out the closing gap from the last point to the first, hence the division by
    // one less than the number of points.
    const float spacing = centre.size() > 1 ? lap / static_cast<float>(centre.size() - 1) : 0;
    // The switching lead, and the road the race camera sees behind the car, on the narrowest screen too.
    const int lead = (std::max(data.roadChangeOffsetId, 0) / 2 + 3) * data.interpSteps;
    const int seen = spacing > 0 ? static_cast<int>(std::ceil(kRoadSeenBehindCar / spacing)) : 0;
    // Never more than half a part's average length: a piece must not reach over the one before it.
    const int cap = static_cast<int>(centre.size() / data.roadParts.size() / 2);
    // With 1200 points in 6 parts the cap is 100. A lead of 70 and a spacing of 4 units (240 / 4 =
    // 60 points seen) ask for 130, which is cut to 100.
    return std::min(lead + seen, cap);
}

bool SmoothRange::Holds(int i, int count) const {
    if (count <= 0) return false;
    i = (i % count + count) % count;
    // In a wrapping range an index need pass only one of the two tests: for [90, 10) of 100, both
    // 95 and 5 are held and 50 is not. Equal ends hold the whole loop.
    return end > begin ? i >= begin && i < end : i >= begin || i < end;
}

SmoothRange RoadPieceRange(const Racing::LevelData& data, size_t k) {
    const int n = static_cast<int>(data.checkpointsCenterSmooth.size());
    if (k >= data.roadParts.size() || n < 2) return {};
    const Racing::RoadPartData& part = data.roadParts[k];
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: a part starting at 0 with an overlap of 12 on 100 points begins at 88. A single part
    // over the whole lap ends at n, which wraps to 0 and gives equal ends, read as the full loop.
    return {((part.smoothBegin - RoadPieceOverlap(data)) % n + n) % n, (part.smoothEnd % n + n) % n};
}

void DecorateLevelTemplate(engine::GameObject& levelRoot, const Racing::LevelData& data,
                           const TrackLook& look, Geometry geometry) {
    engine::World& world = levelRoot.world();
    const auto* info = levelRoot.GetComponent<Racing::LevelInfo>();
    // Each material is made once and handed to all the pieces of all parts.
    const auto asphalt = engine::MakeMaterial("Asphalt", look.asphalt);
    const auto markings = engine::MakeMaterial("RoadMarkings", {0.95f, 0.95f, 0.9f, 1});
    const auto kerb = engine::MakeMaterial("Kerb", {1, 1, 1, 1});
    const auto verge = engine::MakeMaterial("Verge", Darker(look.ground, 0.92f));
    const RoadLook road;
    for (size_t k = 0; k < data.roadParts.size(); ++k) {
        const Racing::RoadPartData& part = data.roadParts[k];
        engine::GameObject* object = nullptr;
        // The level's own list comes first, matched by position; the search by name is only for an
        // entry that is absent or null.
        if (info && k < info->mainRoad.size()) object = info->mainRoad[k].get();
        if (!object) {
            if (engine::Transform* t = levelRoot.transform().Find("RoadPart_" + part.name))
                object = &t->gameObject();
        }
        if (!object) {
            engine::log::Warning("Visuals",
                                 data.name + ": road part '" + part.name + "' has no object to draw on");
            continue;
        }
        const int n = static_cast<int>(data.checkpointsCenterSmooth.size());
        if (n < 2) continue;
        const engine::Transform& t = object->transform();
        // The part's stretch, reaching back by the overlap, cut into pieces of about equal length.
        const SmoothRange range = RoadPieceRange(data, k);
        const int begin = range.begin, end = range.end;
        const int spans = end > begin ? end - begin : end - begin + n;
        const int chunk = std::max(1, road.chunkSpans);
        // Rounds up, so no piece exceeds the chunk: 130 spans at 60 make 3 pieces, ending 43, 86
        // and 130 spans in.
        const int pieces = (spans + chunk - 1) / chunk;
        for (int c = 0; c < pieces; ++c) {
            const int from = begin + spans * c / pieces;
            // Computed just as the next piece's `from`, so neighbours share their border point.
            // Both may run past n; BuildRoadPiece wraps them itself, while the outline needs them
            // wrapped below.
            const int to = begin + spans * (c + 1) / pieces;
            if (geometry == Geometry::LeftOut) {
                AddPiece(world, *object, "Asphalt", nullptr, asphalt);
                AddPiece(world, *object, "RoadMarkings", nullptr, markings);
                AddPiece(world, *object, "Kerbs", nullptr, kerb);
                AddPiece(world, *object, "Verges", nullptr, verge);
                continue;
            }
            RoadPieceMeshes piece = BuildRoadPiece(data, from, to, road);
            const engine::Transform& root = levelRoot.transform();
            // Empties the mesh it is given, so it may be called once for each; the piece's outline
            // is not touched.
            auto mesh = [&](engine::Mesh& m) {
                return engine::meshes::Share(IntoObjectSpace(std::move(m), t, root));
            };
            AddPiece(world, *object, "Asphalt", mesh(piece.asphalt), asphalt);
            AddPiece(world, *object, "RoadMarkings", mesh(piece.markings), markings);
            AddPiece(world, *object, "Kerbs", mesh(piece.kerbs), kerb);
            if (engine::GameObject* verges = AddPiece(world, *object, "Verges", mesh(piece.verges), verge))
                AddOutline(*verges, piece.outline, from % n, to % n, n, root);
        }
    }
}

float GroundHeight(const Racing::LevelData& data) {
    // Equal ends ask for the whole loop. Data that BuildRoadPiece turns down yields empty meshes,
    // and the result is then kGroundHeight.
    const RoadPieceMeshes road = BuildRoadPiece(data, 0, 0);
    float lowest = kGroundHeight + kGroundClearance;
    for (const engine::Mesh* m : {&road.asphalt, &road.kerbs, &road.verges})
        for (const engine::Vec3& p : m->positions)
            lowest = std::min(lowest, p.y);
    // A lowest point of -44 puts the ground at -46; with a road no lower than -10 the starting
    // value of -43 stands and gives -45.
    return lowest - kGroundClearance;
}

float GroundHeightUnder(engine::GameObject& levelRoot) {
    // The markings lie on the asphalt, so the asphalt, the kerbs and the verges reach lowest.
    std::vector<engine::MeshRenderer*> drawn;
    levelRoot.GetComponentsInChildren(drawn, true);
    float lowest = kGroundHeight + kGroundClearance;
    for (const engine::MeshRenderer* r : drawn) {
        const std::string& name = r->gameObject().name();
        // These names must match those DecorateLevelTemplate gives its pieces; a piece renamed
        // there would be passed over here.
        if (!r->mesh || (name != "Asphalt" && name != "Kerbs" && name != "Verges")) continue;
        // Inverted, the matrix leads from the object back to level space, so heights compare with
        // those of GroundHeight wherever the level root stands.
        const glm::mat4 toLevel = glm::inverse(LevelToObject(r->transform(), levelRoot.transform()));
        for (const engine::Vec3& p : r->mesh->positions)
            lowest = std::min(lowest, (toLevel * glm::vec4(p, 1.0f)).y);
    }
    return lowest - kGroundClearance;
}

void BuildTrackEnvironment(engine::World& world, engine::SceneHandle scene, const TrackLook& look,
                           float groundHeight, Geometry geometry) {
    engine::GameObject& ground = world.CreateObject("Ground", scene);
    ground.transform().SetPosition({0, groundHeight, 0});
    // The "Ground" object exists and is placed in either case; only what it draws depends on the
    // geometry.
    if (geometry == Geometry::Built)
        MakeGroundAroundCamera(ground, engine::MakeMaterial("Ground", look.ground), kFogEnd);

    engine::GameObject& sun = world.CreateObject("Sun", scene);
    // The negative y makes the sun face downward, at a slant.
    sun.transform().SetRotation(engine::LookRotation({0.35f, -0.8f, 0.45f}));
    auto& light = sun.AddComponent<engine::Light>();
    light.color = {1, 0.97f, 0.9f, 1};
    light.intensity = 0.75f;

    auto& settings = world.CreateObject("RenderSettings", scene).AddComponent<engine::RenderSettings>();
    settings.ambientLight = {0.42f, 0.44f, 0.48f, 1};
    settings.fog = true;
    settings.fogColor = look.fog;
    settings.fogStartDistance = 120;
    settings.fogEndDistance = kFogEnd;
    settings.overrideSky = true;
    settings.skyColor = look.sky;
}

}  // namespace content::visuals
