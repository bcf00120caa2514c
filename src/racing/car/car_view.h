#pragma once
// The visible car: the clone of a car template that hangs under the current lane's mover.
//
// It never moves itself. It spins its wheels, shows its exhaust or its nitro flame, flashes when it hits
// an obstacle, and turns its trigger volume's contacts with road objects into OnImpact, each with a sound.
#include <vector>

#include "engine/core/event.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "racing/car/impact_type.h"

namespace Racing {

class CarView : public engine::ComponentOf<CarView> {
  public:
    // Raised on every contact with a tagged road object: its kind and the touched object.
    static inline engine::Event<ImpactType, engine::GameObject*> OnImpact{"CarView.OnImpact"};

    // Designer settings.
    std::vector<engine::Ref<engine::GameObject>> wheels;
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::ParticleSystem> nitro;
    engine::Ref<engine::ParticleSystem> gas;
    bool overrideCameraOffset = false;
    engine::Vec3 offset{0};  // in the race camera's terms: pivot height, distance along forward, height
    engine::Vec3 angle{0};

    bool OverrideCameraOffset() const { return overrideCameraOffset; }
    engine::Vec3 CameraOffset() const { return offset; }
    engine::Vec3 CameraAngle() const { return angle; }
    engine::GameObject* GetBody() const { return body.get(); }
    void SetRotationSpeed(float speed) { rotationSpeed = speed; }
    float RotationSpeed() const { return rotationSpeed; }
    void TurnNitro(bool isOn);
    void DamageEffect();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void RemapReferences(engine::CloneMap& map) override;

    float rotationSpeed = 0;  // wheel spin, degrees per second; the race sets it
    // This car's own material copies, collected on creation.
    std::vector<engine::MaterialPtr> mats;

  private:
    // A frame's wheel turn and its rotation: the turn is the same frame after frame (a fixed step, a speed
    // set at the race's start), so its rotation is worked out again only when it changes. 0 never spins.
    float spinTurn_ = 0;
    engine::Quat spin_{1, 0, 0, 0};
};

}  // namespace Racing
