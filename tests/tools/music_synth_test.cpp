// The synthesised music and sounds that the build writes: there, as long as promised, audible, unclipped,
// and the same bytes every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/clip_probe.h"
#include "support/audio_files.h"

namespace {

const std::filesystem::path kAudioDir = std::filesystem::path(RACING_DATA_DIR) / "audio";

// Gives an empty vector when the file's size can't be read, so callers comparing two results must
// first rule out empty ones.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    std::vector<uint8_t> bytes(size);
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Both bounds are inclusive, so equal ones demand an exact length.
struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
};

TEST(MusicSynth, TheBuildWritesEveryClipWithItsPromisedLength) {
    // The menu tune plays once, so it lasts minutes of the menus.
    const Expected files[] = {
        {"race_overdrive", 72, 72}, {"race_boulevard", 96, 96},  {"race_midnight", 128, 128},
        {"menu_theme", 180, 300},   {"impact", 0.2, 1.0},        {"bonus1", 0.1, 1.0},
        {"bonus2", 0.1, 1.0},       {"button_click", 0.02, 0.2}, {"win_sting", 0.5, 3.0},
        {"lose_sting", 0.5, 3.0},
    };
    // A set merges equal lengths, so its size shows whether the race clips all differ.
    std::set<double> raceLengths;
    for (const Expected& e : files) {
        SCOPED_TRACE(e.name);
        const auto path = kAudioDir / (std::string(e.name) + ".wav");
        const auto probe = engine::audio::ProbeClipFile(path);
        // Stops the whole test at the first unreadable clip, since the checks below need its data.
        ASSERT_EQ(probe.status, engine::audio::ProbeStatus::Ok) << probe.why;
        EXPECT_EQ(probe.info.frequency, 22050);
        EXPECT_EQ(probe.info.channels, 1);
        EXPECT_GE(probe.info.Length(), e.minSeconds);
        EXPECT_LE(probe.info.Length(), e.maxSeconds);
        if (std::string(e.name).starts_with("race_")) raceLengths.insert(probe.info.Length());

        // Audible and unclipped: a level well above silence, a peak short of full scale.
        const std::vector<uint8_t> bytes = ReadAll(path);
        double sum = 0;
        int peak = 0;
        // Samples are read from byte 44, past a plain WAV header, as little-endian 16-bit pairs; a
        // lone last byte is left out.
        for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
            // The cast restores the sign: bytes FF FF make 65535, which becomes -1.
            const int s = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
            // Squared as double, because two full-scale squares already pass the range of a 32-bit
            // int.
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        const double rms = std::sqrt(sum / static_cast<double>((bytes.size() - 44) / 2));
        EXPECT_GT(rms, 1000) << "too quiet to be heard over the race";
        EXPECT_LT(peak, 32000) << "clipped";
    }
    EXPECT_EQ(raceLengths.size(), 3u) << "three race clips of different lengths";
    for (double length : raceLengths) {
        EXPECT_GE(length, 60);
        EXPECT_LE(length, 150);
    }
}

TEST(MusicSynth, WritesTheSameBytesOnEveryRunAndRefusesUnknownNames) {
    testing_support::TempFolder dir;
    const std::string tool = std::string(RACING_BINARY_DIR) + "/music_synth";
    const std::vector<std::string> names = {"menu_theme", "impact", "bonus1", "bonus2", "button_click"};
    // The tool takes the output folder first, then the clips to write; the quotes keep a folder
    // name with spaces in one piece.
    std::string command = tool + " '" + dir.path().string() + "'";
    for (const std::string& n : names)
        command += " " + n;
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const auto again = ReadAll(dir / (n + ".wav"));
        // Without this, two missing files would compare as equal.
        ASSERT_FALSE(again.empty());
        EXPECT_TRUE(again == ReadAll(kAudioDir / (n + ".wav"))) << "differs from the build's copy";
    }
    // This clip is in the build's set but was not asked for above.
    EXPECT_FALSE(std::filesystem::exists(dir / "race_midnight.wav")) << "only the named clips are written";

    const int status =
        std::system((tool + " '" + dir.path().string() + "' no_such_sound 2> /dev/null").c_str());
    // The result of system is a wait status, not the exit code, so it is unpacked first. Asking
    // for exactly 1 also rejects a tool killed by a signal, or one the shell could not find, which
    // gives 127.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

}  // namespace
