// The game scene's audio players as the content builds them: the built-in clips, the player's own music
// folder with its odd files, the per-process clip cache, and a game without its data.
#include "content/audio_content.h"

#include <gtest/gtest.h>

#include "platform/headless/silent_audio.h"
#include "racing/audio/game_sound_controller.h"
#include "racing/audio/music_manager.h"
#include "racing/audio/sound_manager.h"
#include "support/audio_files.h"
#include "support/world_fixture.h"

namespace {

using Racing::MusicManager;
using Racing::SoundManager;
using Racing::SoundType;
using Racing::Utils::GameSoundController;
using testing_support::WriteBytes;
using testing_support::WriteTone;

// Runs content::AddAudio on a fresh world and inspects the music, sound and named-sound players it
// leaves behind as global instances. Each test has a temporary player folder with a music
// subfolder, which it fills before the call because that is when the files are read. A silent
// backend records what would have been played, so playback can be checked without a sound device.
// The built-in race clips come first in the music list and the player's own follow, which is why
// the tests can rely on list positions.
class AudioContentTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::filesystem::create_directories(player_ / "music");
    }
    std::vector<std::pair<std::string, float>> RaceClips() const {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& clip : MusicManager::instance->clips)
            out.emplace_back(clip->name, clip->length);
        return out;
    }

    platform::headless::SilentAudio audio_;
    engine::audio::ScopedBackend route_{audio_};
    testing_support::TempFolder player_;
};

TEST_F(AudioContentTest, BuildsThePlayersWithTheBuiltInClipsAndThePlayersOwnMusic) {
    const auto music = player_ / "music";
    // The tones are sized in samples at 22050 per second, so this one lasts 2 s. It is written
    // before "a side", so the order expected below cannot come from the order of creation.
    WriteTone(music / "b side.WAV", 22050 * 2);  // any case of the extension
    WriteTone(music / "a side.wav", 33075);      // 1.5 s; file-name order puts it first
    WriteTone(music / "jingle.wav", 2205);       // 0.1 s: too short to race to
    WriteBytes(music / "broken.mp3", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3'});
    WriteBytes(music / "cover.jpg", {0xff, 0xd8, 0xff});      // not music: ignored without a word
    std::filesystem::create_directories(music / "more.ogg");  // a folder, even with a music name
    // Long enough to be accepted as race music, so its absence from the expected list shows that
    // subfolders are not searched.
    WriteTone(music / "more.ogg" / "deep.wav", 22050 * 3);

    content::AddAudio(world(), RACING_DATA_DIR, player_.path());

    ASSERT_TRUE(MusicManager::instance);
    const std::vector<std::pair<std::string, float>> expected = {{"race_overdrive", 72},
                                                                 {"race_boulevard", 96},
                                                                 {"race_midnight", 128},
                                                                 {"a side", 1.5f},
                                                                 {"b side", 2}};
    // Compares names, lengths and order at once, so an extra, missing or misplaced clip fails
    // here.
    EXPECT_EQ(RaceClips(), expected);
    EXPECT_EQ(MusicManager::instance->menuMusic->name, "menu_theme");
    EXPECT_EQ(&MusicManager::instance->source->gameObject(), &MusicManager::instance->gameObject());
    // Files with a music extension that cannot be used are each reported by name, while the
    // picture and the folder must leave no trace in the log.
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "broken.mp3"));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "jingle.wav': too short for race music"));
    EXPECT_FALSE(engine::log::Contains("cover.jpg"));
    EXPECT_FALSE(engine::log::Contains("more.ogg"));

    ASSERT_TRUE(SoundManager::instance);
    const SoundManager& sounds = *SoundManager::instance;
    ASSERT_EQ(sounds.soundInfos.size(), 4u);
    const std::pair<SoundType, const char*> kinds[] = {{SoundType::Impact, "impact"},
                                                       {SoundType::Bonus1, "bonus1"},
                                                       {SoundType::Bonus2, "bonus2"},
                                                       {SoundType::ButtonClick, "button_click"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sounds.soundInfos[i].soundType, kinds[i].first);
        EXPECT_EQ(sounds.soundInfos[i].clip->name, kinds[i].second);
        EXPECT_GT(sounds.soundInfos[i].clip->length, 0);
    }
    ASSERT_TRUE(sounds.source);

    ASSERT_TRUE(GameSoundController::instance);
    const GameSoundController& named = *GameSoundController::instance;
    ASSERT_TRUE(named.oneShotSource);
    ASSERT_EQ(named.loopedSources.size(), 2u);
    for (const auto& s : named.loopedSources)
        EXPECT_TRUE(s->loop);
    EXPECT_FALSE(named.oneShotSource->loop);
    // The four effects in the order of soundInfos, then the win and lose stings, which is why
    // index 3 is the button click in both lists.
    ASSERT_EQ(named.sounds.size(), 6u);
    EXPECT_EQ(named.sounds[3].name, "button_click");
    // Compares the clip pointers, not the contents: both players must hold the same loaded object.
    EXPECT_EQ(named.sounds[3].sound, sounds.soundInfos[3].clip) << "one clip, shared";
    EXPECT_EQ(named.sounds[4].name, GameSoundController::kWinSting);
    EXPECT_EQ(named.sounds[5].name, GameSoundController::kLoseSting);
    EXPECT_EQ(MusicManager::instance->source->bus, engine::audio::Bus::Music);
    EXPECT_EQ(named.oneShotSource->bus, engine::audio::Bus::Effects);
}

