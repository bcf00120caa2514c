#pragma once
// Meshes on the GPU, uploaded once and found again by the mesh's address.
//
// An entry remembers its mesh by a weak pointer: when that mesh has died, its address may come back for a
// different mesh, and the entry is uploaded anew rather than drawn stale. Dead meshes are freed by Sweep.
#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "platform/gl/gl.h"

namespace platform::gl {

struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;  // 0: nothing to draw (an empty or broken mesh)
    bool curved = false;     // drawn with colour blended across each triangle (see engine::Mesh::curved)
    bool known = false;      // uploaded, or looked at and refused
    std::weak_ptr<const engine::Mesh> source;
};

class MeshCache {
  public:
    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache() { Clear(); }

    // The GPU copy of `mesh`, uploaded now if it has none (needs the GL context current).
    const GpuMesh& Get(const engine::MeshPtr& mesh);
    // Frees the copies of meshes that no longer exist.
    void Sweep();
    void Clear();
    size_t size() const { return entries_.size(); }
    long uploads() const { return uploads_; }

  private:
    static void Upload(const engine::Mesh& mesh, GpuMesh& gpu);
    static void Free(GpuMesh& gpu);
    std::unordered_map<const engine::Mesh*, GpuMesh> entries_;
    long uploads_ = 0;
};

}  // namespace platform::gl
