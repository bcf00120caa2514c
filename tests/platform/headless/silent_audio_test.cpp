// The silent backend's clips: exact lengths from real files, a warning for a damaged one, an info line for
// a format it cannot time; and its voices, kept by id, where an id it did not start, or has stopped, is
// ignored.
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

TEST(SilentAudio, KeepsItsOwnVoicesByIdAndIgnoresEveryOtherId) {
    testing_support::TempFolder dir;
    platform::headless::SilentAudio audio;
    const auto clip = audio.LoadClip(testing_support::WriteTone(dir / "blip.wav", 2205));
    ASSERT_TRUE(clip);
    const auto play = [&](float volume, bool oneShot) {
        engine::audio::PlayRequest r;
        r.clip = clip;
        r.volume = volume;
        r.oneShot = oneShot;
        return r;
    };
    EXPECT_FALSE(audio.Start(0, play(1, false))) << "0 is no voice";
    EXPECT_FALSE(audio.Start(8, {})) << "no clip";
    ASSERT_TRUE(audio.Start(5, play(0.5f, false)));
    ASSERT_TRUE(audio.Start(6, play(1, false)));

    // Ids it never started, and one it has stopped, reach no voice of its own.
    audio.Stop(7);
    audio.Stop(6);
    for (const engine::audio::VoiceId other : {7, 6, 0}) {
        audio.SetPaused(other, true);
        audio.SetVolume(other, 0.1f);
        audio.Stop(other);
        EXPECT_FALSE(audio.IsActive(other)) << other;
    }
    ASSERT_EQ(audio.LiveVoices().size(), 1u);
    EXPECT_TRUE(audio.IsActive(5));
    EXPECT_FLOAT_EQ(audio.LiveVoices()[0].volume, 0.5f);
    EXPECT_FALSE(audio.LiveVoices()[0].paused);

    // Its own voice takes every change; a new start under a live id starts it again.
    audio.SetPaused(5, true);
    audio.SetVolume(5, 0.25f);
    EXPECT_TRUE(audio.LiveVoices()[0].paused);
    EXPECT_FLOAT_EQ(audio.LiveVoices()[0].volume, 0.25f);
    ASSERT_TRUE(audio.Start(5, play(1, true)));
    ASSERT_EQ(audio.LiveVoices().size(), 1u);
    EXPECT_TRUE(audio.LiveVoices()[0].oneShot);
    EXPECT_FALSE(audio.LiveVoices()[0].paused);
    EXPECT_EQ(audio.played().size(), 3u) << "every start is recorded, refusals are not";
}

}  // namespace
