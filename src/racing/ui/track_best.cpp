/*
 * Keeps the longest race time per track in the settings store and shows it on a label.
 * OfferTrackBest compares a finished race with the stored best and records the outcome in
 * lastOffer, which TrackBestLine polls in Update to learn that a race has ended and whether it set
 * a best.
 */
#include "racing/ui/track_best.h"

#include <ctime>

#include "engine/settings/settings_store.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {
namespace keys = StoredProgress;

namespace {

TrackBestOffer lastOffer;

int TodayNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // Puts the year, month and day into one decimal number: 9 March 2031 becomes 20310309.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace

TrackBest ReadTrackBest(int track) {
    engine::SettingsStore& store = engine::settings::Current();
    TrackBest best;
    best.time = store.GetFloat(keys::TrackBestTimeKey(track), 0);
    // Written so that NaN fails as well; a time outside the range reads as no best at all, without
    // car or date.
    if (!(best.time > 0 && best.time < 1e6f)) return {};
    best.car = store.GetInt(keys::TrackBestCarKey(track), -1);
    best.date = store.GetInt(keys::TrackBestDateKey(track), 0);
    return best;
}

bool OfferTrackBest(int track, int car, float time) {
    // Counts refused offers too, so that a result line for the same track is rebuilt and drops an
    // earlier "New best!".
    ++lastOffer.serial;
    lastOffer.track = track;
    // Must be worked out before the write below, which changes the best it compares with. A tie is
    // not new: against a kept 96, a 96 is refused and a 96.5 is stored. The upper limit matches
    // ReadTrackBest, which would read a larger time as none.
    lastOffer.isNew = track >= 0 && time > ReadTrackBest(track).time && time < 1e6f;
    if (lastOffer.isNew) {
        engine::SettingsStore& store = engine::settings::Current();
        const engine::SettingsStore::Batch together(store);
        store.SetFloat(keys::TrackBestTimeKey(track), time);
        store.SetInt(keys::TrackBestCarKey(track), car);
        store.SetInt(keys::TrackBestDateKey(track), TodayNumber());
    }
    return lastOffer.isNew;
}

const TrackBestOffer& LastTrackBestOffer() {
    return lastOffer;
}

std::string TrackBestText(const std::string& trackName, float time) {
    if (!(time > 0)) return "";
    return "Best on " + trackName + ": " + GameUI::TimeToStringMMSS(time);
}

void TrackBestLine::Update() {
    engine::ui::Label* text = label.get();
    const GameUI* ui = GameUI::instance.get();
    if (!text || !ui) return;
    const int track = shows == Shows::Choice ? ui->currentTrackIndex : lastOffer.track;
    // The store is read again only when the track shown changes or a race has ended since.
    if (track == shownTrack_ && lastOffer.serial == shownSerial_) return;
    shownTrack_ = track;
    shownSerial_ = lastOffer.serial;
    // Before the first offer a result line has track -1 and ends here with an empty label.
    if (track < 0 || static_cast<size_t>(track) >= ui->trackInfos.size()) {
        text->text.clear();
        return;
    }
    text->text = TrackBestText(ui->trackInfos[static_cast<size_t>(track)].name, ReadTrackBest(track).time);
    if (shows == Shows::Result && lastOffer.isNew) text->text += "   New best!";
}

void TrackBestLine::RemapReferences(engine::CloneMap& map) {
    map.Remap(label);
}

}  // namespace Racing::UI
