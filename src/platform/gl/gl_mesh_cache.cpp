/*
 * Copies engine meshes into GL vertex and index buffers on first request and hands back the same
 * copy while the mesh lives. Get finds the entry, frees what it held for a dead mesh and fills it
 * through Upload; Sweep and Clear drop entries, releasing their GL objects through Free first. The
 * GL context has to be current wherever entries hold GL objects, the clearing in the destructor
 * included.
 */
#include "platform/gl/gl_mesh_cache.h"

#include <vector>

#include "engine/log/log.h"
#include "platform/gl/shaders.h"

namespace platform::gl {

// The reference stays good while other meshes are added, since an unordered_map does not move its
// elements; only Sweep or Clear ends it.
const GpuMesh& MeshCache::Get(const engine::MeshPtr& mesh) {
    GpuMesh& gpu = entries_[mesh.get()];
    if (gpu.known && !gpu.source.expired()) return gpu;
    Free(gpu);
    // Marked before the validity check, so a broken mesh is warned about once and not at each
    // lookup. Its indexCount stays 0.
    gpu.known = true;
    gpu.source = mesh;
    if (!mesh->IsValid()) {
        engine::log::Warning("Renderer",
                             "a mesh with mismatched arrays or indices out of range is not drawn");
        return gpu;
    }
    if (!mesh->indices.empty()) Upload(*mesh, gpu);
    ++uploads_;
    return gpu;
}

void MeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            // The names must be freed before the erase, which would drop them without telling GL.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Clear() {
    for (auto& [mesh, gpu] : entries_)
        Free(gpu);
    entries_.clear();
}

void MeshCache::Free(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    // Back to zero names and not known: a second Free does nothing, and the next Get uploads anew.
    gpu = GpuMesh{};
}

void MeshCache::Upload(const engine::Mesh& mesh, GpuMesh& gpu) {
    // Colours count only when there is one per vertex; otherwise the mesh is laid out without
    // them.
    const bool coloured = mesh.colours.size() == mesh.positions.size();
    const size_t stride = coloured ? 10 : 6;  // floats per vertex
    std::vector<float> data;
    data.reserve(mesh.positions.size() * stride);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const engine::Vec3 p = mesh.positions[i];
        // A vertex with no normal of its own gets one pointing straight up.
        const engine::Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : engine::Vec3(0, 1, 0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        if (coloured) {
            const engine::Rgba c = mesh.colours[i];
            data.insert(data.end(), {c.r, c.g, c.b, c.a});
        }
    }
    gpu.curved = mesh.curved;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The stride is 40 bytes with colours and 24 without: position at byte 0, normal at 12, colour
    // at 24.
    const auto bytes = static_cast<GLsizei>(stride * sizeof(float));
    glEnableVertexAttribArray(shaders::kPosition);
    glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, bytes, nullptr);
    glEnableVertexAttribArray(shaders::kNormal);
    glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, bytes,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    if (coloured) {
        glEnableVertexAttribArray(shaders::kVertexColor);
        glVertexAttribPointer(shaders::kVertexColor, 4, GL_FLOAT, GL_FALSE, bytes,
                              reinterpret_cast<void*>(6 * sizeof(float)));
    } else {
        glDisableVertexAttribArray(shaders::kVertexColor);  // reads the constant white the renderer sets
    }
    glGenBuffers(1, &gpu.indexBuffer);
    // The vertex array records this binding, so it must be made while gpu.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindVertexArray(0);
}

}  // namespace platform::gl
