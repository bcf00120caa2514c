#pragma once
// Reading a sound file's length from its headers, without decoding it.
//
// Used where no decoder is at hand (the silent backend) and where a decoder's figure would be rounded (WAV
// through a resampling mixer). Formats: WAV (PCM, float, or compressed with a sample count), Ogg Vorbis,
// Ogg Opus, FLAC and MP3 (Xing/Info/VBRI header, else a walk over the frame headers). The format is found
// from the bytes, not the file name. Damaged or hostile input gives Unreadable with a reason; nothing is
// trusted that would make the reader loop or allocate without bound.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine::audio {

struct ClipFileInfo {
    std::string format;   // "wav", "ogg", "flac" or "mp3"
    int frequency = 0;    // sample frames per second, > 0
    int channels = 0;     // > 0
    uint64_t frames = 0;  // sample frames of sound in the file
    double Length() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0; }
};

enum class ProbeStatus {
    Ok,
    Unreadable,   // missing, not a sound file, or damaged
    Unsupported,  // a sound file whose length cannot be had from its headers (e.g. FLAC with no count)
};

struct ClipProbe {
    ProbeStatus status = ProbeStatus::Unreadable;
    ClipFileInfo info;
    std::string why;  // for Unreadable and Unsupported: a short reason, lower case, no trailing stop
};

ClipProbe ProbeClipFile(const std::filesystem::path& path);
// The same over bytes in memory (a whole file).
ClipProbe ProbeClipBytes(std::span<const uint8_t> bytes);

}  // namespace engine::audio
