/*
 * Drifts the colours of an object's materials from one randomly picked colour to the next without
 * end. Awake pairs each matching parameter entry with a material, Start begins only if there is
 * something to change, and ChangeColor runs one step whose completion starts the next. Blend reads
 * the start colours and the goal that ChangeColor stored for that step.
 */
#include "racing/effects/race_color_changer.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"

namespace Racing::Utils {

void RaceColorChanger::Awake() {
    if (!data) return;
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::log::Warning("Effects", "RaceColorChanger on " + gameObject().name() +
                                            " has no renderer on its own object; it stays idle");
        return;
    }
    for (const engine::MaterialPtr& material : renderer->materials()) {
        const MaterialParamInfo* entry = data->Match(*material);
        if (!entry) continue;
        hasParameters = true;
        // One material per entry: the first match is kept.
        const bool known = std::any_of(matByParam.begin(), matByParam.end(),
                                       [&](const auto& m) { return m.first == entry; });
        if (!known) matByParam.emplace_back(entry, material);
    }
    from_.resize(matByParam.size());
}

void RaceColorChanger::Start() {
    if (hasParameters && data && data->CanCycle()) ChangeColor();
}

void RaceColorChanger::ChangeColor() {
    const std::vector<engine::Rgba>& colors = data->Colors();
    stepColor_ = colors[static_cast<size_t>(engine::random::Range(0, static_cast<int>(colors.size())))];
    // The start colours are read from the materials before the tween begins, so each step
    // continues from what is shown.
    for (size_t i = 0; i < matByParam.size(); ++i)
        from_[i] = matByParam[i].second->GetColor(matByParam[i].first->paramName);
    engine::Tweener& tweens = engine::Tweens();
    step_ = tweens.Value(gameObject(), 0.0f, 1.0f, data->ChangeTime(), [this](float t) { Blend(t); });
    tweens.SetEase(step_, engine::Ease::InOutSine)
        .OnComplete(
            step_,
            [this] {
                // The finished step is cleared first; after ChangeColor this call would cancel the
                // new step, as step_ would already hold it.
                StopChanging();
                ChangeColor();
            },
            this);
}

void RaceColorChanger::Blend(float t) {
    for (size_t i = 0; i < matByParam.size(); ++i)
        matByParam[i].second->SetColor(matByParam[i].first->paramName, BlendColor(from_[i], stepColor_, t));
}

void RaceColorChanger::StopChanging() {
    if (step_) engine::Tweens().Cancel(step_);
    step_ = {};
}

}  // namespace Racing::Utils
