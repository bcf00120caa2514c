#pragma once
// Unlocks a player earns by playing, beside the rewarded ad: a locked track by winning a race on the track
// before it, a locked car by finishing races (won or lost) with the car before it. An earned unlock is
// stored under the same key as an ad's reward (IsCarBoth / IsMapBoth), so it means the same.
//
// PlayRecord counts what the rules read: every race start (RacesStarted, which the ads' cap reads too) and
// every race's end, on the car and track it was raced with; and stores an unlock the moment it is earned.
#include <optional>
#include <string>

#include "engine/scene/world.h"
#include "racing/ui/screen.h"

namespace Racing::UI {

class GameUI;

inline constexpr int kTrackWinsToEarn = 1;
inline constexpr int kCarFinishesToEarn = 3;

// How far the player has come toward earning a locked item, and what it asks of them.
struct EarnProgress {
    int have = 0;  // clamped to `need`
    int need = 1;
    std::string task;  // "Win on Coast Road", "Finish races with the Coupe"
    bool done() const { return have >= need; }
};
EarnProgress CarEarnProgress(const GameUI& ui, int car);
EarnProgress TrackEarnProgress(const GameUI& ui, int track);

// Stores every unlock whose rule is met and not yet stored; returns how many it stored.
int StoreEarnedUnlocks(const GameUI& ui);

class PlayRecord : public engine::ComponentOf<PlayRecord> {
  public:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void OnRaceStarted();
    void OnRaceEnded(bool won);

    std::optional<Screen> screen_;  // none before the first frame
};

}  // namespace Racing::UI
