/*
 * Decides which collider pairs overlap and reports each new touch to the components on both
 * objects. Enabling or disabling a collider enters it in or takes it out of the trigger system's
 * lists, which the per-frame pass walks. That pass compares bounding spheres first, runs the exact
 * sphere or box test on the pairs left, and matches the hits against the contacts kept from the
 * frame before. Only pairs without a kept contact are delivered, after the pass has finished with
 * the lists.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/log/log.h"

namespace engine {
namespace {

struct Obb {
    Vec3 centre;
    Vec3 axes[3];
    Vec3 half;
};

// The absolute scale keeps half extents non-negative under mirroring, which the clamp in SphereBox
// needs: size 2 at scale -3 gives half 3.
Obb ToObb(const Collider& c) {
    const Transform& t = c.transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    const Quat r = t.rotation();
    Obb b;
    b.centre = t.TransformPoint(c.center);
    b.axes[0] = r * kRight;
    b.axes[1] = r * kUp;
    b.axes[2] = r * kForward;
    b.half = c.shape == Collider::Shape::Box ? 0.5f * c.size * scale
                                             : Vec3(c.radius * std::max({scale.x, scale.y, scale.z}));
    return b;
}

float SphereRadius(const Collider& c) {
    const Vec3 s = glm::abs(c.transform().lossyScale());
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1, 2, -3) gives 1.5.
    return c.radius * std::max({s.x, s.y, s.z});
}

// A sphere round the whole volume, for a cheap first test.
float BoundingRadius(const Collider& c) {
    const Vec3 s = glm::abs(c.transform().lossyScale());
    if (c.shape == Collider::Shape::Sphere) return c.radius * std::max({s.x, s.y, s.z});
    // Half the box's diagonal: size (2, 2, 1) at scale 1 has half extents (1, 1, 0.5) and so
    // radius 1.5.
    return glm::length(0.5f * c.size * s);
}

// Bit for bit, so that a kept sphere is always the one the same inputs give.
bool Same(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}
bool Same(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Clamping the offset along each box axis gives the box point nearest to the sphere's centre. A
// centre inside the box is its own nearest point, so the distance is 0 and the test passes. Exact
// touching counts as overlap.
bool SphereBox(Vec3 p, float r, const Obb& b) {
    const Vec3 d = p - b.centre;
    Vec3 closest = b.centre;
    for (int i = 0; i < 3; ++i)
        closest += std::clamp(glm::dot(d, b.axes[i]), -b.half[i], b.half[i]) * b.axes[i];
    const Vec3 e = p - closest;
    return glm::dot(e, e) <= r * r;
}

bool BoxBox(const Obb& a, const Obb& b) {
    // Separating axis test over the 15 candidate axes.
    const Vec3 t = b.centre - a.centre;
    auto separated = [&](Vec3 axis) {
        // Parallel edges have a cross product near zero, which is no usable direction; the face
        // axes cover that case.
        if (glm::dot(axis, axis) < 1e-10f) return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axes[i], axis));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[i], axis));
        }
        // The axis need not be unit length, since both sides grow with it alike.
        return std::fabs(glm::dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a.axes[i]) || separated(b.axes[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a.axes[i], b.axes[j]))) return false;
    return true;
}

}  // namespace

bool Collider::Overlaps(const Collider& other) const {
    const bool sa = shape == Shape::Sphere, sb = other.shape == Shape::Sphere;
    if (sa && sb) {
        const float r = SphereRadius(*this) + SphereRadius(other);
        const Vec3 d = transform().TransformPoint(center) - other.transform().TransformPoint(other.center);
        return glm::dot(d, d) <= r * r;
    }
    if (sa) return SphereBox(transform().TransformPoint(center), SphereRadius(*this), ToObb(other));
    if (sb)
        return SphereBox(other.transform().TransformPoint(other.center), SphereRadius(other), ToObb(*this));
    return BoxBox(ToObb(*this), ToObb(other));
}

void Collider::OnEnable() {
    gameObject().world().GetSystem<TriggerSystem>(Phase::Triggers).Add(this);
}

void Collider::OnDisable() {
    if (auto* s = gameObject().world().FindSystem<TriggerSystem>()) s->Remove(this);
}

void TriggerSystem::Add(Collider* c) {
    // A repeated Add leaves no duplicates. isBody is read here, so setting it on a listed collider
    // puts it among the bodies only at the next Add.
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
    if (c->isBody && std::find(bodies_.begin(), bodies_.end(), c) == bodies_.end()) bodies_.push_back(c);
}

// Contacts are left alone here; the next pass drops those whose pair it no longer sees.
void TriggerSystem::Remove(Collider* c) {
    std::erase(colliders_, c);
    std::erase(bodies_, c);
}

void TriggerSystem::Deliver(GameObject& to, Collider& other) {
    // Indexing, not iterating: a handler may add a component.
    for (size_t i = 0; i < to.components().size(); ++i) {
        Component& c = *to.components()[i];
        if (!c.isActiveAndEnabled()) continue;
        // Caught per component, so one failing handler doesn't keep the rest from hearing of the
        // touch.
        try {
            c.OnTriggerEnter(other);
        } catch (const std::exception& e) {
            log::Error("Physics", "OnTriggerEnter on '" + to.name() + "': " + e.what());
        }
    }
}

const Collider::Bounds& TriggerSystem::WorldBounds(Collider& c) {
    Collider::Bounds& b = c.bounds_;
    const Transform* own = &c.transform();
    if (b.kept && b.shape == c.shape && Same(b.center, c.center) && Same(b.size, c.size) &&
        Same(b.sphereRadius, c.radius)) {
        const Transform* t = own;
        // Reaching the root means nothing moved. With newest 7, versions 5, 7, 3 keep the sphere;
        // a parent now at 9 stops the walk and forces a rebuild.
        while (t && t->poseVersion() <= b.newest)
            t = t->parent();
        if (!t) return b;
    }
    b.centre = own->TransformPoint(c.center);
    b.radius = BoundingRadius(c);
    b.shape = c.shape;
    b.center = c.center;
    b.size = c.size;
    b.sphereRadius = c.radius;
    b.newest = 0;
    for (const Transform* t = own; t; t = t->parent())
        b.newest = std::max(b.newest, t->poseVersion());
    b.kept = true;
    return b;
}

void TriggerSystem::RunPhase(Phase) {
    for (Contact& k : contacts_)
        k.seen = false;
    entered_.clear();
    for (Collider* body : bodies_) {
        if (!body->isActiveAndEnabled()) continue;
        const Vec3 bodyCentre = body->transform().TransformPoint(body->center);
        const float bodyRadius = BoundingRadius(*body);
        for (Collider* other : colliders_) {
            if (other == body || !other->isActiveAndEnabled() || other->gameObject().IsDoomed()) continue;
            // The body at the lower address does the testing, so a pair keeps the same order in
            // contacts_ from frame to frame.
            if (other->isBody && other < body) continue;  // a pair of bodies is tested once
            // Most road objects are far away: their bounding spheres settle it before the exact test.
            const Collider::Bounds& bounds = WorldBounds(*other);
            const Vec3 d = bounds.centre - bodyCentre;
            const float reach = bodyRadius + bounds.radius;
            // Squares are compared to spare a root: centres 5 apart with radii 2 and 2 give 25 >
            // 16, a miss.
            if (glm::dot(d, d) > reach * reach) continue;
            if (other->transform().IsChildOf(&body->transform())) continue;
            if (!body->Overlaps(*other)) continue;
            auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& k) {
                return k.body.get() == body && k.other.get() == other;
            });
            if (it != contacts_.end()) {
                it->seen = true;
            } else {
                recycling::AppendWithRoom(contacts_, Contact{body, other, true});
                recycling::AppendWithRoom(entered_, std::pair<Ref<Collider>, Ref<Collider>>{body, other});
            }
        }
    }
    // Dropping unseen contacts lets a later overlap of the same pair count as a new touch.
    std::erase_if(contacts_, [](const Contact& k) { return !k.seen; });
    // Reported after the pass: a handler may switch colliders on or off.
    for (auto& [bodyRef, otherRef] : entered_) {
        Collider* body = bodyRef.get();
        Collider* other = otherRef.get();
        // An earlier handler in this loop may have destroyed either collider.
        if (!body || !other) continue;
        GameObject& a = body->gameObject();
        GameObject& b = other->gameObject();
        Deliver(a, *other);
        Deliver(b, *body);
    }
}

}  // namespace engine
