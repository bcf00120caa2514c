#pragma once
// Writing 16-bit PCM WAV data: the format of the game's own sounds and music, made at build time.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

// A complete RIFF/WAVE file of interleaved signed 16-bit samples (samples.size() must be a multiple of
// `channels`; a partial last frame is dropped). frequency in frames per second, channels 1..8.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int frequency, int channels);

// Writes EncodeWav's bytes to `path`, replacing it. False with the reason in `why` when it cannot.
bool WriteWavFile(const std::filesystem::path& path, std::span<const int16_t> samples, int frequency,
                  int channels, std::string* why = nullptr);

}  // namespace engine::audio
