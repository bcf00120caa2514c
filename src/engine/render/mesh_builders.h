#pragma once
// Simple meshes that models are built from. Every builder keeps the winding rule of engine/render/mesh.h.
#include <span>

#include "engine/render/mesh.h"

namespace engine::meshes {

// A box of `size` (full edge lengths) centred on the origin, with flat faces.
Mesh Box(Vec3 size = Vec3(1));
// A cylinder standing on the y axis, centred on the origin, with flat caps and a smooth (curved) side.
// segments is clamped to 3..256.
Mesh Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
// A sphere centred on the origin, smooth (curved). segments (round the y axis) is clamped to 3..256, rings
// to 2..256.
Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 12);
// A flat square of `size` in the x-z plane facing +y, centred on the origin.
Mesh Plane(float sizeX, float sizeZ);

// One cross-section of a ribbon: its two edge points and the surface normal there.
struct RibbonSection {
    Vec3 left{0}, right{0};
    Vec3 normal{0, 1, 0};
};
// The strip through consecutive sections, facing along their normals. With `closed` the last section joins
// the first. Fewer than two sections give an empty mesh.
Mesh Ribbon(std::span<const RibbonSection> sections, bool closed = false);

inline MeshPtr Share(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace engine::meshes
