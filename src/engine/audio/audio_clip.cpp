/*
 * Builds clips held in memory, from samples or from a bare length, and numbers every AudioClip
 * through its serial member's initializer.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>

namespace engine {

uint64_t AudioClip::NextSerial() {
    // The first serial is 1, and the atomic lets threads make clips at once.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                        std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency > 0 ? frequency : 0;
    clip->channels = channels > 0 ? channels : 0;
    // Skipping this when either is 0 avoids dividing by zero and leaves length 0.
    if (clip->frequency > 0 && clip->channels > 0) {
        const size_t frames = samples.size() / static_cast<size_t>(clip->channels);  // whole frames only
        clip->length = static_cast<float>(static_cast<double>(frames) / clip->frequency);
    }
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // NaN fails the comparison, so it gives 0 too.
    clip->length = length > 0 ? length : 0;
    return clip;
}

}  // namespace engine
