/*
 * Reads a recorded run in two ways: the pose at a time, and the time at a distance. Each lookup
 * keeps its own index, so the two can advance independently.
 */
#include "racing/ghost/ghost_path.h"

#include <cmath>
#include <cstdio>

namespace Racing {

bool GhostCursor::PoseAt(float time, engine::Vec3& position, engine::Quat& rotation) {
    if (!path_ || path_->empty() || time < path_->front().time || time > path_->back().time) return false;
    const GhostPath& p = *path_;
    while (pose_ + 1 < p.size() && p[pose_ + 1].time <= time)
        ++pose_;
    // Reached when time equals the last sample's time: there is no next sample to blend with.
    if (pose_ + 1 >= p.size()) {
        position = p[pose_].position;
        rotation = p[pose_].rotation;
        return true;
    }
    const GhostSample& a = p[pose_];
    const GhostSample& b = p[pose_ + 1];
    const float span = b.time - a.time;
    const float t = span > 0 ? (time - a.time) / span : 0;
    position = glm::mix(a.position, b.position, t);
    rotation = engine::SlerpClamped(a.rotation, b.rotation, t);
    return true;
}

std::optional<float> GhostCursor::TimeAt(float distance) {
    if (!path_ || path_->empty() || distance > path_->back().distance) return std::nullopt;
    const GhostPath& p = *path_;
    if (distance <= p.front().distance) return p.front().time;
    // The strict comparison finds the first arrival: with distances 10, 20, 20, a lookup of 20
    // stops between 10 and the first 20.
    while (distance_ + 1 < p.size() && p[distance_ + 1].distance < distance)
        ++distance_;
    const GhostSample& a = p[distance_];
    const GhostSample& b = p[distance_ + 1];
    const float span = b.distance - a.distance;
    const float t = span > 0 ? (distance - a.distance) / span : 1;
    return a.time + (b.time - a.time) * t;
}

std::string FormatGap(float seconds) {
    // Rounded first, so that -0.04 shows as +0.0 rather than -0.0.
    const float tenths = std::round(seconds * 10);
    char text[24];
    // The sign comes from the rounded value: -1.23 gives -12 tenths, printed as "-" and 1.2.
    std::snprintf(text, sizeof text, "%s%.1f", tenths < 0 ? "-" : "+", std::fabs(tenths) / 10);
    return text;
}

}  // namespace Racing