TEST_F(AudioContentTest, ThePickedPieceSetsTheRaceLengthAndPlays) {
    content::AddAudio(world(), RACING_DATA_DIR, player_.path());
    MusicManager& music = *MusicManager::instance;
    music.PlayRandomClip();
    ASSERT_TRUE(music.currentClip);
    // The player's folder is empty here, so the pick is one of the three built-in pieces. The
    // choice is random, so any of their lengths will do.
    EXPECT_TRUE(music.GetClipLenght() == 72 || music.GetClipLenght() == 96 || music.GetClipLenght() == 128);
    ASSERT_EQ(audio_.played().size(), 1u);
    EXPECT_EQ(audio_.played()[0].clip, music.currentClip->name);
    SoundManager::instance->Play(SoundType::Impact);
    // Plays are appended to the record, so the latest is at the back, behind the music.
    EXPECT_EQ(audio_.played().back().clip, "impact");
}

TEST_F(AudioContentTest, ClipsAreReadOncePerProcessUntilAFileChanges) {
    const auto song = WriteTone(player_ / "music" / "song.flac.wav", 22050 * 2);
    content::AddAudio(world(), RACING_DATA_DIR, player_.path());
    const std::vector<engine::ClipPtr> first = MusicManager::instance->clips;

    // Destroys the old world before the next is constructed; assigning the new one directly would
    // have both alive for a moment.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    content::AddAudio(world(), RACING_DATA_DIR, player_.path());
    // Vector equality compares the pointers here, so clips with equal contents in new objects
    // would fail.
    EXPECT_EQ(MusicManager::instance->clips, first) << "the same clip objects, not a second reading";

    // Same path, but 5 s instead of 2 s, so the file's size changes along with its contents.
    WriteTone(song, 22050 * 5);
    world_.reset();
    world_ = std::make_unique<engine::World>();
    content::AddAudio(world(), RACING_DATA_DIR, player_.path());
    ASSERT_EQ(MusicManager::instance->clips.size(), 4u);
    // A built-in file that did not change keeps its cached clip: one changed file does not empty
    // the whole cache. The player's song comes after the three built-ins, at index 3.
    EXPECT_EQ(MusicManager::instance->clips[0], first[0]);
    EXPECT_FLOAT_EQ(MusicManager::instance->clips[3]->length, 5) << "the changed file was read again";
}

TEST_F(AudioContentTest, AGameWithoutItsAudioDataStillBuildsItsPlayers) {
    testing_support::TempFolder emptyData;
    // The data folder exists but is empty, and the player folder was never created, so both kinds
    // of absence are met in one call.
    content::AddAudio(world(), emptyData.path(), emptyData / "no player folder");
    ASSERT_TRUE(MusicManager::instance);
    EXPECT_TRUE(MusicManager::instance->clips.empty());
    EXPECT_EQ(MusicManager::instance->menuMusic, nullptr);
    EXPECT_TRUE(SoundManager::instance->soundInfos.empty());
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "race_overdrive.wav"));
    // With no clips loaded, the calls that would start music or an effect must return quietly. No
    // clip becomes current, so the race length reads 0 and the backend records nothing.
    MusicManager::instance->PlayRandomClip();
    MusicManager::instance->RefreshMenuMusic(true);
    SoundManager::instance->Play(SoundType::Bonus1);
    EXPECT_EQ(MusicManager::instance->GetClipLenght(), 0);
    EXPECT_TRUE(audio_.played().empty());
}

}  // namespace
