/*
 * Gives a level its scenery and its colour cycle, both described by the track's source.
 * AddDecorations builds one template object per decoration the source describes, then adds the
 * placing rules that fit the level to its LevelInfo, each pointing at its template. Lengths in the
 * source are in lane widths and are turned into world units here. A fault is logged and costs only
 * the piece it concerns, so the level itself stays usable.
 */
#include "content/decorations.h"

#include <filesystem>
#include <map>

#include "engine/log/log.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/effects/race_color_changer_controller.h"
#include "racing/effects/rotator.h"
#include "racing/track/decor_source.h"
#include "racing/track/level_info.h"

namespace content {

namespace {
using Racing::DecorPartSource;
using Racing::DecorSpin;

// One unit mesh per shape, shared by every decoration of every level, so the renderer can draw them together.
engine::MeshPtr UnitMesh(DecorPartSource::Shape shape) {
    // Round shapes have radius 0.5, thus 1 across, so a part's size in the source is its full size
    // and not its radius.
    static const engine::MeshPtr box = engine::meshes::Share(engine::meshes::Box());
    static const engine::MeshPtr cylinder = engine::meshes::Share(engine::meshes::Cylinder(0.5f, 1, 12));
    static const engine::MeshPtr sphere = engine::meshes::Share(engine::meshes::Sphere(0.5f, 12, 8));
    switch (shape) {
        case DecorPartSource::Shape::Cylinder:
            return cylinder;
        case DecorPartSource::Shape::Sphere:
            return sphere;
        case DecorPartSource::Shape::Box:
            break;
    }
    return box;
}

// Random spin takes no settings, so speed and axis matter for Axis alone; any other value adds no
// component and the object stays still.
void AddSpin(engine::GameObject& o, DecorSpin spin, float speed, engine::Vec3 axis) {
    if (spin == DecorSpin::Random) o.AddComponent<Racing::Utils::Rotator>();
    if (spin == DecorSpin::Axis)
        o.AddConfigured<Racing::Utils::RotatorUniversal>([&](Racing::Utils::RotatorUniversal& r) {
            r.speed = speed;
            r.axis = axis;
        });
}

// The root carries no mesh. Its spin turns the whole decoration, while a part's spin turns that
// part about itself, and the two can be combined.
engine::GameObject& MakeTemplate(engine::World& world, const Racing::DecorTemplateSource& source,
                                 const std::string& trackId, float laneWidth) {
    engine::GameObject& root = world.CreateTemplate("Decor_" + trackId + "_" + source.name);
    AddSpin(root, source.spin, source.spinSpeed, source.spinAxis);
    // Parts of one template that share a material name and colour share the material too.
    std::map<std::pair<std::string, std::array<float, 4>>, engine::MaterialPtr> materials;
    for (const DecorPartSource& part : source.parts) {
        engine::GameObject& o = world.CreateTemplate(source.name + "Part");
        o.transform().SetParent(&root.transform(), false);
        // With lanes 7 wide, a part at height 0.5 sits 3.5 up. Position and size are scaled here
        // and the root is not.
        o.transform().SetLocalPosition(part.at * laneWidth);
        o.transform().SetLocalScale(part.size * laneWidth);
        // A new key gives an empty pointer, filled just below through the reference. The colour is
        // part of the key, so two parts naming one material in different colours get two. The map
        // lasts for this template only.
        engine::MaterialPtr& material =
            materials[{part.material, {part.color.r, part.color.g, part.color.b, part.color.a}}];
        if (!material) material = engine::MakeMaterial(part.material, part.color);
        o.AddComponent<engine::MeshRenderer>(UnitMesh(part.shape), material);
        AddSpin(o, part.spin, part.spinSpeed, part.spinAxis);
    }
    return root;
}
}  // namespace

// Needs the level's data already read and a LevelInfo on levelRoot; without them it quietly does
// nothing. Rules are appended, so a second call on the same root would double them.
void AddDecorations(engine::World& world, engine::GameObject& levelRoot, const TrackEntry& track) {
    auto* info = levelRoot.GetComponent<Racing::LevelInfo>();
    if (!info || !track.data || track.sourcePath.empty()) return;
    // Uses the document Boot has already parsed when there is one, and otherwise reads the file;
    // the path is passed along in both cases.
    const Racing::DecorSourceResult read = track.source
                                               ? Racing::ReadDecorSource(*track.source, track.sourcePath)
                                               : Racing::LoadDecorSource(track.sourcePath);
    if (!read.source) {
        engine::log::Error("Content", read.error + "; the track has no decorations");
        return;
    }
    const Racing::DecorSource& source = *read.source;
    // A width of zero or less would flatten or mirror every part, so such a level counts as having
    // lanes 1 wide.
    const float laneWidth = track.data->laneWidth > 0 ? track.data->laneWidth : 1.0f;
    std::map<std::string, engine::Ref<engine::GameObject>> templates;
    // Finished before the rules, which look templates up by name. If a name comes twice, the later
    // template is the one they get.
    for (const Racing::DecorTemplateSource& t : source.templates)
        templates[t.name] = MakeTemplate(world, t, track.id, laneWidth).ref();

    const size_t rawCount = track.data->checkpointsCenter.size();
    for (size_t i = 0; i < source.rules.size(); ++i) {
        const Racing::DecorRuleSource& rule = source.rules[i];
        // The level file may come from elsewhere than this source: the rule must fit the lane it holds.
        if (std::string misfit = Racing::CheckDecorRule(rule, i, rawCount, track.id); !misfit.empty()) {
            engine::log::Error("Content", misfit + "; the rule is left out");
            continue;
        }
        // A copy, because the source is read-only and the level needs its own prefab and offset:
        // 1.5 lanes becomes 10.5 units when lanes are 7 wide. Rules naming the same template share
        // one object.
        Racing::DecorInfo d = rule.info;
        d.decorPrefab = templates[rule.templateName];
        d.centerOffset *= laneWidth;
        info->decors.push_back(d);
    }

    // Naming no palette is a valid choice, so nothing is logged.
    if (source.palette.empty()) return;
    // Two steps up from the source file is the data folder: data/tracks/1_hills.json with palette
    // "dusk" gives data/palettes/dusk.json.
    const std::filesystem::path palette =
        std::filesystem::path(track.sourcePath).parent_path().parent_path() / "palettes" /
        (source.palette + ".json");
    Racing::Utils::ColorChangerDataResult data = Racing::Utils::LoadColorChangerData(palette.string());
    // The decorations are already in place by now, so a bad palette loses the colour cycle alone.
    if (!data.data) {
        engine::log::Error("Content", data.error + "; " + track.id + " has no colour cycle");
        return;
    }
    // Hung under the level's root so that it belongs to that level's template.
    engine::GameObject& cycle = world.CreateTemplate("ColorCycle");
    cycle.transform().SetParent(&levelRoot.transform(), false);
    cycle.AddConfigured<Racing::Utils::RaceColorChangerController>(
        [&](Racing::Utils::RaceColorChangerController& c) { c.data = data.data; });
}

}  // namespace content
