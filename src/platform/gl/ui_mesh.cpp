/*
 * Turns glyph boxes, rectangles, strokes and convex polygons into one vertex array and one index
 * array, ready to be drawn as plain triangles. Rect and Line work out a loop of corners and pass
 * it to Convex, which writes the softened shape; a square-cornered Rect goes through Glyph as a
 * bare quad instead. Indices count from the start of the whole mesh, and shapes lie in the order
 * they were added since Clear. The scratch vectors are members that calls reuse, so one mesh takes
 * one caller at a time.
 */
#include "platform/gl/ui_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform::gl {
namespace {

// How far a rounded corner's straight pieces may stray from its arc, pixels.
constexpr float kArcError = 0.3f;

// A chord across the angle t strays radius * (1 - cos(t / 2)) from its arc; this solves that for t
// at the allowed error and rounds the pieces up. Radius 10 gives acos(0.97) = 0.245, a step of
// 0.49 and so 4 pieces. The max keeps acos in its domain for a radius under 0.15.
int StepsPerQuarter(float radius) {
    const float step = 2.0f * std::acos(std::max(1.0f - kArcError / radius, -1.0f));
    return std::clamp(static_cast<int>(std::ceil(1.5707964f / step)), 2, 16);
}

}  // namespace

void TriangulateWithShortCuts(std::span<const glm::vec2> corners, std::vector<int>& out,
                              std::vector<int>& ring) {
    out.clear();
    ring.clear();
    for (size_t i = 0; i < corners.size(); ++i)
        ring.push_back(static_cast<int>(i));
    while (ring.size() >= 3) {
        // The corner whose neighbours lie closest together: cutting it off makes the shortest cut.
        const size_t count = ring.size();
        size_t best = 0;
        float bestLength = FLT_MAX;
        for (size_t i = 0; i < count; ++i) {
            const glm::vec2 cut = corners[static_cast<size_t>(ring[(i + count - 1) % count])] -
                                  corners[static_cast<size_t>(ring[(i + 1) % count])];
            // Squared lengths order the cuts just as well, and the first of equal ones wins. A
            // unit square gives the triangles 3, 0, 1 and 3, 1, 2; then two corners are left and
            // the loop ends.
            if (const float length = cut.x * cut.x + cut.y * cut.y; length < bestLength) {
                bestLength = length;
                best = i;
            }
        }
        out.insert(out.end(), {ring[(best + count - 1) % count], ring[best], ring[(best + 1) % count]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

void UiMesh::Clear() {
    vertices_.clear();
    indices_.clear();
}

void UiMesh::Corner(glm::vec2 p, const unsigned char* c, unsigned char alpha) {
    vertices_.push_back({p.x, p.y, 0, 0, {c[0], c[1], c[2], alpha}});
}

void UiMesh::Glyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   const unsigned char* c) {
    // Must be read before the corners go in: the six indices are relative to it.
    const auto base = static_cast<unsigned>(vertices_.size());
    vertices_.push_back({x0, y0, u0, v0, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x1, y0, u1, v0, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x1, y1, u1, v1, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x0, y1, u0, v1, {c[0], c[1], c[2], c[3]}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::Rect(float x0, float y0, float x1, float y1, float radius, const unsigned char* c) {
    // Arcs larger than half the shorter side would overlap, so a 100 x 20 box asked for radius 50
    // gets 10 and becomes a pill.
    radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    if (radius < 0.5f) {
        Glyph(x0, y0, x1, y1, 0, 0, 0, 0, c);
        return;
    }
    // The four corners' arcs, clockwise on screen from the top-right one.
    outline_.clear();
    const int steps = StepsPerQuarter(radius);
    const glm::vec2 centres[4] = {{x1 - radius, y0 + radius},
                                  {x1 - radius, y1 - radius},
                                  {x0 + radius, y1 - radius},
                                  {x0 + radius, y0 + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int s = 0; s <= steps; ++s) {
            // Quarter turns from -90 degrees on: corner 0 runs from straight up to straight right,
            // as y points down. Both ends of an arc are included, so the straight sides come from
            // joining one arc's end to the next one's start.
            const float a =
                (static_cast<float>(corner) - 1 + static_cast<float>(s) / static_cast<float>(steps)) *
                1.5707964f;
            const glm::vec2 p = centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a));
            // A side as long as the corners' arcs leave nothing of: its two ends are one corner.
            if (outline_.empty() || glm::distance(p, outline_.back()) > 1e-3f) outline_.push_back(p);
        }
    // The loop closes on itself, so the last point can repeat the first. Convex needs them
    // distinct: an edge without length has no normal, and the corner would move by a whole pixel
    // instead of half.
    if (outline_.size() > 1 && glm::distance(outline_.front(), outline_.back()) <= 1e-3f) outline_.pop_back();
    Convex(outline_, c);
}

void UiMesh::Line(glm::vec2 from, glm::vec2 to, float thickness, const unsigned char* c) {
    const glm::vec2 along = to - from;
    const float length = glm::length(along);
    if (length < 1e-3f) return;
    // Half the thickness, at right angles to the stroke. From (0, 0) to (10, 0) at thickness 2
    // this is (0, 1). The length test above keeps the division from zero.
    const glm::vec2 side = glm::vec2(-along.y, along.x) * (thickness * 0.5f / length);
    const glm::vec2 corners[4] = {from + side, to + side, to - side, from - side};
    Convex(corners, c);
}

void UiMesh::Convex(std::span<const glm::vec2> corners, const unsigned char* c) {
    const size_t n = corners.size();
    if (n < 3) return;
    float twiceArea = 0;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // The sum's sign tells which way round the corners go; a shape without area has no outside and
    // adds nothing.
    if (std::abs(twiceArea) < 1e-6f) return;
    // Each corner twice: half a pixel inside the outline at full colour, half a pixel outside it clear, so
    // the edge fades over one pixel. A corner moves along the mean of its two edges' normals, lengthened so
    // that both edges move by the same half pixel.
    const float outward = twiceArea > 0 ? 1.0f : -1.0f;
    const auto base = static_cast<unsigned>(vertices_.size());
    for (size_t i = 0; i < n; ++i) {
        auto normal = [&](glm::vec2 a, glm::vec2 b) {
            const glm::vec2 d = b - a;
            const float l = glm::length(d);
            return l > 1e-6f ? glm::vec2(d.y, -d.x) * (outward / l) : glm::vec2(0);
        };
        glm::vec2 m =
            (normal(corners[(i + n - 1) % n], corners[i]) + normal(corners[i], corners[(i + 1) % n])) * 0.5f;
        const float m2 = glm::dot(m, m);
        // The mean normal m is shorter the sharper the corner, and m * 0.5 / m2 restores the half
        // pixel for both edges. A right angle has m = (0.5, -0.5), m2 = 0.5 and so moves by (0.5,
        // -0.5). The cap of 100 keeps a needle-sharp corner within 5 pixels.
        m *= m2 > 1e-6f ? std::min(1.0f / m2, 100.0f) * 0.5f : 0.0f;
        Corner(corners[i] - m, c, c[3]);
        Corner(corners[i] + m, c, 0);
    }
    // Kept apart from outline_, which Rect passes in as `corners`. Inner points sit at even
    // offsets from base, their outer partners at odd ones, hence the doubling of k below.
    inner_.clear();
    for (size_t i = 0; i < n; ++i)
        inner_.emplace_back(vertices_[base + 2 * i].x, vertices_[base + 2 * i].y);
    TriangulateWithShortCuts(inner_, cut_, ring_);
    for (const int k : cut_)
        indices_.push_back(base + 2 * static_cast<unsigned>(k));
    // Two triangles along each edge join the inner ring to the clear outer one. A four-cornered
    // shape ends up with 8 vertices and 6 + 24 indices.
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = (i + 1) % static_cast<unsigned>(n);
        const unsigned in0 = base + 2 * i, out0 = in0 + 1, in1 = base + 2 * j, out1 = in1 + 1;
        indices_.insert(indices_.end(), {in0, in1, out1, in0, out1, out0});
    }
}

}  // namespace platform::gl
