#pragma once
// A backend that keeps a record of its own for every voice it has started, by id, and looks the voice up
// once for every call: a voice it did not start, or has stopped, is ignored (and not active), as
// AudioBackend asks, so the device's side is only ever reached for a voice of its own. The record's nodes are
// made up front and reused, so a run that starts and stops sounds asks nothing of the heap for them.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine::audio {

template <class Voice>
class VoiceTableBackend : public AudioBackend {
  public:
    bool Start(VoiceId id, const PlayRequest& request) final {
        if (!id || !request.clip) return false;
        Voice voice{};
        if (!Sound(id, request, voice)) return false;
        if (auto it = voices_.find(id); it != voices_.end()) {
            it->second = std::move(voice);
        } else if (!spare_.empty()) {
            auto node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = id;
            node.mapped() = std::move(voice);
            voices_.insert(std::move(node));
        } else {
            voices_.emplace(id, std::move(voice));
        }
        return true;
    }
    void Stop(VoiceId id) final {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        Silence(id, it->second);
        spare_.push_back(voices_.extract(it));
    }
    void SetPaused(VoiceId id, bool paused) final {
        if (auto it = voices_.find(id); it != voices_.end()) Pause(id, it->second, paused);
    }
    void SetVolume(VoiceId id, float volume) final {
        if (auto it = voices_.find(id); it != voices_.end()) Turn(id, it->second, volume);
    }
    bool IsActive(VoiceId id) const final {
        const auto it = voices_.find(id);
        return it != voices_.end() && Sounding(id, it->second);
    }

  protected:
    // More voices than a race holds at once (the music, the car's engine and a few contact sounds).
    static constexpr size_t kSpareVoices = 64;

    VoiceTableBackend() {
        spare_.reserve(kSpareVoices);
        for (size_t i = 0; i < kSpareVoices; ++i) {
            voices_.emplace(VoiceId{}, Voice{});
            spare_.push_back(voices_.extract(voices_.begin()));
        }
    }

    // The voices started and not stopped, by id, so in the order they were started.
    const std::map<VoiceId, Voice>& voices() const { return voices_; }

  private:
    // The device's side, for a voice of its own. Sound starts it and fills in `voice`, or says false (no
    // voice is kept); Silence stops it, before its record goes; Sounding says whether the device still
    // plays (or holds, paused) a voice it has not been told to stop.
    virtual bool Sound(VoiceId id, const PlayRequest& request, Voice& voice) = 0;
    virtual void Silence(VoiceId /*id*/, const Voice& /*voice*/) {}
    virtual void Pause(VoiceId id, Voice& voice, bool paused) = 0;
    virtual void Turn(VoiceId id, Voice& voice, float volume) = 0;
    virtual bool Sounding(VoiceId /*id*/, const Voice& /*voice*/) const { return true; }

    std::map<VoiceId, Voice> voices_;
    std::vector<typename std::map<VoiceId, Voice>::node_type> spare_;
};

}  // namespace engine::audio
