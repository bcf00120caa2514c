#include "content/audio_content.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "racing/audio/game_sound_controller.h"
#include "racing/audio/music_manager.h"
#include "racing/audio/sound_manager.h"

namespace content {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kTag = "audio";
constexpr float kShortestRace = 1.0f;  // seconds: a shorter piece would end the race before it is seen

// Which file, as it was when read.
struct ClipKey {
    std::string path;
    uintmax_t size;
    fs::file_time_type::rep time;
    friend bool operator<(const ClipKey& a, const ClipKey& b) {
        return std::tie(a.path, a.size, a.time) < std::tie(b.path, b.size, b.time);
    }
};

// Clips loaded once per process: worlds come and go (tests make many), the files do not change. Used from
// the main thread only, like all scene building.
engine::ClipPtr CachedClip(const fs::path& path) {
    static std::map<ClipKey, engine::ClipPtr> cache;
    static uint64_t cacheBackend = 0;
    // Clips hold their backend's data: another backend (a test's) starts the cache afresh.
    if (engine::audio::Backend().serial() != cacheBackend) {
        cache.clear();
        cacheBackend = engine::audio::Backend().serial();
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    const auto time = ec ? fs::file_time_type{} : fs::last_write_time(path, ec);
    const ClipKey key{path.lexically_normal().string(), ec ? 0 : size, time.time_since_epoch().count()};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    engine::ClipPtr clip = engine::audio::LoadClip(path);
    if (clip) cache.emplace(key, clip);  // failures are not kept: each scene build warns about them again
    return clip;
}

engine::ClipPtr BuiltIn(const fs::path& gameDataDir, const std::string& stem) {
    return CachedClip(gameDataDir / "audio" / (stem + ".wav"));
}

bool IsMusicFile(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ogg" || ext == ".mp3" || ext == ".flac" || ext == ".wav";
}

// A piece the race can be timed by: read, and at least kShortestRace long. Anything else is skipped with a
// warning (the backend has said why a file cannot be read).
engine::ClipPtr RaceClip(const fs::path& file) {
    engine::ClipPtr clip = CachedClip(file);
    if (!clip) return nullptr;
    if (clip->length < kShortestRace) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f s", static_cast<double>(clip->length));
        engine::log::Warning(kTag,
                             "skipped '" + file.string() + "': too short for race music (" + seconds + ")");
        return nullptr;
    }
    return clip;
}

// The player's own race music, in file-name order so that a seed picks the same piece on every machine.
std::vector<engine::ClipPtr> PlayerMusic(const fs::path& playerDataDir) {
    if (playerDataDir.empty()) return {};  // a run without a player's folder (a headless race) has none
    const fs::path folder = playerDataDir / "music";
    std::error_code ec;
    if (!fs::exists(folder, ec)) return {};
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsMusicFile(it->path())) continue;  // not music by its name (a cover picture): no word
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(it->path());
        else  // a folder, a pipe, a device or a broken link under a music name: never opened
            engine::log::Warning(kTag, "skipped '" + it->path().string() + "': not a regular file");
    }
    if (ec)
        engine::log::Warning(kTag, "cannot list the music folder '" + folder.string() + "': " + ec.message());
    std::sort(files.begin(), files.end());
    std::vector<engine::ClipPtr> clips;
    for (const fs::path& file : files)
        if (engine::ClipPtr clip = RaceClip(file)) clips.push_back(std::move(clip));
    return clips;
}

// The contact sounds, under their file stems.
constexpr std::pair<Racing::SoundType, const char*> kEffects[] = {
    {Racing::SoundType::Impact, "impact"},
    {Racing::SoundType::Bonus1, "bonus1"},
    {Racing::SoundType::Bonus2, "bonus2"},
    {Racing::SoundType::ButtonClick, "button_click"},
};

}  // namespace

std::vector<fs::path> RaceSoundFiles(const fs::path& gameDataDir) {
    std::vector<fs::path> files;
    auto add = [&](const char* stem) {
        files.push_back(gameDataDir / "audio" / (std::string(stem) + ".wav"));
    };
    for (const char* stem : kRaceMusic)
        add(stem);
    for (const auto& effect : kEffects)
        add(effect.second);
    add(Racing::Utils::GameSoundController::kWinSting);
    add(Racing::Utils::GameSoundController::kLoseSting);
    return files;
}

void AddAudio(engine::World& world, const fs::path& gameDataDir, const fs::path& playerDataDir) {
    const auto& effects = kEffects;

    engine::ClipPtr effectClips[std::size(effects)];
    for (size_t i = 0; i < std::size(effects); ++i)
        effectClips[i] = BuiltIn(gameDataDir, effects[i].second);

    engine::GameObject& soundObject = world.CreateObject("SoundManager");
    auto& sounds = soundObject.AddComponent<Racing::SoundManager>();
    sounds.source = &soundObject.AddComponent<engine::AudioSource>();
    for (size_t i = 0; i < std::size(effects); ++i)
        if (effectClips[i]) sounds.soundInfos.push_back({effects[i].first, effectClips[i]});

    engine::GameObject& musicObject = world.CreateObject("MusicManager");
    auto& music = musicObject.AddComponent<Racing::MusicManager>();
    music.source = &musicObject.AddComponent<engine::AudioSource>();
    music.source->bus = engine::audio::Bus::Music;
    for (const char* stem : kRaceMusic)
        if (engine::ClipPtr clip = RaceClip(gameDataDir / "audio" / (std::string(stem) + ".wav")))
            music.clips.push_back(clip);
    for (engine::ClipPtr& clip : PlayerMusic(playerDataDir))
        music.clips.push_back(std::move(clip));
    if (music.clips.empty())
        engine::log::Error(kTag, "no usable race music in " + (gameDataDir / "audio").string() + " or " +
                                     (playerDataDir / "music").string() +
                                     "; a race is as long as its music, so no race can start");
    music.menuMusic = BuiltIn(gameDataDir, kMenuMusic);

    engine::GameObject& namedObject = world.CreateObject("GameSoundController");
    auto& named = namedObject.AddComponent<Racing::Utils::GameSoundController>();
    named.oneShotSource = &namedObject.AddComponent<engine::AudioSource>();
    for (int i = 0; i < 2; ++i) {
        auto& looped = namedObject.AddComponent<engine::AudioSource>();
        looped.loop = true;
        named.loopedSources.push_back(&looped);
    }
    // The named sounds are the contact sounds under their file names, for controls and effects to play.
    for (size_t i = 0; i < std::size(effects); ++i)
        if (effectClips[i]) named.sounds.push_back({effects[i].second, effectClips[i]});
    for (const char* sting :
         {Racing::Utils::GameSoundController::kWinSting, Racing::Utils::GameSoundController::kLoseSting})
        if (engine::ClipPtr clip = BuiltIn(gameDataDir, sting)) named.sounds.push_back({sting, clip});
}

}  // namespace content
