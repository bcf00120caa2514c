#pragma once
// The hint of a player's first race: until the car first changes lanes, a line under the car says how, in
// the words of the device the player last pressed with (a tap, a click, the keys or the gamepad). Once a
// lane change has been seen the hint is stored as seen ("LaneHintSeen" = 1) and never shows again.
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/race/game.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

class FirstRaceHint : public engine::ComponentOf<FirstRaceHint> {
  public:
    static constexpr const char* kSeenKey = StoredProgress::kLaneHintSeen;

    engine::Ref<engine::GameObject> hint;  // what shows the hint; shown and hidden here
    engine::Ref<engine::ui::Label> text;   // its words, set for the device in use
    engine::Ref<Game> game;                // whose lane changes end it

    // The hint's words for `device`.
    static const char* Text(engine::Input::Device device);

    void Update() override;
    void RemapReferences(engine::CloneMap& map) override {
        map.Remap(hint);
        map.Remap(text);
        map.Remap(game);
    }

  private:
    bool seenRead_ = false;  // seen_ holds the stored value for the race on screen
    bool seen_ = false;
};

}  // namespace Racing::UI
