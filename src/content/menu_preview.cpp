#include "content/menu_preview.h"

#include "content/visuals/track_miniature.h"
#include "content/visuals/turntable.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/camera/menu_camera.h"

namespace content {

using engine::GameObject;
using engine::Rgba;
using engine::Vec3;

namespace {

constexpr float kHiddenCarHeight = 1000;  // GameUI lifts every car but the shown one this far
constexpr float kStandRadius = 3;         // a little more than half the longest car
const Rgba kCarSky{0.34f, 0.4f, 0.5f, 1};
const Rgba kStand{0.17f, 0.19f, 0.24f, 1};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

GameObject& Child(engine::World& world, GameObject& parent, const char* name, Vec3 localPosition = Vec3(0)) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetParent(&parent.transform(), false);
    o.transform().SetLocalPosition(localPosition);
    return o;
}

bool HasRenderer(const GameObject& o) {
    if (o.GetComponent<engine::MeshRenderer>()) return true;
    for (const engine::Transform* c : o.transform().children())
        if (HasRenderer(c->gameObject())) return true;
    return false;
}

// A copy of what `from` and its subtree draw, with the same names and local poses, and nothing else.
GameObject& CopyLook(engine::World& world, const GameObject& from, engine::Transform& parent) {
    GameObject& o = world.CreateObject(from.name());
    engine::Transform& t = o.transform();
    t.SetParent(&parent, false);
    t.SetLocalPosition(from.transform().localPosition());
    t.SetLocalRotation(from.transform().localRotation());
    t.SetLocalScale(from.transform().localScale());
    if (const auto* r = from.GetComponent<engine::MeshRenderer>()) {
        auto& copy = o.AddComponent<engine::MeshRenderer>();
        copy.mesh = r->mesh;
        copy.distantMesh = r->distantMesh;
        copy.distantBeyond = r->distantBeyond;
        copy.SetSharedMaterials(r->drawnMaterials());
    }
    for (const engine::Transform* c : from.transform().children())
        if (HasRenderer(c->gameObject())) CopyLook(world, c->gameObject(), t);
    return o;
}

GameObject& AddMenuLighting(engine::World& world, GameObject& root) {
    GameObject& o = Child(world, root, "MenuLighting");
    // From above, over the viewer's left shoulder.
    o.transform().SetRotation(engine::LookRotation({0.45f, -0.75f, 0.5f}));
    auto& light = o.AddComponent<engine::Light>();
    light.color = {1, 0.97f, 0.92f, 1};
    light.intensity = 0.8f;
    auto& settings = o.AddComponent<engine::RenderSettings>();
    settings.ambientLight = {0.5f, 0.52f, 0.58f, 1};
    settings.fog = false;
    settings.overrideSky = true;
    settings.skyColor = kCarSky;
    return o;
}

// The road of a track model and the disc it stands on. A run that draws nothing gets the model's renderer
// without the road's mesh, which only a renderer reads.
void BuildTrackModel(GameObject& model, const TrackEntry& track) {
    static const engine::MeshPtr disc = engine::meshes::Share(engine::meshes::Cylinder(1, 1, 48));
    const visuals::MiniatureLook look;
    model.AddComponent<engine::MeshRenderer>(
        track.drawing == Drawing::Meshes
            ? engine::meshes::Share(visuals::BuildTrackMiniature(*track.data, track.look, look))
            : nullptr,
        engine::MakeMaterial("TrackModel", {1, 1, 1, 1}));
    const float radius = visuals::MiniatureDiscRadius(look);
    GameObject& base = Child(model.world(), model, "Ground", {0, -0.1f, 0});
    base.transform().SetLocalScale({radius, 0.2f, radius});
    base.AddComponent<engine::MeshRenderer>(disc,
                                            engine::MakeMaterial("TrackModelGround", track.look.ground));
}

// Builds the model of a track whose level is not read yet when the model first comes into view, reading the
// level then, or, while its file is on its way, as soon as it has come; a refused level leaves the model
// empty.
class TrackModelOnShow : public engine::ComponentOf<TrackModelOnShow> {
  public:
    const TrackEntry* track = nullptr;

    void Awake() override { TryBuild(); }
    void Update() override { TryBuild(); }

  private:
    void TryBuild() {
        if (built_ || !track || (track->levelRead && !track->data)) return;
        if (!ReadLevel(*track)) return;
        BuildTrackModel(gameObject(), *track);
        built_ = true;
    }
    bool built_ = false;
};

GameObject& AddTrackModel(engine::World& world, GameObject& stage, const TrackEntry& track) {
    GameObject& model = Child(world, stage, ("TrackModel_" + track.id).c_str());
    if (track.levelRead) {
        BuildTrackModel(model, track);
    } else {
        model.SetActive(false);
        model.AddComponent<TrackModelOnShow>().track = &track;
    }
    return model;
}

}  // namespace

