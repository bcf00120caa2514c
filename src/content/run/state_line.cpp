#include "content/run/state_line.h"

#include <cstdio>

#include "content/race_start_wait.h"
#include "engine/settings/settings_store.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

namespace content {

std::string StateLine::operator()() {
    const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
    if (!game_) game_ = world_->FindObjectOfType<Racing::Game>();
    std::string line = std::string("screen=") + (ui ? ui->ScreenName() : "Loading");
    if (const Racing::Game* game = game_.get()) line += " lane=" + std::to_string(game->currLaneIndex);
    if (ui) {
        // The car the garage shows (at the main menu, that of the last race start) and the best result the
        // store holds, in seconds as exactly as a float prints.
        char progress[64];
        std::snprintf(progress, sizeof progress, " car=%d best=%.9g", ui->currentCarIndex,
                      engine::settings::Current().GetFloat(Racing::UI::StoredProgress::kBestResult, 0));
        line += progress;
    }
    // A race start that waits for its files, with how far they have come in whole percent.
    if (const RaceStartWait* wait = RaceStartWait::instance.get(); wait && wait->Waiting())
        line += " waiting=" + std::to_string(static_cast<int>(*wait->Waiting() * 100));
    return line;
}

}  // namespace content
