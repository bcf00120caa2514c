#include "engine/render/material.h"

namespace engine {

Material::Material(std::string name, Rgba color) : name(std::move(name)) {
    colors_.emplace_back(kColor, color);
}

const Rgba* Material::Find(std::string_view param) const {
    for (const auto& [key, value] : colors_)
        if (key == param) return &value;
    return nullptr;
}

Rgba Material::GetColor(std::string_view param) const {
    const Rgba* c = Find(param);
    return c ? *c : Rgba{0, 0, 0, 0};
}

void Material::SetColor(std::string_view param, Rgba color) {
    for (auto& [key, value] : colors_) {
        if (key == param) {
            value = color;
            return;
        }
    }
    colors_.emplace_back(std::string(param), color);
}

Rgba Material::emission() const {
    const Rgba* c = Find(kEmissionColor);
    return c ? Rgba{c->r, c->g, c->b, 1} : Rgba{0, 0, 0, 1};
}

}  // namespace engine
