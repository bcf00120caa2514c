/*
 * Holds two material lists, shared and own, and fills the own one on first demand. Once that has
 * entries it is what gets drawn, so replacing the shared materials must also empty it, or the
 * change would not show.
 */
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
        own_.push_back(CopyMaterial(*m));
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

void MeshRenderer::SetSharedMaterials(MaterialList materials) {
    // Null entries would be dereferenced when the own copies are made or a colour is read.
    std::erase(materials, nullptr);
    shared_ = std::move(materials);
    own_.clear();
}

void MeshRenderer::MakeOwnCopies() {
    if (!own_.empty()) return;
    // Puts in the default material when the list is empty, so that own_.front() exists afterwards.
    sharedMaterial();
    own_.reserve(shared_.size());
    for (const MaterialPtr& m : shared_)
        own_.push_back(CopyMaterial(*m, Material::kInstanceSuffix));
}

const MaterialPtr& MeshRenderer::material() {
    MakeOwnCopies();
    return own_.front();
}

const MeshRenderer::MaterialList& MeshRenderer::materials() {
    MakeOwnCopies();
    return own_;
}

Rgba MeshRenderer::GetColor(std::string_view param) const {
    // Reads without making copies, so asking for a colour leaves the renderer on its shared
    // materials.
    const auto& drawn = drawnMaterials();
    if (!drawn.empty()) return drawn.front()->GetColor(param);
    return param == Material::kColor ? Rgba{} : Rgba{0, 0, 0, 0};  // as the white "Default" material would
}

}  // namespace engine
