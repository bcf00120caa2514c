/*
 * Turns each reported impact into a single haptic pulse, listening from Awake to OnDestroy.
 */
#include "racing/ui/impact_vibration.h"

#include "engine/input/haptics.h"
#include "engine/settings/settings_store.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

void ImpactVibration::Awake() {
    CarView::OnImpact.Join<&ImpactVibration::OnImpact>(this);
}

void ImpactVibration::OnDestroy() {
    CarView::OnImpact.Leave<&ImpactVibration::OnImpact>(this);
}

void ImpactVibration::OnImpact(ImpactType type, engine::GameObject*) {
    // Read on every impact, so a changed setting counts from the next one; with nothing stored,
    // vibration is on.
    if (engine::settings::Current().GetInt(StoredProgress::kVibration, 1) != 1) return;
    if (type == ImpactType::Obstacle)
        engine::Haptics::Vibrate(0.9f, 180);
    else
        engine::Haptics::Vibrate(0.35f, 60);
}

}  // namespace Racing::UI
