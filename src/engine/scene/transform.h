#pragma once
// The transform of a scene object: a parent, local position, rotation and scale, and the world pose
// derived from them. Parents and children always belong to the same world; a child dies with its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    using ChildList = recycling::PooledVector<Transform*>;
    const ChildList& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Room for `count` children, so that parenting that many later allocates nothing.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    // Finds a direct child by name; nullptr when there is none.
    Transform* Find(std::string_view name) const;

    // Re-parents (nullptr: to the scene root). With worldPositionStays the world pose is kept,
    // otherwise the local pose is. Refuses (and logs) a parent inside this object's own subtree.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = q;
        Moved();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) {
        localRotation_ = Euler(degrees);
        Moved();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 world, Quat rotation);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }

    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }

    // Turns the forward axis toward a world point, with `up` as the up hint.
    void LookAt(Vec3 worldPoint, Vec3 up = kUp);
    // Turns the object about the line through `point` along `axis` by `degrees`, moving it as well.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    bool IsChildOf(const Transform* ancestor) const;

    // A number that changes whenever this transform's local pose or parent does, and is never given to
    // another transform: one that has moved no more keeps its number. A world pose worked out earlier
    // holds as long as the numbers of the transform and of every parent up the chain hold.
    uint64_t poseVersion() const { return version_; }

  private:
    friend class World;
    friend class GameObject;
    // Back to the pose and place of a new transform: no parent, no children (the list's block goes back).
    void Reset() {
        parent_ = nullptr;
        ChildList().swap(children_);
        localPosition_ = Vec3(0);
        localRotation_ = Quat(1, 0, 0, 0);
        localScale_ = Vec3(1);
        Moved();
    }
    void Moved() { version_ = ++changes_; }
    static inline uint64_t changes_ = 0;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    uint64_t version_ = ++changes_;
};

// Inline: read many times a frame (movers, cameras, rotators, triggers), mostly up short chains.
inline Vec3 Transform::position() const {
    Vec3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

inline Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation_ * q;
    return q;
}

}  // namespace engine
