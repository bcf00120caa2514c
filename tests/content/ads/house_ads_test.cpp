// House ads: the card file, loading on the ad's own thread, the cards on screen with their countdown, the
// whole flow through the ads helper, and the choice of service.
#include "content/ads/house_ads.h"
#include "engine/ads/frequency_cap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "content/ads/ad_setup.h"
#include "engine/app/application.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {

using content::HouseAdCard;
using content::HouseAdCardView;
using content::HouseAds;

// Follows house ads from their JSON card file to an unlocked car. Plain tests cover the parser,
// the shipped deck and the choice of service. The fixture tests run a world and share one path:
// write a card file, build a HouseAds on it, make an ad, load it, show it, step frames through any
// countdown, close the card and read the events that fired. Loading comes before showing, and a
// frame is run after a close before its result is checked. The current ad service and the network
// query are process-wide, so the fixture clears them after each test.
const std::filesystem::path kShippedCards = HouseAds::CardFile(RACING_DATA_DIR);

TEST(HouseAdsCards, TheShippedFilePromotesOurCarsAndTracks) {
    std::ifstream in(kShippedCards);
    ASSERT_TRUE(in) << kShippedCards;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto cards = content::ParseHouseAdCards(text, &error);
    ASSERT_TRUE(cards) << error;
    std::set<std::string> tracks;
    int cars = 0;
    for (const HouseAdCard& c : *cards) {
        if (c.kind == HouseAdCard::Kind::Track) tracks.insert(c.name);
        // The comparison adds 1 or 0. Car names are left open, while the track names must match
        // the set below exactly.
        cars += c.kind == HouseAdCard::Kind::Car;
        EXPECT_FALSE(c.text.empty()) << c.name;
    }
    EXPECT_EQ(tracks, (std::set<std::string>{"Coast Road", "Rolling Hills", "Canyon Run"}));
    EXPECT_GT(cars, 0);
}

// WCAG's relative luminance and contrast ratio of two opaque colours.
double Luminance(engine::Rgba c) {
    // Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light and not of
    // the stored channel values.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(engine::Rgba a, engine::Rgba b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Taking the larger luminance as numerator makes the argument order irrelevant. The 0.05 keeps
    // the divisor above zero: white on black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(HouseAdsCards, EveryShippedCardKeepsItsWhiteTextAndItsCloseButtonReadable) {
    std::ifstream in(kShippedCards);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto cards = content::ParseHouseAdCards(text, &error);
    ASSERT_TRUE(cards) << error;
    for (const HouseAdCard& c : *cards) {
        // 4.5 is WCAG's AA minimum for normal text. Against white it limits the card colour's
        // luminance to 1.05 / 4.5 - 0.05, about 0.183.
        EXPECT_GE(Contrast(c.colour, {1, 1, 1, 1}), 4.5) << c.name;
        // Leaving off the first letter catches "Unlock", "unlock" and "unlocked" with one search.
        EXPECT_EQ(c.text.find("nlock"), std::string::npos)
            << c.name << ": the file cannot know what is locked";
    }
}

