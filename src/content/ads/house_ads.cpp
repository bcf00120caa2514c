#include "content/ads/house_ads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/worker.h"
#include "engine/json/parse_json.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "engine/time/time.h"

namespace content {

using engine::GameObject;
using engine::Rgba;
using nlohmann::json;

// --- the card file ---

namespace {

// The result is false in every case, so a check can report and leave in one return; a null `error`
// drops the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool ReadCard(const json& j, size_t number, HouseAdCard& card, std::string* error) {
    const std::string which = "card " + std::to_string(number);
    if (!j.is_object()) return Fail(error, which + " is not an object");
    const auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string() || (*kind != "car" && *kind != "track"))
        return Fail(error, which + " needs \"kind\": \"car\" or \"track\"");
    card.kind = *kind == "car" ? HouseAdCard::Kind::Car : HouseAdCard::Kind::Track;
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
        return Fail(error, which + " needs a \"name\"");
    card.name = *name;
    card.headline = card.name;
    for (auto [key, field] : {std::pair{"headline", &card.headline}, std::pair{"text", &card.text}}) {
        const auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_string()) return Fail(error, which + " (" + card.name + "): \"" + key + "\" is not text");
        *field = *it;
    }
    if (card.headline.empty()) card.headline = card.name;  // an empty title shows none at all
    if (const auto colour = j.find("colour"); colour != j.end()) {
        const bool ok = colour->is_array() && colour->size() == 3 &&
                        std::all_of(colour->begin(), colour->end(), [](const json& c) {
                            return c.is_number() && c.get<double>() >= 0 && c.get<double>() <= 1;
                        });
        if (!ok) return Fail(error, which + " (" + card.name + "): \"colour\" needs three numbers in 0..1");
        card.colour = {(*colour)[0].get<float>(), (*colour)[1].get<float>(), (*colour)[2].get<float>(), 1};
    }
    return true;
}

}  // namespace

std::optional<std::vector<HouseAdCard>> ParseHouseAdCards(std::string_view text, std::string* error) {
    engine::JsonResult parsed = engine::ParseJson(text);
    if (!parsed.value) {
        // Faults are worded as the end of a sentence that ReadCards begins with the file's name. A
        // parser message starting with "JSON" is replaced by a plain line; another is kept after
        // "has ".
        Fail(error, parsed.error.rfind("JSON", 0) == 0 ? "is not valid JSON" : "has " + parsed.error);
        return std::nullopt;
    }
    const json& doc = *parsed.value;
    // For a document that is no object, end() merely fills the variable; the test below looks at
    // is_object() first.
    const auto cards = doc.is_object() ? doc.find("cards") : doc.end();
    if (!doc.is_object() || cards == doc.end() || !cards->is_array()) {
        Fail(error, "needs an object with a \"cards\" list");
        return std::nullopt;
    }
    if (cards->empty()) {
        Fail(error, "holds no cards");
        return std::nullopt;
    }
    std::vector<HouseAdCard> out(cards->size());
    // One bad card refuses the whole file, so a partly read list never reaches a deck.
    for (size_t i = 0; i < out.size(); ++i)
        if (!ReadCard((*cards)[i], i + 1, out[i], error)) return std::nullopt;
    return out;
}

namespace {

// The cards of `file`, or the fault as a line that names the file.
std::optional<std::vector<HouseAdCard>> ReadCards(const std::filesystem::path& file, std::string& error) {
    // A regular file within the size cap only: a folder, a pipe or a device is refused before it is opened.
    const engine::resources::TextResult text = engine::resources::ReadTextFile(file);
    if (!text.text) {
        error = "house ads file '" + file.string() + "' cannot be read: " + text.error;
        return std::nullopt;
    }
    std::string why;
    auto cards = ParseHouseAdCards(*text.text, &why);
    if (!cards) error = "house ads file '" + file.string() + "' " + why;
    return cards;
}

// --- the card on screen ---

// White text on every card colour keeps 4.5:1 (the file's colours are chosen so; a test checks them); the
// Close button is white with dark text, apart from any card colour.
constexpr Rgba kInk{1, 1, 1, 1};
constexpr Rgba kBackdrop{0.02f, 0.03f, 0.07f, 0.94f};
constexpr Rgba kCloseColour{1, 1, 1, 1};
constexpr Rgba kClosePressed{0.82f, 0.84f, 0.9f, 1};
constexpr Rgba kCloseInk{0.04f, 0.06f, 0.14f, 1};

GameObject& Child(engine::World& world, const char* name, GameObject& parent) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetParent(&parent.transform(), false);
    return o;
}

