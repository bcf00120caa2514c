/*
 * Moves the right anchor of the bar's fill to the share of the music played, looking for the Game
 * again in each Update until one is found.
 */
#include "racing/ui/race_progress.h"

#include <cmath>

#include "racing/race/game.h"

namespace Racing::UI {

float RaceProgress::Share(const Game& game) {
    const float length = game.stats().musicClipLength;
    if (!(length > 0) || !std::isfinite(length)) return 0;
    // gameCompleteTime counts as time left: with 30 of 120 seconds left the share is 0.75.
    const float share = 1 - game.gameCompleteTime / length;
    return share > 0 ? (share < 1 ? share : 1) : 0;
}

void RaceProgress::Update() {
    engine::ui::Image* bar = fill.get();
    if (!bar) return;
    if (!game_) game_ = gameObject().world().FindObjectOfType<Game>();
    const Game* game = game_.get();
    bar->anchorMax.x = game ? Share(*game) : 0;
}

}  // namespace Racing::UI
