#pragma once
// Every value the game keeps in the settings store, by key. The per-item keys are the base key followed
// directly by the item's index in decimal ("IsCarBoth3", "IsMapBoth12").
#include <string>

namespace Racing::UI::StoredProgress {

inline constexpr const char* kCurrentCarIndex = "CurrentCarIndex";      // int, default 0
inline constexpr const char* kCurrentLevelIndex = "CurrentLevelIndex";  // int, default 0
inline constexpr const char* kGameComplete = "GameComplete";  // int 0 or 1: a race ended since the menu
inline constexpr const char* kIsCarBoth = "IsCarBoth";        // + car index: int, 1 when unlocked
inline constexpr const char* kIsMapBoth = "IsMapBoth";        // + track index: int, 1 when unlocked
inline constexpr const char* kBestResult = "BestResult";      // float seconds, default 0
// A setting rather than progress: 1 turns the ads off (as `--ads off` does); 0 or absent shows them.
inline constexpr const char* kAdsOff = "AdsOff";
// int: races the player has started in all (the ads' frequency cap holds interstitials back for the first).
inline constexpr const char* kRacesStarted = "RacesStarted";
// Earning an unlock by playing: + track index, int races won on that track; + car index, int races
// finished (won or lost) with that car. An unlock earned so is stored under IsCarBoth / IsMapBoth as an
// ad's reward is.
inline constexpr const char* kTrackWins = "TrackWins";
inline constexpr const char* kCarFinishes = "CarFinishes";
// A best per track, beside the one BestResult of all tracks: + track index. The best is the longest race
// time on that track (as BestResult's is), float seconds; with the car that drove it (int) and the day,
// int YYYYMMDD. The run itself is kept as a record file in the data folder (content/race_records.h).
inline constexpr const char* kTrackBestTime = "TrackBestTime";
inline constexpr const char* kTrackBestCar = "TrackBestCar";
inline constexpr const char* kTrackBestDate = "TrackBestDate";
// The browser keeps those record files (best_<track>.json) beside the settings, not in them: one page
// storage item each, named this prefix and the file's name ("racing.records/best_1.json").
inline constexpr const char* kKeptRunsItemPrefix = "racing.records/";

// The player's settings (the settings panel). Absent keys read as the default given.
inline constexpr const char* kShowFps = "ShowFPS";              // int 0 or 1, default 0: the frame rate shows
inline constexpr const char* kLaneHintSeen = "LaneHintSeen";    // int 0 or 1: the first-race hint was seen
inline constexpr const char* kMusicVolume = "MusicVolume";      // float 0..1, default 1: the music bus
inline constexpr const char* kEffectsVolume = "EffectsVolume";  // float 0..1, default 1: the effects bus
inline constexpr const char* kMuted = "Muted";                  // int 0 or 1, default 0: both buses silent
// int: absent follows the system (the browser's prefers-reduced-motion, off on the desktop); 0 off, 1 on.
// Turns down the shakes, pops and count-ups that the race display adds, never the camera's or tweens' steps.
inline constexpr const char* kReducedMotion = "ReducedMotion";
inline constexpr const char* kTextSize = "TextSize";    // int percent: 100 (default), 130 or 160
inline constexpr const char* kVibration = "Vibration";  // int 0 or 1, default 1: rumble on hits and pick-ups
// int 0 or 1, default 1: the ghost of the track's best run drives beside the player, with the gap to it.
inline constexpr const char* kGhost = "Ghost";

inline std::string CarUnlockedKey(int car) {
    return kIsCarBoth + std::to_string(car);
}
inline std::string TrackUnlockedKey(int track) {
    return kIsMapBoth + std::to_string(track);
}
inline std::string TrackWinsKey(int track) {
    return kTrackWins + std::to_string(track);
}
inline std::string CarFinishesKey(int car) {
    return kCarFinishes + std::to_string(car);
}
inline std::string TrackBestTimeKey(int track) {
    return kTrackBestTime + std::to_string(track);
}
inline std::string TrackBestCarKey(int track) {
    return kTrackBestCar + std::to_string(track);
}
inline std::string TrackBestDateKey(int track) {
    return kTrackBestDate + std::to_string(track);
}

}  // namespace Racing::UI::StoredProgress
