/*
 * Gathers the car's materials on creation, starts it on the `gas` effect, then turns its wheels
 * frame by frame and answers trigger contacts. A contact is looked up in a table by tag; the
 * matching row gives the sound and the kind raised to listeners, and an obstacle also starts a
 * fade on the gathered materials. The fades are tweens on the car's object.
 */
#include "racing/car/car_view.h"

#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "racing/audio/sound_manager.h"

namespace Racing {

namespace {
constexpr float kFlashStep = 0.1f;  // seconds of one blink
constexpr int kFlashBlinks = 5;

// The contact table: tags in the order they are tested, their sound and their kind.
struct ContactRule {
    const char* tag;
    SoundType sound;
    ImpactType impact;
};
constexpr ContactRule kContacts[] = {
    {"bonus", SoundType::Bonus1, ImpactType::Bonus},
    {"obstacle", SoundType::Impact, ImpactType::Obstacle},
    {"speed", SoundType::Bonus2, ImpactType::Speed},
    {"heart", SoundType::Bonus2, ImpactType::Heart},
};
// Reads the colour afresh at each call, so a change made to red, green or blue during a flash
// survives it.
void SetAlpha(engine::Material& m, float a) {
    engine::Rgba c = m.GetColor(engine::Material::kColor);
    c.a = a;
    m.SetColor(engine::Material::kColor, c);
}
}  // namespace

// Points the copied references at the clone's own parts; otherwise it would spin the wheels and
// play the effects of the car it was copied from.
void CarView::RemapReferences(engine::CloneMap& map) {
    map.RemapAll(wheels);
    map.Remap(body);
    map.Remap(nitro);
    map.Remap(gas);
}

void CarView::Awake() {
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers);
    mats.clear();
    // The hit flash glows through each copy's emission colour. A copy without one gets it now, black (what
    // a material without it draws), so that the race's first hit sets a colour rather than growing a list.
    constexpr engine::Rgba kNoGlow{0, 0, 0, 1};
    for (engine::MeshRenderer* r : renderers)
        for (const engine::MaterialPtr& m : r->materials()) {
            if (m && !m->HasProperty(engine::Material::kEmissionColor))
                m->SetColor(engine::Material::kEmissionColor, kNoGlow);
            mats.push_back(m);
        }
}

void CarView::Start() {
    TurnNitro(false);
}

void CarView::Update() {
    const float turn = rotationSpeed * engine::Time::deltaTime();
    if (turn == 0) return;
    // At 600 degrees per second and a 0.02 s frame the turn is 12. `spinTurn_` starts at 0 and a
    // zero turn has already returned, so the first real turn fills `spin_`.
    if (turn != spinTurn_) {
        spinTurn_ = turn;
        spin_ = engine::AngleAxis(turn, engine::kRight);
    }
    const engine::Quat spin = spin_;  // the same for every wheel
    // Multiplying on the right turns the wheel about its own axis, however it is tilted; an empty
    // reference is skipped.
    for (const auto& wheel : wheels)
        if (engine::GameObject* w = wheel.get())
            w->transform().SetLocalRotation(w->transform().localRotation() * spin);
}

void CarView::TurnNitro(bool isOn) {
    engine::ParticleSystem* on = isOn ? nitro.get() : gas.get();
    engine::ParticleSystem* off = isOn ? gas.get() : nitro.get();
    // Asking again for the effect that is already playing doesn't restart it.
    if (on && !on->isPlaying()) on->Play();
    if (off) off->Stop();
}

void CarView::DamageEffect() {
    engine::Tweener& tweens = engine::Tweens();
    for (const engine::MaterialPtr& material : mats) {
        if (!material->HasProperty(engine::Material::kColor)) continue;
        engine::Material* m = material.get();
        const float alpha = m->GetColor(engine::Material::kColor).a;
        const engine::TweenId blink =
            tweens.Value(gameObject(), alpha, 0, kFlashStep, [m](float a) { SetAlpha(*m, a); });
        tweens.SetRepeat(blink, kFlashBlinks);
        // The way back ends at 1 whatever alpha the blinks began from, so a hit during an earlier
        // flash, which starts half faded, still finishes opaque.
        tweens.OnComplete(
            blink,
            [this, m] {
                const float from = m->GetColor(engine::Material::kColor).a;
                engine::Tweens().Value(gameObject(), from, 1, kFlashStep, [m](float a) { SetAlpha(*m, a); });
            },
            this);
    }
}

void CarView::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& touched = other.gameObject();
    for (const ContactRule& rule : kContacts) {
        if (!touched.CompareTag(rule.tag)) continue;
        // Without a sound manager the contact still raises its event.
        if (SoundManager* sounds = SoundManager::instance.get()) sounds->Play(rule.sound);
        OnImpact.Raise(rule.impact, &touched);
        if (rule.impact == ImpactType::Obstacle) DamageEffect();
        return;
    }
}

}  // namespace Racing
