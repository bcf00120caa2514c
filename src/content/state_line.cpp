/*
 * Builds a short status line: the interface's screen, or "Loading" while there is no interface,
 * then the car's lane once a game is found.
 */
#include "content/state_line.h"

#include "racing/ui/game_ui.h"

namespace content {

std::string StateLine::operator()() {
    const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
    if (!game_) game_ = world_->FindObjectOfType<Racing::Game>();
    std::string line = std::string("screen=") + (ui ? ui->ScreenName() : "Loading");
    if (const Racing::Game* game = game_.get()) line += " lane=" + std::to_string(game->currLaneIndex);
    return line;
}

}  // namespace content