MenuPreview BuildMenuPreview(engine::World& world, const Content& content) {
    MenuPreview out;
    GameObject& root = world.CreateObject("MenuPreview");
    root.transform().SetPosition(kMenuStageOrigin);
    out.root = root.ref();
    GameObject& lighting = AddMenuLighting(world, root);

    // The car stand: a low disc that the shown car turns on.
    GameObject& previewer = Child(world, root, "CarPreviewerRoot");
    out.carPreviewerRoot = previewer.ref();
    static const engine::MeshPtr standMesh = engine::meshes::Share(engine::meshes::Cylinder(1, 1, 40));
    GameObject& stand = Child(world, previewer, "Stand", {0, -0.05f, 0});
    stand.AddComponent<engine::MeshRenderer>(standMesh, engine::MakeMaterial("Stand", kStand));
    GameObject& place = Child(world, previewer, "CarPlace");
    // How far the cars reach round their place and above it, from their drawn meshes, so the stand and the
    // camera's shot fit them whatever their size.
    float carReach = kStandRadius - 0.2f, carHeight = 2;
    place.AddComponent<visuals::Turntable>().degreesPerSecond = 18;
    out.carPlace = place.ref();
    for (const engine::Ref<GameObject>& carTemplate : content.carTemplates) {
        const GameObject* t = carTemplate.get();
        if (!t) {
            out.carModels.emplace_back();
            continue;
        }
        GameObject& model = CopyLook(world, *t, place.transform());
        model.SetName(t->name() + " Preview");
        // Seen from the front three-quarters at first; the stand turns it from there.
        model.transform().SetLocalEulerAngles({0, 215, 0});
        const float lift = out.carModels.empty() ? 0 : kHiddenCarHeight;
        model.transform().SetPosition(place.transform().position() + lift * engine::kUp);
        const Vec3 base = model.transform().position();
        std::vector<engine::MeshRenderer*> drawn;
        model.GetComponentsInChildren(drawn);
        for (const engine::MeshRenderer* r : drawn) {
            if (!r->mesh) continue;
            const engine::Bounds b = r->mesh->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 local((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                                 (corner & 4) ? b.max.z : b.min.z);
                const Vec3 d = r->transform().TransformPoint(local) - base;
                carReach = std::max(carReach, std::sqrt(d.x * d.x + d.z * d.z));
                carHeight = std::max(carHeight, d.y);
            }
        }
        out.carModels.push_back(model.ref());
    }

    stand.transform().SetLocalScale({carReach + 0.2f, 0.1f, carReach + 0.2f});

    // The track models, one shown at a time; the stage turns them slowly too.
    GameObject& stage = Child(world, root, "TrackStage", kTrackStageOffset);
    // Off until the menu camera shows it (the track choice): the menus switch the stored track's model on
    // behind the car preview, and a model whose level is not read yet waits until it is in view.
    stage.SetActive(false);
    stage.AddComponent<visuals::Turntable>().degreesPerSecond = 10;
    std::vector<Rgba> skies;
    bool shown = false;
    for (const TrackEntry& track : content.tracks) {
        // The track's own sky, dimmed toward the menus' so that the light captions stay readable on it.
        skies.push_back(Mix(track.look.sky, kCarSky, 0.35f));
        // No model for a missing track, nor for one whose level was read and refused; a level not read yet
        // gets its model when it is first in view.
        const bool refused = track.id.empty() || (track.levelRead && !track.data);
        if (refused) {
            out.trackModels.emplace_back();
            continue;
        }
        GameObject& model = AddTrackModel(world, stage, track);
        if (track.levelRead) {
            model.SetActive(!shown);
            shown = true;
        }
        out.trackModels.push_back(model.ref());
    }

    root.AddConfigured<Racing::Camera::MenuCamera>([&](Racing::Camera::MenuCamera& c) {
        c.carPreviewerRoot = previewer.ref();
        c.carPlace = place.ref();
        c.trackStage = stage.ref();
        c.menuLighting = lighting.ref();
        c.trackModels = out.trackModels;
        c.trackSkies = std::move(skies);
        c.carSky = kCarSky;
        // The car and its stand; the tallest car's roll bar stays under the cylinder's top.
        c.carShot = {.radius = carReach, .bottom = -0.1f, .top = carHeight + 0.1f, .yaw = 0, .pitch = 14};
        c.trackShot = {
            .radius = visuals::MiniatureDiscRadius({}), .bottom = -0.2f, .top = 1, .yaw = 0, .pitch = 48};
    });
    return out;
}

}  // namespace content
