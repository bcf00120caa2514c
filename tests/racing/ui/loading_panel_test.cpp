// The loading scene: its dots while the game scene loads, and the game scene in its place once loaded.
#include "racing/ui/loading_panel.h"
#include "racing/race/scene_indices.h"
#include "support/world_fixture.h"

namespace {

// Builds a loading scene with one label and one panel, with or without a game scene to follow, and
// watches it frame by frame. Open registers the scenes with the shared SceneManager, starts the
// load and runs one frame, so a test calls it before reading the label. Without the game scene the
// panel stays in its loading state long enough for the dots to cycle; with it, the swap can be
// seen.
class LoadingPanelTest : public testing_support::WorldTest {
  protected:
    // The loading scene; the game scene too when `withGame` (else its load never finishes).
    void Open(bool withGame) {
        engine::SceneManager::RegisterScene(
            Racing::SceneIndex::kLoading, "Loading", [this](engine::World& w, engine::SceneHandle) {
                auto& label = w.CreateObject("Text").AddComponent<engine::ui::RichLabel>();
                label_ = &label;
                w.CreateObject("Loading").AddConfigured<Racing::LoadingPanel>(
                    [&](Racing::LoadingPanel& p) { p.loadingText = &label; });
            });
        if (withGame)
            engine::SceneManager::RegisterScene(
                Racing::SceneIndex::kGame, "Game",
                [](engine::World& w, engine::SceneHandle) { w.CreateObject("Menus"); });
        engine::SceneManager::LoadSceneAsync(Racing::SceneIndex::kLoading);
        Frames(1);
    }
    // The reference tests false once the label is destroyed with its scene, so this reads "(gone)"
    // instead of touching a dead object.
    std::string Shown() { return label_ ? label_->text : "(gone)"; }
    engine::Ref<engine::ui::RichLabel> label_;
};

TEST_F(LoadingPanelTest, TheDotsStepEveryEighthFrameAtTwentyFiveFramesASecond) {
    engine::log::SetEchoLevel(engine::LogLevel::Error);
    Open(false);
    EXPECT_EQ(Shown(), "loading") << "the first frame already reads loading";
    const char* expected[] = {"loading.", "loading..", "loading...", "loading", "loading."};
    for (const char* text : expected) {
        // Seven frames of 0.04 s make 0.28 s and the eighth makes 0.32 s, so each step has to fall
        // between the two.
        for (int frame = 0; frame < 7; ++frame) {
            Frames(1, 0.04f);
            ASSERT_NE(Shown(), text) << "too early";
        }
        Frames(1, 0.04f);
        EXPECT_EQ(Shown(), text);
    }
}

TEST_F(LoadingPanelTest, TheGameSceneTakesTheLoadingScenesPlace) {
    Open(true);
    Frames(3);
    EXPECT_FALSE(label_) << "the loading scene is gone";
    EXPECT_TRUE(engine::SceneManager::GetSceneByBuildIndex(Racing::SceneIndex::kGame).isLoaded);
    EXPECT_FALSE(engine::SceneManager::GetSceneByBuildIndex(Racing::SceneIndex::kLoading).isLoaded);
}

}  // namespace
