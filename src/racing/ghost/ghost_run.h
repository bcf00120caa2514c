#pragma once
// The ghost of the track's best run: a see-through copy of that run's car that drives its kept path beside
// the player, and the gap to it on the race display. It also samples the player's own path, which the run's
// record keeps (content/run/race_session.h), so that a new best brings its ghost.
//
// The ghost touches nothing: it is drawn only (no collider, no component but renderers, no sound, no draw
// from the random source), so a race goes the same with or without it. No ghost and no gap when the track
// has no kept run with a path, when the "Ghost" setting is off, or when the kept run is refused (the loader
// warns). Per frame it allocates nothing and its lookups walk forward (racing/ghost/ghost_path.h).
#include <functional>
#include <optional>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/race/game.h"
#include "racing/race/race_record.h"

namespace Racing {

class GhostRun : public engine::ComponentOf<GhostRun> {
  public:
    static inline engine::Ref<GhostRun> instance;  // set on creation

    engine::Ref<Game> game;
    engine::Ref<engine::ui::Label> gapLabel;  // on the race display; shown while there is a gap to show
    // The kept best run of a track, or nothing (the game's data folder is content's to know).
    std::function<std::optional<RaceRecord>(int track)> bestRun;

    // Designer values.
    float alpha = 0.4f;           // the ghost's opacity, 0..1, times its materials' own
    float sampleInterval = 0.1f;  // race seconds between two samples of the player's path
    float gapInterval = 0.25f;    // race seconds between two updates of the shown gap

    void Awake() override { instance = SelfRef(); }
    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override;

    // The player's path in the current (or last) race.
    const GhostPath& path() const { return path_; }
    // The ghost of this race, while it drives; nullptr without one.
    engine::GameObject* ghostCar() const { return ghostCar_.get(); }
    // The gap last shown, seconds (+ behind); nothing while none shows.
    std::optional<float> gap() const { return gap_; }

  private:
    void StartRace(const Game& g);
    void EndRace();
    void Sample(const Game& g);
    void Drive(const Game& g);

    long raceStart_ = -1;
    bool racing_ = false;
    GhostPath path_;
    float nextSample_ = 0, nextGap_ = 0;
    RaceRecord best_;
    GhostCursor cursor_;
    engine::Ref<engine::GameObject> ghostCar_;
    std::optional<float> gap_;
};

// A see-through copy of a car's look: the renderers of `model`'s active tree with copies of their materials
// at `alpha` times their opacity, and nothing else. Made in the active scene.
engine::GameObject& MakeGhostCar(engine::World& world, engine::GameObject& model, float alpha);

}  // namespace Racing