engine::ui::Label& AddLabel(engine::World& world, const char* name, GameObject& parent, std::string text,
                            float size) {
    auto& label = Child(world, name, parent).AddComponent<engine::ui::Label>();
    label.text = std::move(text);
    label.fontSize = size;
    label.color = kInk;
    return label;
}

std::string Seconds(float secondsLeft) {
    return std::to_string(static_cast<int>(std::ceil(secondsLeft))) + " s";
}

std::string Article(const HouseAdCard& card) {
    return card.kind == HouseAdCard::Kind::Car ? "the " : "";
}

// The card's tag: where the item is, or that it is locked and where it is unlocked.
std::string Tag(const HouseAdCard& card, const HouseAdsPlayer& player, bool rewarded) {
    const bool car = card.kind == HouseAdCard::Kind::Car;
    if (rewarded) return car ? "UNLOCK A CAR" : "UNLOCK A TRACK";
    const std::optional<bool> owned = player.owns ? player.owns({card.kind, card.name}) : std::nullopt;
    if (!owned) return car ? "IN THE GARAGE" : "ON THE MAP";
    if (*owned) return car ? "IN YOUR GARAGE" : "ON YOUR MAP";
    return car ? "LOCKED: UNLOCK IT IN THE GARAGE" : "LOCKED: UNLOCK IT IN THE TRACK CHOICE";
}

// The card a rewarded ad shows for the item it unlocks: the item's own card of the deck, else a plain one.
HouseAdCard RewardCard(const HouseAdsPlayer::Item& item, const std::vector<HouseAdCard>& deck) {
    for (const HouseAdCard& c : deck)
        if (c.kind == item.kind && c.name == item.name) return c;
    HouseAdCard plain;
    plain.kind = item.kind;
    plain.name = plain.headline = item.name;
    return plain;
}

// Builds the card in the current world; `rewarded` gives it the countdown and hides Close until the end.
HouseAdCardView& BuildCard(const HouseAdCard& card, bool rewarded, const HouseAdsPlayer& player) {
    engine::World& world = *engine::World::Current();
    GameObject& root = world.CreateObject("HouseAdCard");
    root.AddComponent<engine::ui::Canvas>().sortingOrder = HouseAds::kSortingOrder;
    auto& view = root.AddComponent<HouseAdCardView>();

    auto& backdrop = Child(world, "Backdrop", root).AddComponent<engine::ui::Panel>();
    backdrop.Stretch();
    backdrop.color = kBackdrop;
    backdrop.raycastTarget = true;  // the game behind takes no taps

    auto& panel = Child(world, "Card", backdrop.gameObject()).AddComponent<engine::ui::Panel>();
    panel.PlaceAt({0.5f, 0.5f}, {640, 440});
    panel.color = card.colour;
    panel.cornerRadius = 18;
    GameObject& p = panel.gameObject();

    auto& tag = AddLabel(world, "Tag", p, Tag(card, player, rewarded), 24);
    tag.PlaceAt({0.5f, 1}, {600, 40}, {0, -20});
    auto& headline = AddLabel(world, "Headline", p, card.headline, 52);
    headline.PlaceAt({0.5f, 1}, {600, 70}, {0, -64});
    auto& text = AddLabel(world, "Text", p, card.text, 28);
    text.PlaceAt({0.5f, 0.5f}, {560, 140}, {0, 10});
    text.wrap = true;
    view.headline = &headline;

    if (rewarded) {
        view.countdownText = "Unlocks " + Article(card) + card.name + " in ";
        view.rewardText = Article(card) + card.name + " is yours";
        view.rewardText[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(view.rewardText[0])));
        auto& countdown =
            AddLabel(world, "Countdown", p, view.countdownText + Seconds(HouseAds::kRewardSeconds), 30);
        countdown.PlaceAt({0.5f, 0}, {600, 44}, {0, 96});
        view.countdown = &countdown;
        view.rewardLeft = HouseAds::kRewardSeconds;
    }

    GameObject& close = Child(world, "Close", p);
    auto& button = close.AddComponent<engine::ui::Button>();
    button.PlaceAt({0.5f, 0}, {220, 64}, {0, 20});
    button.cornerRadius = 12;
    button.color = kCloseColour;
    button.pressedColor = kClosePressed;
    engine::Ref<HouseAdCardView> self = &view;
    button.onClick = [self] {
        if (HouseAdCardView* v = self.get()) v->Close();
    };
    auto& caption = AddLabel(world, "Caption", close, "Close", 30);
    caption.Stretch();
    caption.color = kCloseInk;
    view.closeButton = close.ref();
    close.SetActive(!rewarded);
    return view;
}

