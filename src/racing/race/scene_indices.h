#pragma once
// The game's scenes by build index: the content registers them, the race loads and unloads them.
namespace Racing::SceneIndex {

inline constexpr int kLoading = 0;     // the scene the program opens on; it loads kGame in its place
inline constexpr int kGame = 1;        // the menus, the race controller and the car
inline constexpr int kFirstTrack = 2;  // track t's surroundings are scene kFirstTrack + t
inline constexpr int kTrackCount = 3;

constexpr int Track(int track) {
    return kFirstTrack + track;
}

}  // namespace Racing::SceneIndex
