#pragma once
// The race's progress on the race display: a bar that fills as the race's music plays, since the race is
// won when the music ends. Empty and still when no music times the race.
#include "engine/scene/world.h"
#include "engine/ui/controls.h"

namespace Racing {
class Game;
}

namespace Racing::UI {

class RaceProgress : public engine::ComponentOf<RaceProgress> {
  public:
    engine::Ref<engine::ui::Image> fill;  // stretched over the bar; its right anchor follows the share

    void Update() override;
    // The share of the race's music played, 0..1; 0 without a race timed by music.
    static float Share(const Game& game);

  private:
    engine::Ref<Game> game_;
};

}  // namespace Racing::UI
