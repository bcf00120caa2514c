#pragma once
// The engine's maths: a left-handed world with x to the right, y up and z forward.
//
// Vectors and rotations are glm types. Rotating with glm's quaternions already gives the engine's
// conventions numerically (a positive turn about y takes +z toward +x: clockwise seen from above);
// only the renderer has to remember that the world is left-handed.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// A colour, four floats in 0..1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr float kEpsilon = 0.00001f;
inline constexpr float kEpsilonSq = 9.9999994e-11f;  // squared length below which a direction is zero
inline constexpr float kMaxFloat = 3.4028235e38f;

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

// Length-1 copy of v, or the zero vector when |v| <= 0.00001. Inline: meshes normalise every normal.
inline Vec3 Normalized(Vec3 v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : Vec3(0);
}

// The shortest rotation that turns direction `from` onto direction `to` (neither needs unit length).
Quat FromToRotation(Vec3 from, Vec3 to);

// The rotation whose forward (+z) axis points along `forward` and whose up axis lies as close to `up` as
// it can. A zero forward gives the identity; a forward parallel to up keeps the up axis as given.
// Inline, as are the two below: every mover and camera calls them each frame, most often with a constant
// up, which the compiler then folds in (the same operations on the same values, so the same results).
inline Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// Spherical interpolation from a to b by t, t clamped to 0..1, the shorter way round.
inline Quat SlerpClamped(Quat a, Quat b, float t);

// Step from `current` straight toward `target` by at most `maxStep`. Lands exactly on the target when it
// is already there, or when maxStep >= 0 and the target is no farther than maxStep. A negative step
// moves away from the target.
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep);

// Euler angles in degrees, applied z first, then x, then y (so q = y * x * z).
Quat Euler(Vec3 degrees);
// The inverse of Euler: each angle in 0..360.
Vec3 ToEuler(Quat q);

// Rotation of `degrees` about `axis` (any length).
Quat AngleAxis(float degrees, Vec3 axis);

float Distance(Vec3 a, Vec3 b);

inline Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == Vec3(0)) return Identity();
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) return FromToRotation(kForward, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

inline Quat SlerpClamped(Quat a, Quat b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return glm::normalize(glm::slerp(a, b, t));
}

inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
    const Vec3 d = target - current;
    const float sq = glm::dot(d, d);
    if (sq == 0 || (maxStep >= 0 && sq <= maxStep * maxStep)) return target;
    return current + d / std::sqrt(sq) * maxStep;
}

}  // namespace engine