TEST(HouseAdsCards, ReadsDefaultsAndRefusesDamage) {
    std::string error;
    const auto plain =
        content::ParseHouseAdCards(R"({"cards": [{"kind": "track", "name": "Canyon Run"}]})", &error);
    ASSERT_TRUE(plain) << error;
    // The card gives no headline, so its name stands in.
    EXPECT_EQ((*plain)[0].headline, "Canyon Run");
    struct Case {
        const char* json;
        const char* error;
    };
    for (const Case& c : {
             // Cards are counted from 1 in the messages, so the boat after a good car is card 2.
             // Once a card's name has been read, the message quotes it too, as in "card 1
             // (Coupe)".
             Case{"{\"cards\": [", "is not valid JSON"},
             Case{"[]", "needs an object with a \"cards\" list"},
             Case{R"({"cards": [[[[[[[[[[1]]]]]]]]]]})", "has arrays and objects nested more than 8 deep"},
             Case{R"({"cards": []})", "holds no cards"},
             Case{R"({"cards": [{"kind": "car", "name": "Coupe"}, {"kind": "boat", "name": "Skiff"}]})",
                  "card 2 needs \"kind\": \"car\" or \"track\""},
             Case{R"({"cards": [{"kind": "car", "name": ""}]})", "card 1 needs a \"name\""},
             Case{R"({"cards": [{"kind": "car", "name": "Coupe", "text": 3}]})",
                  "card 1 (Coupe): \"text\" is not text"},
             Case{R"({"cards": [{"kind": "car", "name": "Coupe", "colour": [1, 2, 0]}]})",
                  "card 1 (Coupe): \"colour\" needs three numbers in 0..1"},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_FALSE(content::ParseHouseAdCards(c.json, &error));
        // The same string serves all the cases, so a refusal that left it unset would show the
        // previous case's message and fail here.
        EXPECT_EQ(error, c.error);
    }
}

class HouseAdsTest : public testing_support::WorldTest {
  protected:
    void TearDown() override {
        WorldTest::TearDown();
        // The service a test sets is a local of its body, so the global pointer must not carry
        // over into the next test.
        engine::ads::SetCurrentService(nullptr);
        engine::Application::SetNetworkQuery(nullptr);
        // A test that wrote no cards has no folder; remove_all treats that as nothing to do.
        std::filesystem::remove_all(folder_);
    }
    // A card file of `text` in a folder of this test's own.
    std::filesystem::path WriteCards(const std::string& text) {
        std::filesystem::create_directories(folder_);
        const std::filesystem::path file = folder_ / "house_ads.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader can open the path.
        std::ofstream(file) << text;
        return file;
    }
    // Waits for the load that `ad` has under way (a guard against a hang, not a speed limit).
    template <class Ad>
    static std::pair<std::string, std::thread::id> LoadAndWait(Ad& ad) {
        // The handlers share ownership of the promise because they run on the loading thread. A
        // second set_value would throw, so one load must report exactly one outcome.
        auto outcome = std::make_shared<std::promise<std::pair<std::string, std::thread::id>>>();
        auto future = outcome->get_future();
        // Both handlers are joined before LoadAd, so even an instant load cannot finish unheard.
        ad.OnAdLoaded.Join(&ad, [outcome] { outcome->set_value({"loaded", std::this_thread::get_id()}); });
        ad.OnAdFailedToLoad.Join(&ad, [outcome](const engine::ads::LoadError& e) {
            outcome->set_value({"failed: " + e.value_or(""), std::this_thread::get_id()});
        });
        ad.LoadAd(engine::ads::MakeDefaultRequest());
        EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        // Leaving under the same key lets a test load one ad twice; otherwise the old handlers
        // would set a promise that is already satisfied.
        ad.OnAdLoaded.Leave(&ad);
        ad.OnAdFailedToLoad.Leave(&ad);
        return future.get();
    }
    static HouseAdCardView* Card() { return engine::World::Current()->FindObjectOfType<HouseAdCardView>(); }
    static void Click(const engine::Ref<engine::GameObject>& button) {
        // A fatal assertion in a helper returns from the helper alone, so the calling test carries
        // on after a failed click.
        ASSERT_TRUE(button && button->activeInHierarchy());
        button->GetComponent<engine::ui::Button>()->OnPointerClick();
    }

    // Named after the running test, so that tests run side by side neither overwrite nor delete
    // each other's cards.
    std::filesystem::path folder_ = std::filesystem::path(RACING_BINARY_DIR) / "test_house_ads" /
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(HouseAdsTest, LoadsOnItsOwnThreadAndFailsWithTheFault) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
        std::string outcome;              // a prefix
    };
    const Case cases[] = {
        {"good cards", R"({"cards": [{"kind": "car", "name": "Buggy"}]})", "loaded"},
        {"damaged file", R"({"cards": [{"kind": "car"}]})", "failed: house ads file '"},
        {"no file", std::nullopt, "failed: house ads file '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = c.file ? WriteCards(*c.file) : folder_ / "missing.json";
        HouseAds ads(file);
        const auto rewarded = ads.MakeRewardedAd("unit");
        const auto interstitial = ads.MakeInterstitialAd("unit");
        // Both loads finish while the list is being built, before the first check runs.
        for (auto [outcome, thread] : {LoadAndWait(*rewarded), LoadAndWait(*interstitial)}) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The rest of a failure message holds a path that differs between
            // machines.
            EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << outcome;
            EXPECT_NE(thread, std::this_thread::get_id());
        }
        EXPECT_EQ(rewarded->IsLoaded(), c.outcome == "loaded");
        EXPECT_EQ(interstitial->IsLoaded(), c.outcome == "loaded");
        if (!c.file) {
            // Loads the same ad again after its failure: it must report a second time, and the
            // message must name the file.
            EXPECT_NE(LoadAndWait(*rewarded).first.find("missing.json' cannot be read"), std::string::npos);
        }
    }
}

