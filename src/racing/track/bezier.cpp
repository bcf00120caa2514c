/*
 * Evaluates curves by choosing a segment and a local u in it, then weighting the points around it.
 * GetCheckpoint and its copying twin pick four neighbouring entries and leave position and normal
 * to Blend, so they differ only in how the index wraps. GetPoint4 does the same on an open list,
 * which PathControlPoints can prepare from a plain path.
 */
#include "racing/track/bezier.h"

#include <cmath>

namespace Racing::Utils {
namespace {

using engine::Vec3;

// floor(s), limited to 0..maxIndex; a NaN or negative s gives 0.
int SegmentIndex(float s, int maxIndex) {
    if (!(s >= 0.0f)) return 0;
    // Compared as a float before the cast, since converting a value beyond int's range is
    // undefined.
    if (s >= static_cast<float>(maxIndex)) return maxIndex;
    return static_cast<int>(std::floor(s));
}

// Steps 2 to 5 of GetCheckpoint on four control points already picked.
Checkpoint Blend(const Checkpoint* c[4], float u) {
    Checkpoint out;
    out.position = Bezier::CatmullRom(c[0]->position, c[1]->position, c[2]->position, c[3]->position, u);

    float dist[4];
    for (int k = 0; k < 4; ++k)
        dist[k] = glm::distance(out.position, c[k]->position);
    int w = 0;
    for (int k = 1; k < 4; ++k)
        if (dist[k] < dist[w]) w = k;
    // The second nearest starts at the first index that is not w; strict comparisons give ties to
    // the lower index.
    int a = w == 0 ? 1 : 0;
    for (int k = a + 1; k < 4; ++k)
        if (k != w && dist[k] < dist[a]) a = k;

    const float span = glm::distance(c[w]->position, c[a]->position);
    float f;
    if (span > 0.0f) {
        // With W 1 unit from the position and 4 units from A, f is 0.25, so W's normal weighs
        // three quarters.
        f = dist[w] / span;
    } else if (dist[w] > 0.0f) {
        f = 1.0f;  // W and A coincide away from the position: dW / 0 is +infinity, clamped to 1
    } else {
        return out;  // 0 / 0: the blend is undefined and the normal stays the zero vector
    }
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    const Vec3 m = c[w]->normal + (c[a]->normal - c[w]->normal) * f;
    const float len = glm::length(m);
    if (len > engine::kEpsilon) out.normal = m / len;
    return out;
}

}  // namespace

Vec3 Bezier::CatmullRom(Vec3 c0, Vec3 c1, Vec3 c2, Vec3 c3, float u) {
    return 0.5f * (2.0f * c1 + (c2 - c0) * u + (2.0f * c0 - 5.0f * c1 + 4.0f * c2 - c3) * u * u +
                   (3.0f * c1 - c0 - 3.0f * c2 + c3) * u * u * u);
}

Checkpoint Bezier::GetCheckpoint(const Lane& checkpoints, float t) {
    const int n = static_cast<int>(checkpoints.size());
    if (n == 0) return {};
    // With 10 entries and t = 0.25, s is 2.5, so i is 2 and u is 0.5, between entries 3 and 4. At
    // t = 1, i stays 9 and u becomes 1, which lands on entry 11 % 10 = 1.
    const float s = static_cast<float>(n) * t;
    const int i = SegmentIndex(s, n - 1);
    const float u = s - static_cast<float>(i);
    const Checkpoint* c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = &checkpoints[(i + k) % n];
    return Blend(c, u);
}

Vec3 Bezier::GetPoint3(const std::vector<Vec3>& pts, float t) {
    if (pts.size() < 3) return Vec3(0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float r = 1.0f - t;
    return r * r * pts[0] + 2.0f * r * t * pts[1] + t * t * pts[2];
}

Vec3 Bezier::GetPoint4(const std::vector<Vec3>& pts, float t) {
    const int count = static_cast<int>(pts.size());
    if (count < 4) return Vec3(0);
    const float s = static_cast<float>(count - 3) * t;
    const int i = SegmentIndex(s, count - 4);
    const float u = s - static_cast<float>(i);
    return CatmullRom(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], u);
}

std::vector<Vec3> Bezier::PathControlPoints(const std::vector<Vec3>& path, int offset) {
    const int count = static_cast<int>(path.size());
    if (count < 2 || offset < 1) return {};
    std::vector<Vec3> a(static_cast<size_t>(count) + static_cast<size_t>(offset), Vec3(0));
    for (int k = 0; k < count; ++k)
        a[k + 1] = path[k];
    a[0] = a[1] + (a[1] - a[2]);
    const size_t z = a.size() - 1;
    a[z] = a[z - 1] + (a[z - 1] - a[z - 2]);
    const Vec3 d = a[1] - a[z - 1];
    // For a closed path P, Q, R, P with offset 2, the mirrored ends are replaced to give R, P, Q,
    // R, P, Q, so the curve runs smoothly through the joint.
    if (glm::dot(d, d) < engine::kEpsilonSq) {
        a[0] = a[z - 2];
        a[z] = a[2];
    }
    return a;
}

namespace detail {

Checkpoint GetCheckpointCopying(const Lane& checkpoints, float t) {
    if (checkpoints.empty()) return {};
    Lane e;
    e.reserve(checkpoints.size() + 3);
    e.assign(checkpoints.begin(), checkpoints.end());
    // Appending the first three entries replaces the modulo. With fewer than three, e[k] reads a
    // copy pushed just before, which repeats the list as the modulo does.
    for (int k = 0; k < 3; ++k)
        e.push_back(e[k]);
    const int count = static_cast<int>(e.size());
    const float s = static_cast<float>(count - 3) * t;
    const int i = SegmentIndex(s, count - 4);
    const float u = s - static_cast<float>(i);
    const Checkpoint* c[4] = {&e[i], &e[i + 1], &e[i + 2], &e[i + 3]};
    return Blend(c, u);
}

}  // namespace detail
}  // namespace Racing::Utils
