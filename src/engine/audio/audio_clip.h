#pragma once
// A sound or a piece of music that sources play: a name, a length, and either the samples themselves (a clip
// made in memory) or a handle to data that the audio backend decoded when it loaded the file.
//
// Clips are immutable once made and shared by every component that names them (std::shared_ptr<const>).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;   // the file's stem ("race_1"), or the name given to a clip made in memory
    float length = 0;   // seconds, >= 0
    int frequency = 0;  // sample frames per second of the source data; 0 when the backend did not say
    int channels = 0;   // 1 mono, 2 stereo; 0 when the backend did not say

    // A clip made in memory: interleaved signed 16-bit samples (frames * channels values). Empty for a clip
    // loaded from a file, whose data the backend keeps.
    std::vector<int16_t> samples;
    std::filesystem::path path;  // the file it came from; empty for a clip made in memory

    // The backend that loaded the file (its AudioBackend::serial(), 0 for a clip made in memory) and that
    // backend's own key to the decoded data. Another backend treats the clip as data it does not hold.
    uint64_t backend = 0;
    uint64_t handle = 0;

    // Unique in the process, so backends can cache what they derive from a clip without relying on its
    // address.
    uint64_t serial = NextSerial();

    // A clip of `samples` (interleaved) at `frequency` frames per second; its length follows from them.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                        std::vector<int16_t> samples);
    // A clip with a length and no data, which plays as silence: placeholders and tests.
    static std::shared_ptr<const AudioClip> Silent(std::string name, float length);

    static uint64_t NextSerial();
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