TEST_F(HouseAdsTest, TheRewardedCardCountsDownInRealTimeThenEarnsAndCloses) {
    HouseAds ads(WriteCards(R"({"cards": [{"kind": "track", "name": "Rolling Hills", "text": "Climb."}]})"));
    const auto ad = ads.MakeRewardedAd("unit");
    ASSERT_EQ(LoadAndWait(*ad).first, "loaded");
    std::vector<std::string> heard;
    ad->OnAdOpening.Join(this, [&] { heard.push_back("opening"); });
    ad->OnUserEarnedReward.Join(this, [&] { heard.push_back("reward"); });
    ad->OnAdClosed.Join(this, [&] { heard.push_back("closed"); });
    engine::Time::SetTimeScale(0);  // the game is frozen under the card

    ad->Show();
    // Opening is heard inside Show itself, before any frame has run.
    EXPECT_EQ(heard, std::vector<std::string>{"opening"});
    HouseAdCardView* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->headline->text, "Rolling Hills");
    EXPECT_EQ(card->gameObject().GetComponent<engine::ui::Canvas>()->sortingOrder, HouseAds::kSortingOrder);
    EXPECT_EQ(card->countdown->text, "Unlocks Rolling Hills in 5 s");
    EXPECT_FALSE(card->closeButton->activeSelf());

    Frames(61);  // 61 frames of 1/60 s
    // 61 frames are about 1.02 s, which leaves 3.98 s, shown rounded up as 4. The frame beyond 60
    // keeps the check off the exact boundary.
    EXPECT_EQ(card->countdown->text, "Unlocks Rolling Hills in 4 s");
    Frames(238);  // 299 frames: a frame short of five seconds
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(card->closeButton->activeSelf());
    // Brings the total to 301 frames, about 5.02 s, just past the end of the countdown.
    Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "reward"}));
    EXPECT_EQ(card->countdown->text, "Rolling Hills is yours");
    engine::ui::Button* close = card->closeButton->GetComponent<engine::ui::Button>();
    close->OnPointerClick();
    close->OnPointerClick();  // a second click before the card goes
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "reward", "closed"}));
    EXPECT_EQ(Card(), nullptr);
    // The handlers write to heard, which is destroyed before the ad because it was declared later,
    // so they are taken off first.
    for (auto* e : {&ad->OnAdOpening, &ad->OnUserEarnedReward, &ad->OnAdClosed})
        e->Leave(this);
}

TEST_F(HouseAdsTest, TheInterstitialCardClosesAtOnceAndTheCardsTakeTurns) {
    HouseAds ads(WriteCards(
        R"({"cards": [{"kind": "car", "name": "Coupe"}, {"kind": "track", "name": "Coast Road"}]})"));
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        // Every pass uses a new ad, so the turn has to carry over between ads of one HouseAds.
        // Three passes over two cards show it wrapping back to the first.
        const auto ad = ads.MakeInterstitialAd("unit");
        ASSERT_EQ(LoadAndWait(*ad).first, "loaded");
        int closed = 0;
        ad->OnAdClosed.Join(this, [&] { ++closed; });
        ad->Show();
        EXPECT_FALSE(ad->IsLoaded()) << "a shown card is used up";
        shown.push_back(Card()->headline->text);
        Click(Card()->closeButton);
        // Lets the closed card leave the world before the next pass looks one up by type.
        Frames(1);
        EXPECT_EQ(closed, 1);
        ad->OnAdClosed.Leave(this);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Coupe", "Coast Road", "Coupe"}));
}

