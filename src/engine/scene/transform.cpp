/*
 * Links transforms into trees and converts poses between world and local space by walking the
 * parent chain. The stored pose is local, so a setter for a world value converts it under the
 * parent as it stands, and a later move of the parent carries the child along. Changes to the pose
 * or the parent end in Moved, which renews the version number.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

// A transform counts as its own child here, which is what makes SetParent refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        log::Error("Transform", "cannot parent '" + owner_->name() + "' below its own child '" +
                                    parent->gameObject().name() + "'");
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    Moved();
    if (parent_) recycling::AppendWithRoom(parent_->children_, this);
    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 6 under a parent scaled 2 gives a local 3; a parent axis of 0 cannot be
        // divided by, so the local value becomes 0.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
        Moved();
    }
    owner_->world().OnParentChanged(*owner_, wasActive);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s *= t->localScale_;
    return s;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Moved();
}

void Transform::SetRotation(Quat world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    Moved();
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rot) {
    SetPosition(world);
    SetRotation(rot);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    const Vec3 dir = worldPoint - position();
    // A point at the object's own position gives no direction, so the rotation stays.
    if (glm::dot(dir, dir) < kEpsilonSq) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(glm::normalize(q * rotation()));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    const Vec3 local = glm::inverse(rotation()) * (world - position());
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

}  // namespace engine
