#pragma once
// What a player feels of the race's contacts, drawn by the race display over the race: a pick-up pops (a
// ring of its colour that swells and fades) where it was taken; a bonus sends "+1.5" (the countdown time it
// adds) rising by the countdown and a heart "+1" by the lives; a hit shakes the view briefly and flashes
// the car. None of it changes the race. With the reduced-motion setting the pops and the labels stay put
// and only fade, and the view does not shake.
//
// Every control it shows is made when it starts (kPops rings, kRisers labels) and reused, so the race's
// frames ask nothing of the heap.
#include <array>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/car/impact_type.h"

namespace Racing {
class CarView;
class Game;
}  // namespace Racing

namespace Racing::Effects {

class RaceFeedback : public engine::ComponentOf<RaceFeedback> {
  public:
    static constexpr int kPops = 6, kRisers = 4;
    static constexpr float kPopSeconds = 0.4f, kRiseSeconds = 0.9f, kShakeSeconds = 0.3f;
    static constexpr float kFlashSeconds = 0.35f;

    // Settings.
    engine::Ref<engine::GameObject> layer;      // a stretched UI panel of the race display, over the view
    engine::Ref<engine::GameObject> shakeView;  // the main camera's object (a child of its rig)
    engine::Rgba bonusColour{1, 1, 0, 1}, heartColour{1, 0.5f, 1, 1}, speedColour{0.5f, 1, 1, 1};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Seen by tests: the rings and labels shown now.
    int shownPops() const;
    int shownRisers() const;
    const engine::ui::Label* riser(int i) const { return risers_[static_cast<size_t>(i)].label.get(); }
    bool shaking() const { return shake_ > 0; }

  private:
    struct Pop {
        engine::Ref<engine::ui::Image> image;
        engine::Vec2 at{0, 0};  // anchor, 0..1 of the screen
        float age = -1;         // < 0: idle
        engine::Rgba colour;
    };
    struct Riser {
        engine::Ref<engine::ui::Label> label;
        engine::Vec2 anchor{0, 0}, offset{0, 0};
        float age = -1;
    };
    void OnImpact(ImpactType kind, engine::GameObject* object);
    void PopAt(const engine::GameObject& object, engine::Rgba colour);
    void Rise(const char* text, engine::Vec2 anchor, engine::Vec2 offset, engine::Rgba colour);
    void FlashCar();
    // The race's car, through the race controller found once (a search of the world is not for every frame).
    const CarView* Car();

    std::array<Pop, kPops> pops_;
    std::array<Riser, kRisers> risers_;
    float shake_ = 0;  // seconds of shaking left
    engine::Vec3 viewRest_{0};
    bool reduced_ = false;
    float flash_ = 0;  // seconds of the car's flash left
    engine::Ref<Game> game_;
};

}  // namespace Racing::Effects
