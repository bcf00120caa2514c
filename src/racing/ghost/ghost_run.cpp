/*
 * Records the current race as a path and, when a best run is available, drives a pale copy of that
 * run's car beside it. LateUpdate notices a new race by its start frame, samples the car, then
 * either ends the race or poses the ghost and refreshes the gap label. Recording goes on even when
 * no ghost is shown. The ghost car, the best run and the cursor into its path belong to one race
 * and are dropped together.
 */
#include "racing/ghost/ghost_run.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/settings_store.h"
#include "racing/ui/stored_progress.h"

namespace Racing {

namespace {

constexpr float pale = 0.35f;  // the share of white mixed into the ghost's colours

// Copies only scale, mesh look and active children, recursively, so the ghost gets none of the
// model's other components. The root's position and rotation are left to the caller.
void CopyLook(engine::World& world, engine::GameObject& from, engine::GameObject& to, float alpha) {
    to.transform().SetLocalScale(from.transform().localScale());
    if (engine::MeshRenderer* r = from.GetComponent<engine::MeshRenderer>(); r && r->enabled() && r->mesh) {
        engine::MeshRenderer::MaterialList materials;
        for (const engine::MaterialPtr& m : r->drawnMaterials()) {
            // Each material is duplicated first, since recolouring a shared one would change the
            // real car as well.
            auto copy = std::make_shared<engine::Material>(*m);
            copy->name = m->name + " (Ghost)";
            // Paler than the car and see-through (below 1: drawn blended), so it never reads as a rival.
            engine::Rgba c = copy->color();
            // A channel of 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48. The cap of 0.99 keeps the result
            // blended even if alpha is 1.
            c = {c.r + (1 - c.r) * pale, c.g + (1 - c.g) * pale, c.b + (1 - c.b) * pale,
                 std::clamp(c.a * alpha, 0.0f, 0.99f)};
            copy->SetColor(c);
            materials.push_back(std::move(copy));
        }
        auto& look = to.AddComponent<engine::MeshRenderer>();
        look.mesh = r->mesh;
        look.distantMesh = r->distantMesh;
        look.distantBeyond = r->distantBeyond;
        look.SetSharedMaterials(std::move(materials));
    }
    for (int i = 0; i < from.transform().childCount(); ++i) {
        engine::GameObject& child = from.transform().GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        engine::GameObject& copy = world.CreateObject(child.name());
        copy.transform().SetParent(&to.transform(), false);
        copy.transform().SetLocalPosition(child.transform().localPosition());
        copy.transform().SetLocalRotation(child.transform().localRotation());
        CopyLook(world, child, copy, alpha);
    }
}

}  // namespace

engine::GameObject& MakeGhostCar(engine::World& world, engine::GameObject& model, float alpha) {
    engine::GameObject& ghost = world.CreateObject("Ghost");
    CopyLook(world, model, ghost, alpha);
    return ghost;
}

void GhostRun::RemapReferences(engine::CloneMap& map) {
    map.Remap(game);
    map.Remap(gapLabel);
}

void GhostRun::LateUpdate() {
    const Game* g = game.get();
    if (!g) return;
    // Comparing start frames also catches a restart in which isStarted was never seen false in
    // between.
    if (g->isStarted && g->raceStartFrame != raceStart_) StartRace(*g);
    if (!racing_) return;
    // Comes before the check for the end, so that the finishing frame is still recorded.
    Sample(*g);
    if (!g->isStarted) {
        EndRace();
        return;
    }
    Drive(*g);
}

void GhostRun::StartRace(const Game& g) {
    // Clears what an interrupted race left behind, including its ghost car.
    EndRace();
    raceStart_ = g.raceStartFrame;
    racing_ = true;
    // Room for the whole race, so that sampling allocates nothing while it runs.
    const float length = g.stats().musicClipLength > 0 ? g.stats().musicClipLength : 120.0f;
    path_.clear();
    path_.reserve(static_cast<size_t>(length / sampleInterval) + 64);
    nextSample_ = 0;
    nextGap_ = 0;
    // A missing setting counts as on. The returns below skip only the ghost; racing_ is already
    // true, so this run is still sampled.
    const bool wanted = engine::settings::Current().GetInt(UI::StoredProgress::kGhost, 1) == 1;
    std::optional<RaceRecord> best = wanted && bestRun ? bestRun(g.raceTrack) : std::nullopt;
    if (!best || best->path.empty()) return;
    // The car number comes from the stored record, so it is checked before it indexes the prefabs.
    if (best->car < 0 || static_cast<size_t>(best->car) >= g.carViewPrefabs.size() ||
        !g.carViewPrefabs[static_cast<size_t>(best->car)]) {
        engine::log::Warning("Ghost", "the best run's car " + std::to_string(best->car) +
                                          " is not installed; no ghost this race");
        return;
    }
    best_ = std::move(*best);
    // The cursor keeps a pointer to best_.path, so it is made after the move, and that path must
    // not change while the cursor is in use.
    cursor_ = GhostCursor(&best_.path);
    ghostCar_ =
        MakeGhostCar(gameObject().world(), *g.carViewPrefabs[static_cast<size_t>(best_.car)], alpha).ref();
    engine::log::Info("Ghost", "racing the best run on track " + std::to_string(best_.track) +
                                   (best_.date.empty() ? "" : " of " + best_.date));
}

// Also runs when no race is on, as StartRace calls it first. path_ is kept, so the recorded run
// stays available until the next start clears it.
void GhostRun::EndRace() {
    racing_ = false;
    if (engine::GameObject* car = ghostCar_.get()) gameObject().world().Destroy(car);
    ghostCar_.reset();
    best_.path.clear();
    cursor_ = GhostCursor();
    gap_.reset();
    if (engine::ui::Label* label = gapLabel.get(); label && label->gameObject().activeSelf())
        label->gameObject().SetActive(false);
}

void GhostRun::Sample(const Game& g) {
    // The last frame of a race is always kept, so that the path ends where the run did.
    if (g.gameTime < nextSample_ && g.isStarted) return;
    // Counted from now rather than from the missed time, so a slow frame is not followed by a
    // burst of samples.
    nextSample_ = g.gameTime + sampleInterval;
    GhostSample s;
    s.time = g.gameTime;
    s.distance = g.raceDistance;
    if (const CarView* car = g.carView.get()) {
        s.position = car->transform().position();
        s.rotation = car->transform().rotation();
    }
    // Times must strictly rise for the cursor's lookups, so a final frame with the same time as
    // the last sample is dropped.
    if (!path_.empty() && !(s.time > path_.back().time)) return;
    path_.push_back(s);
}

void GhostRun::Drive(const Game& g) {
    engine::GameObject* car = ghostCar_.get();
    if (!car) return;
    engine::Vec3 position;
    engine::Quat rotation;
    // False once the race outlasts the best run, which hides the ghost below.
    const bool driving = cursor_.PoseAt(g.gameTime, position, rotation);
    if (driving) car->transform().SetPositionAndRotation(position, rotation);
    if (car->activeSelf() != driving) car->SetActive(driving);
    if (g.gameTime < nextGap_) return;
    nextGap_ = g.gameTime + gapInterval;
    const std::optional<float> ghostTime = cursor_.TimeAt(g.raceDistance);
    // At 12.5 seconds, where the ghost needed 11.7, the gap is +0.8: the player is behind. Beyond
    // the distance the best run covered there is no gap, and the label is hidden.
    gap_ = ghostTime ? std::optional<float>(g.gameTime - *ghostTime) : std::nullopt;
    engine::ui::Label* label = gapLabel.get();
    if (!label) return;
    if (gap_) label->text = FormatGap(*gap_);
    if (label->gameObject().activeSelf() != gap_.has_value()) label->gameObject().SetActive(gap_.has_value());
}

}  // namespace Racing
