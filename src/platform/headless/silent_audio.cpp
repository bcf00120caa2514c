/*
 * Keeps the table of silent voices and a bounded record of every voice started, and puts itself in
 * place as the process's audio backend when none is installed yet.
 */
#include "platform/headless/silent_audio.h"

#include "engine/log/log.h"

namespace platform::headless {

namespace {
// A full record drops its oldest half at once, so the costly shift comes once per 5000 voices: the
// 10001st leaves 5001 entries.
constexpr size_t kMaxRecord = 10000;
}  // namespace

SilentAudio::SilentAudio() {
    played_.reserve(kMaxRecord);
}

engine::ClipPtr SilentAudio::LoadClip(const std::filesystem::path& path) {
    return engine::audio::LoadTimedClip(path, serial());
}

bool SilentAudio::Sound(engine::audio::VoiceId, const engine::audio::PlayRequest& request,
                        PlayedSound& sound) {
    // Fills the live voice's entry; the record gets a copy, so later pauses and volume changes
    // don't reach it.
    sound = {request.clip->name, request.source, request.oneShot, request.loop, request.volume, false};
    // The record reuses its memory, as the voices do theirs, so a contact sound allocates nothing mid-race.
    if (played_.size() >= kMaxRecord) played_.erase(played_.begin(), played_.begin() + kMaxRecord / 2);
    played_.push_back(sound);
    return true;
}

std::vector<PlayedSound> SilentAudio::LiveVoices() const {
    std::vector<PlayedSound> out;
    out.reserve(voices().size());
    for (const auto& [id, sound] : voices())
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
    // The raw pointer is taken first, since the move hands ownership over and empties `backend`.
    auto backend = std::make_unique<SilentAudio>();
    SilentAudio* raw = backend.get();
    engine::audio::SetBackend(std::move(backend));
    return raw;
}

}  // namespace platform::headless
