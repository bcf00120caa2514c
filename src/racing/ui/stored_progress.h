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

inline std::string CarUnlockedKey(int car) {
    return kIsCarBoth + std::to_string(car);
}
inline std::string TrackUnlockedKey(int track) {
    return kIsMapBoth + std::to_string(track);
}

}  // namespace Racing::UI::StoredProgress
