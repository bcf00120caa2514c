#pragma once
// Draws a mesh with materials at its object's pose. Disabling the component hides it.
//
// Shared materials are assets that many renderers use. `material()` / `materials()` give this renderer's own
// copies, made on first access and named after the material followed by " (Instance)"; from then on the
// renderer draws its own copies. A clone shares the mesh and the shared materials, and gets copies of the
// original's own copies (so a flash on one car never shows on another).
//
// A renderer with several materials draws its mesh once per material, in order. Any material whose colour
// alpha is below 1 is drawn blended, after the opaque ones, back to front.
#include <string_view>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/render/enabled_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material);
    MeshRenderer(const MeshRenderer& other);

    MeshPtr mesh;
    // A plainer mesh drawn instead of `mesh` while the nearest point of the renderer's box lies farther than
    // `distantBeyond` from the camera, where the finer detail would be a few pixels across. Its box should
    // match the mesh's: culling and order go by the mesh's.
    MeshPtr distantMesh;
    float distantBeyond = 0;

    // The first shared material; a white "Default" one is made when there is none.
    const MaterialPtr& sharedMaterial();
    // The lists' buffers are kept blocks (engine/core/recycling.h): a clone's lists take what destroyed
    // renderers left.
    using MaterialList = recycling::PooledVector<MaterialPtr>;
    const MaterialList& sharedMaterials() const { return shared_; }
    // Replaces the shared materials and forgets this renderer's own copies.
    void SetSharedMaterial(MaterialPtr material);
    template <class List>
    void SetSharedMaterials(const List& materials) {
        SetSharedMaterials(MaterialList(materials.begin(), materials.end()));
    }
    void SetSharedMaterials(MaterialList materials);

    // This renderer's own copy of its first material (never null), and of all of them.
    const MaterialPtr& material();
    const MaterialList& materials();
    bool hasOwnMaterials() const { return !own_.empty(); }

    // A named colour of the own copy of the first material (made if needed), and the colour drawn now.
    void SetColor(std::string_view param, Rgba color) { material()->SetColor(param, color); }
    Rgba GetColor(std::string_view param) const;

    // What is drawn: the own copies once made, else the shared materials. Never allocates.
    const MaterialList& drawnMaterials() const { return own_.empty() ? shared_ : own_; }

    void OnEnable() override { EnabledList<MeshRenderer>::Add(this); }
    void OnDisable() override { EnabledList<MeshRenderer>::Remove(this); }

  private:
    friend class EnabledList<MeshRenderer>;
    void MakeOwnCopies();

    MaterialList shared_;
    MaterialList own_;
    ListSlot listSlot_;
};

}  // namespace engine
