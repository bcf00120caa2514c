#pragma once
// Vibration on the car's hits and pick-ups, while the player's Vibration setting is on: a strong pulse
// for an obstacle, a light one for a pick-up (engine/input/haptics.h decides what vibrates).
#include "engine/scene/world.h"
#include "racing/car/car_view.h"

namespace Racing::UI {

class ImpactVibration : public engine::ComponentOf<ImpactVibration> {
  public:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnImpact(ImpactType type, engine::GameObject* object);
};

}  // namespace Racing::UI