// --- the ads ---

// Reads the cards on a thread of its own. The thread is joined before the next read starts and when the
// loader goes, so it never outlives the ad that owns it.
class CardLoader {
  public:
    CardLoader() = default;
    CardLoader(const CardLoader&) = delete;
    CardLoader& operator=(const CardLoader&) = delete;
    ~CardLoader() { Join(); }

    // `done` runs on the loader's thread with the cards, or nothing and the fault.
    void Start(std::filesystem::path file,
               std::function<void(std::optional<std::vector<HouseAdCard>>, std::string)> done) {
        Join();
        thread_ = engine::Worker([file = std::move(file), done = std::move(done)] {
            std::string error;
            auto cards = ReadCards(file, error);
            done(std::move(cards), std::move(error));
        });
    }
    void Join() { thread_.join(); }

  private:
    engine::Worker thread_;  // runs the read inline when no thread can be had
};

// What both kinds of ad hold: the cards of their last good load.
class Deck {
  public:
    void Set(std::vector<HouseAdCard> cards) {
        std::lock_guard lock(mutex_);
        cards_ = std::move(cards);
        loaded_ = true;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        loaded_ = false;
    }
    bool loaded() const { return loaded_; }
    std::vector<HouseAdCard> cards() {
        std::lock_guard lock(mutex_);
        return cards_;
    }
    // The next card in turn, using the deck up; nothing when it is not loaded.
    std::optional<HouseAdCard> Take(std::atomic<unsigned>& next) {
        std::lock_guard lock(mutex_);
        if (!loaded_ || cards_.empty()) return std::nullopt;
        loaded_ = false;
        return cards_[next++ % cards_.size()];
    }

  private:
    std::mutex mutex_;
    std::vector<HouseAdCard> cards_;
    std::atomic<bool> loaded_{false};
};

// Reads the cards of `file` into `deck` on `loader`'s thread, then raises `ad`'s load outcome from there:
// loaded with the new cards, or failed with the fault and an empty deck.
template <class Ad>
void LoadDeck(Ad& ad, CardLoader& loader, Deck& deck, std::filesystem::path file) {
    loader.Start(std::move(file),
                 [&ad, &deck](std::optional<std::vector<HouseAdCard>> cards, std::string error) {
                     if (cards) {
                         deck.Set(std::move(*cards));
                         ad.OnAdLoaded.Raise();
                     } else {
                         deck.Clear();
                         ad.OnAdFailedToLoad.Raise(error);
                     }
                 });
}

class HouseRewardedAd final : public engine::ads::RewardedAd,
                              public std::enable_shared_from_this<HouseRewardedAd> {
  public:
    explicit HouseRewardedAd(std::shared_ptr<HouseAds::Shared> shared) : shared_(std::move(shared)) {}
    // The load callback holds a plain `this`, so its thread must end before the deck and the
    // events are destroyed.
    ~HouseRewardedAd() override { loader_.Join(); }

    void LoadAd(const engine::ads::AdRequest&) override {
        LoadDeck(*this, loader_, deck_, shared_->cardFile);
    }
    bool IsLoaded() const override { return deck_.loaded(); }
    void Show() override {
        std::optional<HouseAdCard> card = deck_.Take(shared_->nextCard);
        if (!card || !engine::World::Current()) return OnAdFailedToShow.Raise();
        const HouseAdsPlayer& player = shared_->player;
        if (auto item = player.rewardItem ? player.rewardItem() : std::nullopt)
            card = RewardCard(*item, deck_.cards());
        HouseAdCardView& view = BuildCard(*card, /*rewarded=*/true, player);
        std::weak_ptr<HouseRewardedAd> self = weak_from_this();
        view.onReward = [self] {
            if (auto ad = self.lock()) ad->OnUserEarnedReward.Raise();
        };
        view.onClosed = [self] {
            if (auto ad = self.lock()) ad->OnAdClosed.Raise();
        };
        OnAdOpening.Raise();
    }

  private:
    std::shared_ptr<HouseAds::Shared> shared_;
    Deck deck_;
    CardLoader loader_;
};

