#pragma once
// The visible car: the clone of a car template that hangs under the current lane's mover.
#include "engine/core/event.h"
#include "engine/scene/world.h"
#include "racing/car/impact_type.h"

namespace Racing {

class CarView : public engine::ComponentOf<CarView> {
  public:
    // Raised when the car's trigger volume first touches a road object: what it was and the object.
    static inline engine::Event<ImpactType, engine::GameObject*> OnImpact{"CarView.OnImpact"};

    // Designer settings.
    bool OverrideCameraOffset = false;
    engine::Vec3 CameraOffset{0, 3, -6};
    float CameraAngle = 10;
    engine::Ref<engine::GameObject> body;

    void TurnNitro(bool isOn) { nitroOn_ = isOn; }
    bool IsNitroOn() const { return nitroOn_; }
    // Wheel spin, in degrees per second.
    void SetRotationSpeed(float speed) { rotationSpeed_ = speed; }
    float RotationSpeed() const { return rotationSpeed_; }
    engine::GameObject* GetBody() const { return body ? body.get() : &gameObject(); }

    void RemapReferences(engine::CloneMap& map) override { map.Remap(body); }

  private:
    bool nitroOn_ = false;
    float rotationSpeed_ = 0;
};

}  // namespace Racing
