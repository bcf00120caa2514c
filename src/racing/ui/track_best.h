#pragma once
// The best result on each track, beside the one best of all tracks (StoredProgress::kBestResult, which
// the leaderboard keeps as before): the longest race time on that track, the car that drove it and the
// day, under the TrackBest* keys. Shown in the track choice and on the result panel.
#include <cstdint>
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"

namespace Racing::UI {

struct TrackBest {
    float time = 0;  // seconds; 0 when the track has no best yet
    int car = -1;
    int date = 0;  // YYYYMMDD, local time
};

TrackBest ReadTrackBest(int track);

// A race on `track` has ended after `time` seconds with `car`: stores it as the track's best when it is
// longer than the one kept. Returns whether it was; the result panel's line reads it (LastTrackBestOffer).
bool OfferTrackBest(int track, int car, float time);

struct TrackBestOffer {
    long serial = 0;  // counts the offers made in this program
    int track = -1;
    bool isNew = false;
};
const TrackBestOffer& LastTrackBestOffer();

// "Best on Coast Road: 01:36", or "" for a track with no best yet.
std::string TrackBestText(const std::string& trackName, float time);

// Keeps a label showing a track's best: in the track choice, the track shown (GameUI::currentTrackIndex);
// on a result panel, the track just raced, with "New best!" when the race set it.
class TrackBestLine : public engine::ComponentOf<TrackBestLine> {
  public:
    enum class Shows { Choice, Result };
    Shows shows = Shows::Choice;
    engine::Ref<engine::ui::Label> label;

    void Update() override;
    void RemapReferences(engine::CloneMap& map) override;

  private:
    int shownTrack_ = -2;
    long shownSerial_ = -1;
};

}  // namespace Racing::UI