TEST_F(HouseAdsTest, CardsSayWhatIsTrueForThePlayer) {
    const char* deck = R"({"cards": [{"kind": "car", "name": "Coupe"}, {"kind": "car", "name": "Buggy"}]})";
    content::HouseAdsPlayer player;
    player.owns = [](const content::HouseAdsPlayer::Item& item) { return item.name == "Coupe"; };
    // The reward is a track that the two-car deck does not contain, so its card has to be made
    // from the item's name alone.
    player.rewardItem = [] {
        return std::optional<content::HouseAdsPlayer::Item>({HouseAdCard::Kind::Track, "Canyon Run"});
    };
    HouseAds ads(WriteCards(deck), player);
    std::vector<std::string> tags;
    for (int i = 0; i < 2; ++i) {
        const auto ad = ads.MakeInterstitialAd("unit");
        ASSERT_EQ(LoadAndWait(*ad).first, "loaded");
        ad->Show();
        // The tag is not a field of the view, so it is looked up by name among the headline's
        // siblings.
        tags.push_back(Card()
                           ->headline->transform()
                           .parent()
                           ->Find("Tag")
                           ->gameObject()
                           .GetComponent<engine::ui::Label>()
                           ->text);
        Click(Card()->closeButton);
        Frames(1);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"IN YOUR GARAGE", "LOCKED: UNLOCK IT IN THE GARAGE"}));
    // The rewarded card shows the item it unlocks, whichever card's turn it was; one the file lacks too.
    const auto rewarded = ads.MakeRewardedAd("unit");
    ASSERT_EQ(LoadAndWait(*rewarded).first, "loaded");
    rewarded->Show();
    EXPECT_EQ(Card()->headline->text, "Canyon Run");
    EXPECT_EQ(Card()->countdown->text, "Unlocks Canyon Run in 5 s");
    // The close button stays hidden during the countdown, so Click would fail here; the view is
    // closed directly.
    Card()->Close();
    Frames(1);
}

TEST_F(HouseAdsTest, UnlockThroughTheHelperWithCardsLoadedOffTheMainThread) {
    engine::Application::SetNetworkQuery([] { return true; });
    HouseAds ads(kShippedCards, content::PlayerForHouseAds());
    engine::ads::SetCurrentService(&ads);
    auto& ui = world().CreateObject("UI").AddComponent<Racing::UI::GameUI>();
    ui.carInfos = {{"Roadster", {}, 0, false}, {"Coupe", {}, 0, true}};
    auto& helper = content::AddAdMobHelper(world());
    // Frames until the rewarded ad's loaded event has reached the helper.
    for (int i = 0; i < 3000 && !engine::log::Contains("!!! OnRewardLoaded"); ++i) {
        Frames(1);
        // Frames take almost no time here, so without the sleep all 3000 turns could pass before
        // the loading thread finished. With it the loop waits at least three seconds before giving
        // up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(engine::log::Contains("!!! OnRewardLoaded"));
    // Index 1 is the Coupe. Buying it must start the rewarded ad, and closing the finished card
    // must store the unlock under that same index.
    ui.currentCarIndex = 1;
    ui.OnBuyCar();
    EXPECT_TRUE(engine::log::Contains("!!! Show RewardedAd start"));
    // 302 frames are a little over the five-second countdown, so the reward has been earned by the
    // time the card is read.
    Frames(5 * 60 + 2);
    HouseAdCardView* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->headline->text, "The Coupe") << "the card of the car being unlocked";
    EXPECT_EQ(card->countdown->text, "The Coupe is yours");
    Click(card->closeButton);
    Frames(3);
    EXPECT_EQ(engine::settings::Current().GetInt(Racing::UI::StoredProgress::CarUnlockedKey(1), 0), 1);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_NE(helper.rewardedAd, nullptr);
}

TEST(HouseAdsChoice, OffOrHouse) {
    std::string error;
    // Null is returned both for "off" and for a bad name; an empty error is what marks "off" as a
    // valid choice.
    EXPECT_EQ(content::MakeAdService("off", &error), nullptr);
    EXPECT_EQ(error, "");
    // The house ads come through the frequency cap, as a network's ads would.
    EXPECT_NE(dynamic_cast<engine::ads::CappedAdService*>(content::MakeAdService("house", &error).get()),
              nullptr);
    EXPECT_EQ(error, "");
    // A near miss shows that the whole word has to match, not just its beginning.
    EXPECT_EQ(content::MakeAdService("houses", &error), nullptr);
    EXPECT_EQ(error, "want off or house, not 'houses'");
}

}  // namespace
