#pragma once
// Mesh data on the CPU: what the backend uploads once and draws many times.
//
// Meshes are assets: a renderer holds a std::shared_ptr<const Mesh>, shared by every clone, and a mesh never
// changes once it is shared (make a new one instead), so a backend may cache its upload by the mesh's address
// for as long as the mesh lives.
//
// Winding: seen from the front, a triangle's corners run clockwise, so that cross(b - a, c - a) points out of
// the front face in the engine's left-handed world. The builders keep to it, and normals point the same way.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/math.h"

namespace engine {

struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 centre() const { return (min + max) * 0.5f; }
};

struct Mesh {
    std::vector<Vec3> positions;    // local units
    std::vector<Vec3> normals;      // unit length, one per position
    std::vector<Rgba> colours;      // empty, or one per position; multiplies the material colour
    std::vector<uint32_t> indices;  // triangles, three per face
    // Curved: the normals differ across a face, so light is blended across each triangle (as is fog, which
    // matters for faces large enough for the fog to change across them). A mesh of flat faces (false) is
    // drawn with one colour per triangle, which is cheaper to fill.
    bool curved = false;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // The box around every position; all zero for an empty mesh. Kept after the first call until the
    // positions move to other storage or change in number (a shared mesh never changes, so renderers ask
    // every frame).
    Bounds bounds() const;
    // True when the arrays agree: normals (and colours, if any) per position, whole triangles, indices in
    // range.
    bool IsValid() const;

  private:
    mutable Bounds boundsCache_;
    mutable const Vec3* boundsOf_ = nullptr;
    mutable size_t boundsCount_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Appends `part` to `into`, moved by `transform` (normals by its inverse transpose). When `tint` is given,
// every appended vertex gets that colour (and vertices already in `into` without colours get white). A curved
// part makes the whole mesh curved.
void AppendMesh(Mesh& into, const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f),
                const Rgba* tint = nullptr);

}  // namespace engine
