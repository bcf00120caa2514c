#pragma once
// Real sound files on disk for the audio tests: a private temporary folder and tones written as WAV.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the scope.
class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("racing-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
                 (info ? info->name() : "x"));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// `frames` frames of a 440 Hz tone at half scale, the same in every channel.
inline std::vector<int16_t> Tone(size_t frames, int channels = 1, int frequency = 22050) {
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(
                16000 * std::sin(6.283185307 * 440.0 * static_cast<double>(i) / frequency));
    return out;
}

inline std::filesystem::path WriteTone(const std::filesystem::path& path, size_t frames, int channels = 1,
                                       int frequency = 22050) {
    EXPECT_TRUE(engine::audio::WriteWavFile(path, Tone(frames, channels, frequency), frequency, channels));
    return path;
}

inline std::filesystem::path WriteBytes(const std::filesystem::path& path,
                                        const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace testing_support
