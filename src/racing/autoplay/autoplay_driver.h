#pragma once
// A driver that plays the race by itself: it looks at the road objects ahead on the three lanes, picks
// the lane that avoids obstacles and collects pick-ups, and taps the screen as a player would.
//
// It reads, never writes, the race controller (currLaneIndex, currCheckpointGlobal, isTurning, isStarted)
// and the spawner's placed objects. Its taps go through the player's own path: a press and a release fed
// to engine::Input, which the next frame's TouchController turns into OnTouch. A tap on the right half of
// the screen moves to the next lower lane index, one on the left half to the next higher.
//
// Like a player it needs time to react: from the frame it decides to change lanes to the frame it taps
// lie reactionMin..reactionMax seconds of frame time, drawn from its own generator, seeded from each race's
// own seed as that race starts (so a race replays the same from its record, and the driver draws nothing
// from the shared source that the road's draws come from). It taps once per lane; a move across two lanes is
// two taps, the second after the first slide.
//
// It sees an object only from the first frame it is readable on the race view, by the readability tool's
// measure (racing/camera/readability.h, on the screen's shape), and remembers it from then on, as a player
// would; without a race camera it sees every placed object. Nothing is allocated per frame.
#include <cstdint>

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "racing/race/game.h"
#include "racing/road_objects/road_objects_manager.h"

namespace Racing {

class AutoplayDriver : public engine::ComponentOf<AutoplayDriver> {
  public:
    // Settings.
    engine::Ref<Game> game;
    engine::Ref<RoadObjectsManager> roadObjects;
    float reactionMin = 0.25f, reactionMax = 0.4f;  // seconds from deciding to tapping
    int lookAhead = 60;  // raw checkpoints ahead that it pays attention to (all that the spawner places)
    // An obstacle this near in the lane in between rules out a move across two lanes.
    int passMargin = 8;  // raw checkpoints: about a reaction and a slide (0.5 s) at the car's speed

    // What it can see of one lane: the distance, in raw checkpoints ahead of the car, of the nearest
    // obstacle and of the nearest pick-up still showing (kNone when there is none within lookAhead).
    struct LaneView {
        int obstacle;
        int pickup;
        float pickupValue;
    };
    static constexpr int kNone = 1 << 20;

    // The lane (0..2) it wants to be in, for what lies ahead now; the current lane when nothing is seen.
    int PlanLane() const;
    // The view of `lane` (0..2) now.
    LaneView Look(int lane) const;

    int taps() const { return taps_; }
    bool reacting() const { return reacting_; }

    void Update() override;
    void RemapReferences(engine::CloneMap& map) override;

  private:
    void Tap(int direction);                // -1: toward lane 0, +1: toward lane 2
    void LookAll(LaneView views[3]) const;  // Look of each lane, in one walk
    // Notes the objects that have become readable this frame and forgets those taken off the road.
    void UpdateSeen();
    bool Seen(const engine::GameObject* object, const Checkpoint* point) const;

    struct Sighting {
        const engine::GameObject* object;
        const Checkpoint* point;  // where it stood when seen
    };
    static constexpr int kMaxSeen = 64;  // more than the spawner ever has on the road
    Sighting seen_[kMaxSeen] = {};
    int seenCount_ = 0;

    engine::Rng rng_;
    long seededFor_ = -1;  // the start frame of the race the generator was seeded for
    bool reacting_ = false;
    int reactDirection_ = 0;
    float reactionLeft_ = 0;  // seconds
    int tapLane_ = -1;        // the lane the car was in when it last tapped; -1 when none is pending
    float tapWait_ = 0;       // seconds it waits for a tap to take effect
    int taps_ = 0;
};

}  // namespace Racing
