#include "engine/render/mesh.h"

#include <algorithm>

#include <glm/matrix.hpp>

namespace engine {

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    if (boundsOf_ == positions.data() && boundsCount_ == positions.size()) return boundsCache_;
    Bounds b{positions.front(), positions.front()};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    boundsCache_ = b;
    boundsOf_ = positions.data();
    boundsCount_ = positions.size();
    return b;
}

bool Mesh::IsValid() const {
    if (normals.size() != positions.size()) return false;
    if (!colours.empty() && colours.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
}

void AppendMesh(Mesh& into, const Mesh& part, const glm::mat4& transform, const Rgba* tint) {
    const auto base = static_cast<uint32_t>(into.positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool wantColours = tint || !part.colours.empty() || !into.colours.empty();
    if (wantColours && into.colours.size() < into.positions.size())
        into.colours.resize(into.positions.size(), Rgba{});
    // Meshes grow by many small parts (a road's kerbs quad by quad): room for this one at once, doubling.
    const auto grow = [](auto& v, size_t more) {
        if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
    };
    grow(into.positions, part.positions.size());
    grow(into.normals, part.positions.size());
    if (wantColours) grow(into.colours, part.positions.size());
    grow(into.indices, part.indices.size());
    // The identity (most parts) moves nothing: its products are exactly the inputs, so they are skipped.
    const bool identity = transform == glm::mat4(1.0f);
    for (size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(identity ? part.positions[i]
                                          : Vec3(transform * glm::vec4(part.positions[i], 1.0f)));
        into.normals.push_back(Normalized(identity ? part.normals[i] : normalMatrix * part.normals[i]));
        if (wantColours)
            into.colours.push_back(tint ? *tint : (part.colours.empty() ? Rgba{} : part.colours[i]));
    }
    // A transform that mirrors (negative determinant) would turn the faces inside out: swap two corners back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    into.curved = into.curved || part.curved;
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        into.indices.push_back(base + part.indices[t]);
        into.indices.push_back(base + part.indices[mirrored ? t + 2 : t + 1]);
        into.indices.push_back(base + part.indices[mirrored ? t + 1 : t + 2]);
    }
}

}  // namespace engine
