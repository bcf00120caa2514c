#pragma once
// Trigger volumes and their first-touch contacts.
//
// A collider is a sphere or a box on its object (centre and size in the object's local frame, scaled by
// its lossy scale). Each frame, in the trigger phase, every active "body" collider (the car's) is tested
// against every other active collider; when a pair starts to overlap, both objects' components get
// OnTriggerEnter once. The pair is forgotten when it stops overlapping or either side is inactive, so an
// object that is switched off and on again (a pooled pick-up) can be touched anew. Nothing allocates per
// frame once the lists have grown.
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class Collider : public ComponentOf<Collider> {
  public:
    enum class Shape { Sphere, Box };
    Shape shape = Shape::Sphere;
    Vec3 center{0};
    float radius = 0.5f;  // sphere
    Vec3 size{1};         // box, full edge lengths
    bool isTrigger = true;
    // A moving body is tested against every other collider; two colliders that are not bodies never are.
    bool isBody = false;

    void OnEnable() override;
    void OnDisable() override;

    // World-space overlap test with another collider.
    bool Overlaps(const Collider& other) const;

  private:
    friend class TriggerSystem;
    // The sphere round the volume in world space that the trigger pass last worked out, with what it
    // was worked out from: the volume's own fields and the newest pose version up the transform chain.
    // Pose versions only grow, and any change to a transform (its pose, its parent) gives it a version
    // newer than every one before, so the sphere holds while no transform up the chain is newer than
    // `newest`. Most road objects stand still, so their sphere is read back instead of worked out every
    // frame.
    struct Bounds {
        Vec3 centre{0};
        float radius = 0;
        bool kept = false;
        uint64_t newest = 0;
        Shape shape = Shape::Sphere;
        Vec3 center{0}, size{0};
        float sphereRadius = 0;
    };
    Bounds bounds_;
};

class TriggerSystem : public FrameSystem {
  public:
    explicit TriggerSystem(World&) {}
    void RunPhase(Phase phase) override;
    void Add(Collider* c);
    void Remove(Collider* c);
    size_t ContactCount() const { return contacts_.size(); }

  private:
    static void Deliver(GameObject& to, Collider& other);
    static const Collider::Bounds& WorldBounds(Collider& c);
    struct Contact {
        Ref<Collider> body, other;
        bool seen;
    };
    std::vector<Collider*> colliders_;
    std::vector<Collider*> bodies_;
    std::vector<Contact> contacts_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered_;
};

}  // namespace engine
