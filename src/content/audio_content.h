#pragma once
// The game scene's audio: the contact-sound player, the music player and the named-sound player, with the
// game's own clips and the player's own race music.
#include <filesystem>
#include <vector>

#include "engine/scene/world.h"

namespace content {

// Stems of the built-in clips in <gameDataDir>/audio/ (written by the build's music_synth).
inline constexpr const char* kRaceMusic[] = {"race_overdrive", "race_boulevard", "race_midnight"};
inline constexpr const char* kMenuMusic = "menu_theme";

// Creates, in the active scene, the objects "SoundManager", "MusicManager" and "GameSoundController" with
// their sources and clips. The race music is the built-in pieces followed by every file directly in
// <playerDataDir>/music whose extension is .ogg, .mp3, .flac or .wav (any case), in file-name order, each
// timed from the file. A piece that cannot be read, or that is under a second long, is skipped with a
// warning, the built-in ones as much as the player's. With no race music at all, an error says that no race
// can start (the race refuses to start without music to time it); the menus still work.
//
// Clips are loaded once per process (per audio backend) and shared by every later world; a player's file
// that changes size or time is read again.
void AddAudio(engine::World& world, const std::filesystem::path& gameDataDir,
              const std::filesystem::path& playerDataDir);

// The built-in sounds a race plays (its music, the contact sounds, the stings), as AddAudio asks for them.
std::vector<std::filesystem::path> RaceSoundFiles(const std::filesystem::path& gameDataDir);

}  // namespace content
