#pragma once
// A material: a name and named colour parameters ("_Color", "_EmissionColor", ...).
//
// Materials are assets shared by reference (std::shared_ptr). A renderer that wants to change its own look
// takes its own copy (MeshRenderer::material()), named after the material followed by " (Instance)", so the
// change reaches that renderer only. Setting a parameter that exists allocates nothing, so tweens may do it
// every frame.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/math/math.h"

namespace engine {

class Material {
  public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kInstanceSuffix = " (Instance)";

    // A material with the main colour "_Color" set to `color`.
    explicit Material(std::string name = "Default", Rgba color = {});

    std::string name;

    // The main colour ("_Color"); alpha below 1 draws the renderer blended.
    Rgba color() const { return GetColor(kColor); }
    void SetColor(Rgba color) { SetColor(kColor, color); }

    bool HasProperty(std::string_view param) const { return Find(param) != nullptr; }
    // The named colour, or transparent black when the material has no such parameter.
    Rgba GetColor(std::string_view param) const;
    // Sets the named colour, adding the parameter when the material lacks it.
    void SetColor(std::string_view param, Rgba color);
    // The place of the named parameter in colors(), or -1. A material never loses a parameter, so a place
    // stays good while the material lives: a caller that sets one colour often finds its name once.
    int ColorIndex(std::string_view param) const;
    Rgba ColorAt(int index) const { return colors_[static_cast<size_t>(index)].second; }
    void SetColorAt(int index, Rgba color) { colors_[static_cast<size_t>(index)].second = color; }
    using ColorList = recycling::PooledVector<std::pair<std::string, Rgba>>;
    const ColorList& colors() const { return colors_; }

    // What the renderer draws: "_EmissionColor" (black without one) is added to the lit colour.
    Rgba emission() const;
    bool IsTransparent() const { return color().a < 1.0f; }

  private:
    const Rgba* Find(std::string_view param) const;
    ColorList colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Rgba color) {
    return std::make_shared<Material>(std::move(name), color);
}

// A copy of `original` named after it followed by `nameSuffix`. A copy whose last holder lets go is kept
// whole for a later copy, with room for its name, so a renderer's own copies allocate nothing once a race
// has warmed up.
MaterialPtr CopyMaterial(const Material& original, std::string_view nameSuffix = {});

}  // namespace engine
