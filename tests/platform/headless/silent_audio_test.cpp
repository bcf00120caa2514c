// The silent backend's clips: exact lengths from real files, a warning for a damaged one, an info line for
// a format it cannot time.
#include "platform/headless/silent_audio.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "support/audio_files.h"

namespace {

TEST(SilentAudio, LoadsFilesWithTheirExactLengthsAndSkipsWhatItCannotTime) {
    engine::log::Clear();
    testing_support::TempFolder dir;
    platform::headless::SilentAudio audio;

    const auto clip = audio.LoadClip(testing_support::WriteTone(dir / "Lap Music.wav", 22050 * 3 + 11025));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Lap Music");
    EXPECT_FLOAT_EQ(clip->length, 3.5f);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->backend, audio.serial());

    const auto damaged = testing_support::WriteBytes(dir / "broken.ogg", {'O', 'g', 'g', 'S', 0, 2, 0});
    EXPECT_EQ(audio.LoadClip(damaged), nullptr);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "cannot read '" + damaged.string() + "'"));

    // A FLAC stream that does not say how long it is: no decoder here to count its samples.
    std::vector<uint8_t> flac = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    flac.resize(8 + 34, 0);
    flac[8 + 10] = 0x0a;
    flac[8 + 11] = 0xc4;
    flac[8 + 12] = 0x42;
    flac[8 + 13] = 0xf0;
    EXPECT_EQ(audio.LoadClip(testing_support::WriteBytes(dir / "live.flac", flac)), nullptr);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Info, "live.flac': its length cannot be read here"));
    EXPECT_FALSE(engine::log::Contains(engine::LogLevel::Warning, "live.flac"));
}

}  // namespace
