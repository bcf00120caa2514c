/*
 * Turns each impact event into timers that the per-frame update runs down. While enabled it
 * listens to CarView::OnImpact; the handler claims a ring or a label from a fixed pool, or starts
 * the shake and flash countdowns, and Update moves, fades and ends them. An age below 0 marks a
 * free pool slot, while shake and flash run as long as their remaining seconds are above 0. Start
 * has to build the pooled controls before a ring or label can appear.
 */
#include "racing/effects/race_feedback.h"

#include <cmath>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "racing/camera/readability.h"
#include "racing/car/car_view.h"
#include "racing/effects/reduced_motion.h"
#include "racing/race/game.h"

namespace Racing::Effects {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPickupCentre = 1.5f;  // world units above a pick-up's root: the middle of its model
constexpr float kPopSize = 60, kPopGrowth = 1.9f;  // reference pixels, and how much it swells
constexpr float kRise = 26;                        // reference pixels a label rises
constexpr float kShake = 0.5f;                     // world units at the start of a shake
const engine::Rgba kFlash{0.9f, 0.3f, 0.15f, 1};   // the car's glow at a hit
const engine::Rgba kInk{1, 1, 1, 1};               // the race display's texts

float Clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

// The first idle entry (age < 0), else the oldest.
template <class T, size_t N>
T* Free(std::array<T, N>& entries) {
    // With every slot busy the longest-running effect gives way, so a new contact always gets a
    // slot and nothing is allocated.
    T* oldest = &entries[0];
    for (T& e : entries) {
        if (e.age < 0) return &e;
        if (e.age > oldest->age) oldest = &e;
    }
    return oldest;
}

// Both anchors are the same point, so the offsets alone set the size. Centre {185, -62} with size
// {120, 48} gives offsets {125, -86} and {245, -38}.
void Place(engine::ui::Control& c, engine::Vec2 anchor, engine::Vec2 centre, engine::Vec2 size) {
    c.anchorMin = c.anchorMax = anchor;
    c.offsetMin = centre - size * 0.5f;
    c.offsetMax = centre + size * 0.5f;
}

}  // namespace

void RaceFeedback::Start() {
    // Done before the layer check, so the view can shake even when there is no layer for rings and
    // labels. A view that was already set is kept.
    if (!shakeView)
        if (engine::Camera* camera = engine::Camera::main()) shakeView = camera->gameObject().ref();
    engine::GameObject* on = layer.get();
    if (!on) return;
    engine::World& world = gameObject().world();
    for (Pop& p : pops_) {
        engine::GameObject& o = world.CreateObject("Pop");
        o.transform().SetParent(&on->transform(), false);
        auto& image = o.AddComponent<engine::ui::Image>();
        image.raycastTarget = false;
        image.cornerRadius = kPopSize;  // round
        p.image = &image;
        o.SetActive(false);
    }
    for (Riser& r : risers_) {
        engine::GameObject& o = world.CreateObject("Riser");
        o.transform().SetParent(&on->transform(), false);
        auto& label = o.AddComponent<engine::ui::Label>();
        label.raycastTarget = false;
        label.fontSize = 40;
        label.text.reserve(8);
        r.label = &label;
        o.SetActive(false);
    }
}

void RaceFeedback::OnEnable() {
    CarView::OnImpact.Join<&RaceFeedback::OnImpact>(this);
}

void RaceFeedback::OnDisable() {
    CarView::OnImpact.Leave<&RaceFeedback::OnImpact>(this);
    // A shake cut off midway would leave the camera displaced, because Update no longer brings it
    // back.
    if (engine::GameObject* view = shakeView.get(); view && shake_ > 0)
        view->transform().SetLocalPosition(viewRest_);
    shake_ = 0;
}

void RaceFeedback::OnImpact(ImpactType kind, engine::GameObject* object) {
    // Read once per impact and kept for Update, so it also governs effects already running from
    // earlier impacts.
    reduced_ = ReducedMotion();
    switch (kind) {
        case ImpactType::Bonus: {
            if (object) PopAt(*object, bonusColour);
            char text[16];
            std::snprintf(text, sizeof text, "+%.1f", static_cast<double>(Game::secondsPerBonus));
            Rise(text, {0.5f, 1}, {185, -62}, kInk);  // beside the countdown
            break;
        }
        case ImpactType::Heart:
            if (object) PopAt(*object, heartColour);
            Rise("+1", {0, 1}, {185, -62}, kInk);  // beside the lives
            break;
        case ImpactType::Speed:
            if (object) PopAt(*object, speedColour);
            break;
        case ImpactType::Obstacle:
            if (!reduced_) {
                engine::GameObject* view = shakeView.get();
                // The rest position is taken only when no shake is running. During one the camera
                // is already displaced, and taking that as the rest would make the view drift with
                // repeated hits.
                if (view && shake_ <= 0) viewRest_ = view->transform().localPosition();
                shake_ = kShakeSeconds;
            }
            // The flash is not motion, so it also runs with reduced motion.
            FlashCar();
            break;
    }
}

