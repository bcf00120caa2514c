#include "engine/math/math.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace engine {

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return Identity();
    const float cosTheta = glm::dot(a, b);
    if (cosTheta < -1 + 1e-6f) {
        // Opposite directions: half a turn about any axis square to `from`.
        Vec3 axis = glm::cross(kForward, a);
        // With `from` along z the first cross product vanishes; the x axis is then square to it.
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kRight, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 a = Normalized(axis);
    if (a == Vec3(0)) return Identity();
    return glm::angleAxis(glm::radians(degrees), a);
}

Quat Euler(Vec3 degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign: -90 stays -90 and becomes 270 here.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;  // fold -0.00001 and 359.99999 onto 0
    return d;
}
}  // namespace

Vec3 ToEuler(Quat q) {
    // m = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the y and z turns act about the same line; put it all in y.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Only the difference or sum of the two turns survives: Euler of (90, 30, 10) reads back
        // as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float Distance(Vec3 a, Vec3 b) {
    return glm::length(b - a);
}

}  // namespace engine
