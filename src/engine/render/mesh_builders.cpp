/*
 * Generates box, cylinder, sphere, flat rectangle and strip meshes as lists of positions, normals
 * and triangle indices. Each builder fills a fresh Mesh and shares no state with other calls.
 * Vertices must go in before the triangles that use them, because the triangle helper reads their
 * positions to work out the winding. Builders pass it a direction to face and so need not track
 * corner order themselves.
 */
#include "engine/render/mesh_builders.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine::meshes {
namespace {

// Adds triangle (a, b, c), swapping two corners when needed so that its front faces along `facing`.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 facing) {
    // In the order (a, b, c) this cross product points to the side the triangle faces, and
    // swapping b and c reverses it. The test needs just the sign, so `facing` need not have unit
    // length.
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, facing) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// A flat four-corner face: corners in order round the rim.
void AddQuad(Mesh& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
    const uint32_t a = AddVertex(m, p0, n), b = AddVertex(m, p1, n), c = AddVertex(m, p2, n),
                   d = AddVertex(m, p3, n);
    // Both triangles share the diagonal from p0 to p2, so the corners must follow the rim: in
    // crossed order the two would overlap.
    AddTriangle(m, a, b, c, n);
    AddTriangle(m, a, c, d, n);
}

}  // namespace

Mesh Box(Vec3 size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        // For size (2, 4, 6), h is (1, 2, 3). Axis 0 then gives u = (0, 2, 0) and v = (0, 0, 3),
        // and side 1 puts the face's centre at (1, 0, 0).
        const Vec3 u = axes[(axis + 1) % 3] * h[(axis + 1) % 3];
        const Vec3 v = axes[(axis + 2) % 3] * h[(axis + 2) % 3];
        for (float side : {1.0f, -1.0f}) {
            const Vec3 n = axes[axis] * side;
            const Vec3 c = n * h[axis];
            AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return m;
}

Mesh Cylinder(float radius, float height, int segments) {
    segments = std::clamp(segments, 3, 256);
    Mesh m;
    m.curved = true;  // the round side; the caps are flat but share the mesh
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // The remainder makes rim(segments) exactly the same point as rim(0), so the last side face
    // closes without a crack.
    auto rim = [&](int i) {
        const float a =
            glm::two_pi<float>() * static_cast<float>(i % segments) / static_cast<float>(segments);
        return Vec3(std::sin(a), 0, std::cos(a));
    };
    for (int i = 0; i < segments; ++i) {
        const Vec3 d0 = rim(i), d1 = rim(i + 1);
        const uint32_t a = AddVertex(m, d0 * radius + Vec3(0, y0, 0), d0);
        const uint32_t b = AddVertex(m, d0 * radius + Vec3(0, y1, 0), d0);
        const uint32_t c = AddVertex(m, d1 * radius + Vec3(0, y1, 0), d1);
        const uint32_t d = AddVertex(m, d1 * radius + Vec3(0, y0, 0), d1);
        // With at least three segments d0 and d1 are at most 120 degrees apart, so their sum is
        // never zero.
        const Vec3 facing = Normalized(d0 + d1);
        AddTriangle(m, a, b, c, facing);
        AddTriangle(m, a, c, d, facing);
    }
    // The caps get their own rim vertices because a vertex carries one normal, and the side's
    // point outwards.
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n(0, side, 0);
        const float y = side > 0 ? y1 : y0;
        const uint32_t centre = AddVertex(m, Vec3(0, y, 0), n);
        const auto first = static_cast<uint32_t>(m.positions.size());
        for (int i = 0; i < segments; ++i)
            AddVertex(m, rim(i) * radius + Vec3(0, y, 0), n);
        for (int i = 0; i < segments; ++i)
            AddTriangle(m, centre, first + static_cast<uint32_t>(i),
                        first + static_cast<uint32_t>((i + 1) % segments), n);
    }
    return m;
}

Mesh Sphere(float radius, int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    // With a single ring both triangles of a cell would be skipped as touching a pole, leaving no
    // surface.
    rings = std::clamp(rings, 2, 256);
    Mesh m;
    m.curved = true;
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a));
            AddVertex(m, n * radius, n);
        }
    }
    // A row has one vertex more than there are segments, the last repeating the first's direction,
    // so s + 1 needs no wrap. With 24 segments, r = 1 and s = 2 give a = 27, b = 28, c = 52, d =
    // 53.
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // The pole rows hold one point many times: skip their zero-area halves.
            if (r != 0) AddTriangle(m, a, b, d, m.normals[a] + m.normals[b] + m.normals[d]);
            if (r + 1 != static_cast<uint32_t>(rings))
                AddTriangle(m, a, d, c, m.normals[a] + m.normals[d] + m.normals[c]);
        }
    }
    return m;
}

Mesh Plane(float sizeX, float sizeZ) {
    Mesh m;
    const float x = sizeX * 0.5f, z = sizeZ * 0.5f;
    AddQuad(m, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, kUp);
    return m;
}

Mesh Ribbon(std::span<const RibbonSection> sections, bool closed) {
    Mesh m;
    const size_t n = sections.size();
    if (n < 2) return m;
    m.positions.reserve(n * 2);
    m.normals.reserve(n * 2);
    for (const RibbonSection& s : sections) {
        const Vec3 normal = Normalized(s.normal);
        AddVertex(m, s.left, normal);
        AddVertex(m, s.right, normal);
    }
    // Closing adds a span from the last section to the first: with 4 sections, i = 3 joins
    // vertices 6 and 7 to 0 and 1.
    const size_t spans = closed ? n : n - 1;
    m.indices.reserve(spans * 6);
    for (size_t i = 0; i < spans; ++i) {
        const auto l0 = static_cast<uint32_t>(2 * i), r0 = l0 + 1;
        const auto l1 = static_cast<uint32_t>(2 * ((i + 1) % n)), r1 = l1 + 1;
        const Vec3 facing = m.normals[l0] + m.normals[l1];
        AddTriangle(m, l0, r0, r1, facing);
        AddTriangle(m, l0, r1, l1, facing);
    }
    return m;
}

}  // namespace engine::meshes
