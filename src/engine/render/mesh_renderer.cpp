#include "engine/render/mesh_renderer.h"

#include <string>

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)) {
    if (material) shared_.push_back(std::move(material));
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentOf<MeshRenderer>(other),
      mesh(other.mesh),
      distantMesh(other.distantMesh),
      distantBeyond(other.distantBeyond),
      shared_(other.shared_) {
    own_.reserve(other.own_.size());
    for (const MaterialPtr& m : other.own_)
        own_.push_back(std::make_shared<Material>(*m));
}

const MaterialPtr& MeshRenderer::sharedMaterial() {
    if (shared_.empty()) shared_.push_back(MakeMaterial("Default", Rgba{}));
    return shared_.front();
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    shared_.clear();
    if (material) shared_.push_back(std::move(material));
    own_.clear();
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    std::erase(materials, nullptr);
    shared_ = std::move(materials);
    own_.clear();
}

void MeshRenderer::MakeOwnCopies() {
    if (!own_.empty()) return;
    sharedMaterial();
    own_.reserve(shared_.size());
    for (const MaterialPtr& m : shared_) {
        auto copy = std::make_shared<Material>(*m);
        copy->name = m->name + std::string(Material::kInstanceSuffix);
        own_.push_back(std::move(copy));
    }
}

const MaterialPtr& MeshRenderer::material() {
    MakeOwnCopies();
    return own_.front();
}

const std::vector<MaterialPtr>& MeshRenderer::materials() {
    MakeOwnCopies();
    return own_;
}

Rgba MeshRenderer::GetColor(std::string_view param) const {
    const auto& drawn = drawnMaterials();
    if (!drawn.empty()) return drawn.front()->GetColor(param);
    return param == Material::kColor ? Rgba{} : Rgba{0, 0, 0, 0};  // as the white "Default" material would
}

}  // namespace engine
