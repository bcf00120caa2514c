#include "platform/headless/silent_audio.h"

#include "engine/log/log.h"

namespace platform::headless {

namespace {
constexpr size_t kMaxRecord = 10000;
// More voices than a race ever holds at once (the music, the car's engine and a few contact sounds).
constexpr size_t kSpareVoices = 64;
}  // namespace

SilentAudio::SilentAudio() {
    // The voices' nodes are made here, so that a race that holds more voices at once than ever before still
    // asks nothing of the heap.
    spare_.reserve(kSpareVoices);
    played_.reserve(kMaxRecord);
    for (size_t i = 0; i < kSpareVoices; ++i) {
        live_.emplace(engine::audio::VoiceId{}, PlayedSound{});
        spare_.push_back(live_.extract(live_.begin()));
    }
}

engine::ClipPtr SilentAudio::LoadClip(const std::filesystem::path& path) {
    return engine::audio::LoadTimedClip(path, serial());
}

bool SilentAudio::Start(engine::audio::VoiceId voice, const engine::audio::PlayRequest& request) {
    if (!voice || !request.clip) return false;
    PlayedSound sound{request.clip->name, request.source, request.oneShot,
                      request.loop,       request.volume, false};
    // The record and the voices reuse their memory, so a contact sound allocates nothing mid-race.
    if (played_.size() >= kMaxRecord) played_.erase(played_.begin(), played_.begin() + kMaxRecord / 2);
    played_.push_back(sound);
    if (auto it = live_.find(voice); it != live_.end()) {
        it->second = std::move(sound);
    } else if (!spare_.empty()) {
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = voice;
        node.mapped() = std::move(sound);
        live_.insert(std::move(node));
    } else {
        live_.emplace(voice, std::move(sound));
    }
    return true;
}

void SilentAudio::Stop(engine::audio::VoiceId voice) {
    if (auto it = live_.find(voice); it != live_.end()) spare_.push_back(live_.extract(it));
}

void SilentAudio::SetPaused(engine::audio::VoiceId voice, bool paused) {
    if (auto it = live_.find(voice); it != live_.end()) it->second.paused = paused;
}

void SilentAudio::SetVolume(engine::audio::VoiceId voice, float volume) {
    if (auto it = live_.find(voice); it != live_.end()) it->second.volume = volume;
}

bool SilentAudio::IsActive(engine::audio::VoiceId voice) const {
    return live_.count(voice) != 0;
}

std::vector<PlayedSound> SilentAudio::LiveVoices() const {
    std::vector<PlayedSound> out;
    out.reserve(live_.size());
    for (const auto& [id, sound] : live_)
        out.push_back(sound);
    return out;
}

SilentAudio* InstallSilentAudio() {
    if (auto* silent = dynamic_cast<SilentAudio*>(engine::audio::InstalledBackend())) return silent;
    if (engine::audio::InstalledBackend()) {
        engine::log::Warning("audio", std::string("the ") + engine::audio::InstalledBackend()->Name() +
                                          " backend is installed; the silent one is not used");
        return nullptr;
    }
    auto backend = std::make_unique<SilentAudio>();
    SilentAudio* raw = backend.get();
    engine::audio::SetBackend(std::move(backend));
    return raw;
}

}  // namespace platform::headless
