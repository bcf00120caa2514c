#pragma once
// The hint of a player's first race: until the car first changes lanes, a line over the road says how.
// Once a lane change has been seen the hint is stored as seen ("LaneHintSeen" = 1) and never shows again.
#include "engine/scene/world.h"
#include "racing/race/game.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

class FirstRaceHint : public engine::ComponentOf<FirstRaceHint> {
  public:
    static constexpr const char* kSeenKey = StoredProgress::kLaneHintSeen;

    engine::Ref<engine::GameObject> hint;  // what shows the hint; shown and hidden here
    engine::Ref<Game> game;                // whose lane changes end it

    void Update() override;
    void RemapReferences(engine::CloneMap& map) override {
        map.Remap(hint);
        map.Remap(game);
    }
};

}  // namespace Racing::UI
