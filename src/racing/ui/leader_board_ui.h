#pragma once
// The leaderboard of a result panel (being written).
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"

namespace Racing::UI {

class LeaderBoardUI : public engine::ComponentOf<LeaderBoardUI> {
  public:
    engine::Ref<engine::ui::RichLabel> bestResTest;
    std::vector<engine::Ref<engine::ui::Label>> texts;
    void Refresh(float /*result*/, bool /*isWin*/) {}
};

}  // namespace Racing::UI
