#pragma once
// The leaderboard of a result panel: the player's time ranked among made-up drivers, and the best result.
//
// Each Refresh makes the other drivers up anew: their names come from a generator seeded with the whole
// seconds of the game clock (two refreshes in the same second show the same names), their times and the
// player's place from the engine's shared random source. A won race puts the player first; a lost one
// second or third. The best result (the longest race time) is kept under StoredProgress::kBestResult.
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"

namespace Racing::UI {

class LeaderBoardUI : public engine::ComponentOf<LeaderBoardUI> {
  public:
    engine::Ref<engine::ui::RichLabel> bestResTest;     // the best-result line
    std::vector<engine::Ref<engine::ui::Label>> texts;  // the rows from rank 1 down; their number is n

    // `result`: the race's time in seconds (longer is better). Stores it if it beats the best, then
    // rewrites the best line and every row's text and colour. A row whose label is gone is skipped.
    void Refresh(float result, bool isWin);
    void RemapReferences(engine::CloneMap& map) override;
};

}  // namespace Racing::UI
