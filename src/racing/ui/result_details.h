#pragma once
// What a result panel says beside its leaderboard: why the race ended, the score and the pick-ups taken,
// and whether the race set a new best. The numbers count up from 0 over kCountUpSeconds of real time when
// the panel opens (at once with the reduced-motion setting).
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"

namespace Racing::UI {

struct RaceResult {
    const char* reason = "";  // "Out of lives", "Time's up", or the finish
    int scores = 0, coins = 0, hearts = 0, speedPickups = 0;
    bool newBest = false;
};

class ResultDetails : public engine::ComponentOf<ResultDetails> {
  public:
    static constexpr float kCountUpSeconds = 0.8f;
    // The texts a result can give as its reason.
    static constexpr const char* kOutOfLives = "Out of lives";
    static constexpr const char* kTimeUp = "Time's up";
    static constexpr const char* kFinished = "Finish reached: the music played out";

    engine::Ref<engine::ui::Label> reason, summary;
    engine::Ref<engine::GameObject> newBest;  // shown for a new best only

    // Shows `result`; the counting starts now.
    void Show(const RaceResult& result);
    void Update() override;
    void RemapReferences(engine::CloneMap& map) override;

    // The summary line with each number at `share` (0..1) of its value, rounded down.
    static std::string Summary(const RaceResult& result, float share);

  private:
    RaceResult shown_;
    float since_ = 0;
    bool counting_ = false;
};

}  // namespace Racing::UI