// Projects a point above the object through the race camera and starts a ring there. The position
// is fixed at this moment; the ring does not follow the object or the camera afterwards.
void RaceFeedback::PopAt(const engine::GameObject& object, engine::Rgba colour) {
    const int width = engine::Input::screenWidth(), height = engine::Input::screenHeight();
    if (width <= 0 || height <= 0) return;
    const engine::RenderView view =
        Camera::RaceCameraView(static_cast<float>(width) / static_cast<float>(height));
    const engine::Vec3 at = object.transform().position() + object.transform().up() * kPickupCentre;
    const glm::vec4 clip = engine::ViewProjection(view) * glm::vec4(at, 1);
    // At or behind the camera plane the division by w would be invalid or mirror the point, so no
    // ring is started.
    if (clip.w <= 0) return;
    Pop* slot = Free(pops_);
    // Maps -1..1 to the 0..1 of an anchor: x / w = 0.5 becomes 0.75. A point off the screen is
    // held at its edge.
    slot->at = {Clamp01(0.5f + 0.5f * clip.x / clip.w), Clamp01(0.5f + 0.5f * clip.y / clip.w)};
    slot->age = 0;
    slot->colour = colour;
    if (engine::ui::Image* image = slot->image.get()) image->gameObject().SetActive(true);
}

void RaceFeedback::Rise(const char* text, engine::Vec2 anchor, engine::Vec2 offset, engine::Rgba colour) {
    Riser* slot = Free(risers_);
    slot->anchor = anchor;
    slot->offset = offset;
    slot->age = 0;
    if (engine::ui::Label* label = slot->label.get()) {
        label->text.assign(text);
        label->color = colour;
        label->gameObject().SetActive(true);
    }
}

const Game* RaceFeedback::RaceGame() {
    // Looked for again only once the race it found is gone: finding walks every object.
    if (!game_) game_ = gameObject().world().FindObjectOfType<Game>();
    return game_.get();
}

void RaceFeedback::FlashCar() {
    const Game* game = RaceGame();
    const CarView* car = game ? game->carView.get() : nullptr;
    if (!car) return;
    // Set only once a car is found. The full glow is applied at once and Update fades it from
    // there.
    flash_ = kFlashSeconds;
    for (const engine::MaterialPtr& m : car->mats)
        if (m) m->SetColor(engine::Material::kEmissionColor, kFlash);
}

void RaceFeedback::Update() {
    // Unscaled, so slowed or quickened game time does not stretch the effects; only a time scale
    // of exactly 0 stops them.
    const float dt = engine::Time::unscaledDeltaTime();
    if (engine::Time::timeScale() == 0) return;  // paused: everything holds
    for (Pop& p : pops_) {
        if (p.age < 0) continue;
        p.age += dt;
        engine::ui::Image* image = p.image.get();
        if (!image) continue;
        // With reduced motion a ring lasts 0.4 * 0.6 = 0.24 seconds.
        const float t = p.age / (reduced_ ? kPopSeconds * 0.6f : kPopSeconds);
        if (t >= 1) {
            p.age = -1;
            image->gameObject().SetActive(false);
            continue;
        }
        // The square root makes the ring swell fast at first: at a quarter of its life it is 60 *
        // (1 + 0.9 * 0.5) = 87 across, on its way to 114.
        const float size = kPopSize * (reduced_ ? 1.0f : 1.0f + (kPopGrowth - 1) * std::sqrt(t));
        Place(*image, p.at, {0, 0}, {size, size});
        // Half of the current size keeps it round as it grows.
        image->cornerRadius = size * 0.5f;
        image->color = {p.colour.r, p.colour.g, p.colour.b, 0.7f * (1 - t) * (1 - t)};
    }
    for (Riser& r : risers_) {
        if (r.age < 0) continue;
        r.age += dt;
        engine::ui::Label* label = r.label.get();
        if (!label) continue;
        const float t = r.age / kRiseSeconds;
        if (t >= 1) {
            r.age = -1;
            label->gameObject().SetActive(false);
            continue;
        }
        const float rise = reduced_ ? 0.0f : kRise * t;
        Place(*label, r.anchor, r.offset + engine::Vec2(0, rise), {120, 48});
        // Opaque for the first 60 percent of its life, then a straight fade: at t = 0.8 the alpha
        // is 0.2 / 0.4 = 0.5.
        label->color.a = t < 0.6f ? 1.0f : (1 - t) / 0.4f;
    }
    if (shake_ > 0) {
        shake_ -= dt;
        if (engine::GameObject* view = shakeView.get()) {
            // In the last step this is 0, so the amplitude is 0 and the view lands exactly on its
            // rest position.
            const float left = shake_ > 0 ? shake_ / kShakeSeconds : 0;
            // Squared, so the shake dies away quickly: halfway through, it is 0.5 * 0.25 = 0.125
            // units.
            const float a = kShake * left * left;
            // Elapsed seconds as full turns, which makes the factors below 31 and 23 swings a
            // second. The two differ so that the path does not repeat a plain diagonal.
            const float s = (kShakeSeconds - shake_) * 2 * kPi;
            view->transform().SetLocalPosition(
                viewRest_ + engine::Vec3(a * std::sin(s * 31), a * std::sin(s * 23 + 1), 0));
        }
    }
    if (flash_ > 0) {
        flash_ -= dt;
        const Game* game = RaceGame();
        if (const CarView* car = game ? game->carView.get() : nullptr) {
            // Falls evenly to 0, and the last step writes black, so no glow is left on the
            // materials.
            const float k = flash_ > 0 ? flash_ / kFlashSeconds : 0;
            for (const engine::MaterialPtr& m : car->mats)
                if (m)
                    m->SetColor(engine::Material::kEmissionColor,
                                {kFlash.r * k, kFlash.g * k, kFlash.b * k, 1});
        }
    }
}

int RaceFeedback::shownPops() const {
    int n = 0;
    for (const Pop& p : pops_)
        n += p.age >= 0;
    return n;
}

int RaceFeedback::shownRisers() const {
    int n = 0;
    for (const Riser& r : risers_)
        n += r.age >= 0;
    return n;
}

}  // namespace Racing::Effects
