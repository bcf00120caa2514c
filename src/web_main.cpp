// The browser game's entry point: the browser's settings storage, sound and ads, the content, and the main
// loop on the page's animation frames. The data folder is the one packed with the page (/data).
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/ads/ad_setup.h"
#include "content/audio_content.h"
#include "content/boot.h"
#include "content/menus.h"
#include "content/race_records.h"
#include "content/run/menu_races.h"
#include "content/run/state_line.h"
#include "content/scenes.h"
#include "engine/ads/ad_service.h"
#include "engine/audio/audio_backend.h"
#include "engine/input/haptics.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings_store.h"
#include "platform/web/browser_kept_files.h"
#include "platform/web/browser_settings_storage.h"
#include "platform/web/late_data.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_page.h"
#include "racing/ui/player_settings.h"
#include "racing/ui/stored_index.h"
#include "racing/ui/stored_progress.h"

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::filesystem::path gameData = "/data";
    // The store's "file" names its place in the browser's storage.
    static std::unique_ptr<engine::SettingsStore> store =
        platform::web::OpenBrowserSettings("racing.settings");
    engine::settings::Use(store.get());
    platform::web::InstallWebAudio();
    // A hit is felt as a knock, a pick-up as a tap, while the player's Vibration setting is on.
    platform::web::SetRumble([](const std::string& clip) {
        if (engine::settings::Current().GetInt(Racing::UI::StoredProgress::kVibration, 1) != 1) return 0;
        if (clip == "impact") return 120;
        return clip == "bonus1" || clip == "bonus2" ? 30 : 0;
    });

    std::string adsError;
    const std::string adsChoice =
        store->GetInt(Racing::UI::StoredProgress::kAdsOff, 0) == 1 ? "off" : "house";
    static std::unique_ptr<engine::ads::AdService> ads =
        content::MakeAdService(adsChoice, gameData, &adsError);
    if (!adsError.empty()) engine::log::Warning("Ads", adsError + "; no ads this run");
    engine::ads::SetCurrentService(ads.get());

    // A page cannot close itself: the menu shows no Exit. Reduced motion follows the browser's
    // prefers-reduced-motion until the player chooses in the settings.
    content::SetExitShown(false);
    // A vibration is the phone's, where the browser offers one.
    engine::Haptics::SetPulse([](float, int milliseconds) {
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            milliseconds);
    });
    Racing::UI::PlayerSettings::SetSystemReducedMotion(
        EM_ASM_INT({
            return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
        }) == 1);

    // The levels and the race's sounds come after the first menu (late_data.h): Boot reads no level (no
    // track is named kTrackCount), each is read when first needed, and a race start waits for its files.
    // The stored track's level comes first, then the race's sounds, then the other levels.
    platform::web::UseLateData(gameData);
    static engine::World world;  // the world and the content live as long as the page
    static std::unique_ptr<content::Content> gameContent =
        content::Boot(world, gameData, "/home/web_user", content::kTrackCount);
    // Read as the menus read it: a stored index outside the list is the first track.
    const int storedTrack = Racing::UI::StoredProgress::ReadIndex(
        Racing::UI::StoredProgress::kCurrentLevelIndex, gameContent->tracks.size());
    std::vector<std::filesystem::path> first;
    for (const content::TrackEntry& t : gameContent->tracks)
        if (&t - gameContent->tracks.data() == storedTrack) first.emplace_back(t.levelPath);
    for (const std::filesystem::path& sound : content::RaceSoundFiles(gameData))
        first.push_back(sound);
    for (const content::TrackEntry& t : gameContent->tracks)
        first.emplace_back(t.levelPath);
    platform::web::FetchFirst(first);
    // The best run on each track is kept in the page's storage, as the desktop keeps it in the data folder,
    // and drives as the track's ghost after a reload too.
    content::KeepRunsIn(*gameContent,
                        platform::web::BrowserKeptFiles(Racing::UI::StoredProgress::kKeptRunsItemPrefix));
    static content::MenuRaces races(world, *gameContent, platform::web::kStepsPerSecond);
    engine::SceneManager::LoadSceneAsync(content::kLoadingSceneIndex, engine::LoadSceneMode::Single);
    return platform::web::RunPage(world, content::StateLine(world), [] { races.AfterFrame(); });
}