class HouseInterstitialAd final : public engine::ads::InterstitialAd,
                                  public std::enable_shared_from_this<HouseInterstitialAd> {
  public:
    explicit HouseInterstitialAd(std::shared_ptr<HouseAds::Shared> shared) : shared_(std::move(shared)) {}
    ~HouseInterstitialAd() override { loader_.Join(); }

    void LoadAd(const engine::ads::AdRequest&) override {
        if (destroyed_) return;
        LoadDeck(*this, loader_, deck_, shared_->cardFile);
    }
    bool IsLoaded() const override { return !destroyed_ && deck_.loaded(); }
    void Show() override {
        if (destroyed_ || !engine::World::Current()) return;
        const std::optional<HouseAdCard> card = deck_.Take(shared_->nextCard);
        if (!card) return;
        HouseAdCardView& view = BuildCard(*card, /*rewarded=*/false, shared_->player);
        std::weak_ptr<HouseInterstitialAd> self = weak_from_this();
        view.onClosed = [self] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) ad->OnAdClosed.Raise();
        };
        OnAdOpening.Raise();
    }
    void Destroy() override {
        destroyed_ = true;
        loader_.Join();
        deck_.Clear();
    }

  private:
    std::shared_ptr<HouseAds::Shared> shared_;
    Deck deck_;
    CardLoader loader_;
    bool destroyed_ = false;  // main thread only
};

}  // namespace

// --- the card's behaviour ---

void HouseAdCardView::Update() {
    if (rewardLeft <= 0 || closed_) return;
    rewardLeft -= engine::Time::unscaledDeltaTime();  // the game is frozen under the card, real time runs
    if (rewardLeft > 0) {
        if (engine::ui::Label* l = countdown.get()) l->text = countdownText + Seconds(rewardLeft);
        return;
    }
    rewardLeft = 0;
    if (engine::ui::Label* l = countdown.get()) l->text = rewardText;
    if (GameObject* b = closeButton.get()) b->SetActive(true);
    if (onReward) onReward();
}

void HouseAdCardView::Close() {
    if (closed_) return;
    // Set before Destroy, so that OnDestroy, whenever it runs, returns early and onClosed is not
    // called twice.
    closed_ = true;
    if (engine::World* world = engine::World::Current()) world->Destroy(&gameObject());
    if (onClosed) onClosed();
}

void HouseAdCardView::OnDestroy() {
    if (closed_) return;
    closed_ = true;
    engine::log::Info("Ads", "a house ad's card was removed without being closed; the ad counts as closed");
    if (onClosed) onClosed();
}

// --- the service ---

std::filesystem::path HouseAds::CardFile(const std::filesystem::path& dataDir) {
    return dataDir / "ads" / "house_ads.json";
}

HouseAds::HouseAds(std::filesystem::path cardFile, HouseAdsPlayer player)
    : shared_(std::make_shared<Shared>()) {
    shared_->cardFile = std::move(cardFile);
    shared_->player = std::move(player);
}

void HouseAds::Initialize(std::function<void()> onComplete) {
    // Nothing is read here, so a missing or faulty card file shows up only at an ad's LoadAd.
    if (onComplete) onComplete();
}

std::shared_ptr<engine::ads::RewardedAd> HouseAds::MakeRewardedAd(std::string_view /*unitId*/) {
    // The ad must be owned by a shared_ptr: without one, weak_from_this in Show is empty and the
    // card's reward and close events are lost.
    return std::make_shared<HouseRewardedAd>(shared_);
}

std::shared_ptr<engine::ads::InterstitialAd> HouseAds::MakeInterstitialAd(std::string_view /*unitId*/) {
    return std::make_shared<HouseInterstitialAd>(shared_);
}

}  // namespace content
