// libFuzzer target for the player's own music folder: the input describes the folder's entries (files with
// their bytes, folders, links, pipes), and the game's audio content reads it as it builds the music player.
// Never a crash, a hang (a pipe must not be opened) or a piece the race cannot be timed by.
//
// Input: records of [kind][extension][name length][name][content length, 2 bytes][content].
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/audio_content.h"
#include "engine/audio/audio_backend.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "racing/audio/music_manager.h"

#include "scratch_folder.h"

namespace {
namespace fs = std::filesystem;

// A new backend for every input also starts the content's clip cache afresh.
class TimingOnlyAudio : public engine::audio::AudioBackend {
  public:
    const char* Name() const override { return "fuzz"; }
    engine::ClipPtr LoadClip(const fs::path& path) override {
        return engine::audio::LoadTimedClip(path, serial());
    }
    bool Start(engine::audio::VoiceId, const engine::audio::PlayRequest&) override { return true; }
    void Stop(engine::audio::VoiceId) override {}
    void SetPaused(engine::audio::VoiceId, bool) override {}
    void SetVolume(engine::audio::VoiceId, float) override {}
    bool IsActive(engine::audio::VoiceId) const override { return true; }
};

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string Bytes(size_t n) {
        n = std::min(n, size_ - pos_);
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    engine::log::SetEcho(false);
    const fuzz_support::ScratchFolder root("music-fuzz");
    const fs::path player = root.path() / "player";
    const fs::path music = player / "music";
    std::error_code ec;
    fs::create_directories(music, ec);

    static const char* const kExtensions[] = {".wav", ".ogg", ".mp3", ".flac", ".WAV", ".Ogg", "", ".txt"};
    Input in(data, size);
    for (int entry = 0; entry < 16 && !in.Empty(); ++entry) {
        const uint8_t kind = in.Byte();
        const char* ext = kExtensions[in.Byte() % std::size(kExtensions)];
        std::string name = in.Bytes(in.Byte() % 32);
        for (char& c : name)
            if (c == '/' || c == '\0') c = '_';
        if (name.empty() || name == "." || name == "..") name = "piece";
        const size_t length = in.Byte() | static_cast<size_t>(in.Byte()) << 8;
        const std::string content = in.Bytes(length);
        const fs::path path = music / (name + ext);
        // A name given twice keeps its first entry: writing into a pipe made before would wait for ever.
        if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) continue;
        switch (kind % 4) {
            case 0:
                WriteFile(path, content);
                break;
            case 1:  // a folder with a music name, holding a piece that must not be read
                fs::create_directories(path, ec);
                WriteFile(path / "inside.wav", content);
                break;
            case 2:  // a link, to one of the other entries or to nowhere
                fs::create_symlink(content.substr(0, 64), path, ec);
                break;
            default:
                ::mkfifo(path.c_str(), 0600);
                break;
        }
    }

    TimingOnlyAudio audio;
    engine::audio::ScopedBackend route(audio);
    {
        engine::World world;
        content::AddAudio(world, root.path() / "no game data", player);
        const Racing::MusicManager* manager = Racing::MusicManager::instance.get();
        if (!manager) __builtin_trap();
        for (const engine::ClipPtr& clip : manager->clips)
            if (!clip || !(clip->length >= 1.0f) || !std::isfinite(clip->length)) __builtin_trap();
    }
    engine::log::Clear();
    return 0;
}
