#include "engine/render/material.h"

#include <mutex>

#include "engine/core/recycling.h"

namespace engine {

namespace {
constexpr size_t kCopyNameRoom = 63;

// Copies whose last holder let go, kept whole for the next copy. Never destroyed: a copy may be let go
// while the program exits. The last holder may let go on any thread.
struct IdleCopies {
    std::mutex mutex;
    std::vector<Material*> copies;
};
IdleCopies& Idle() {
    static auto* idle = new IdleCopies();
    return *idle;
}

// An idle copy is not poisoned: it still owns its name's and parameters' storage, which the leak check
// must see through it.
struct ReturnToIdle {
    void operator()(Material* m) const noexcept {
        IdleCopies& idle = Idle();
        std::lock_guard lock(idle.mutex);
        try {
            idle.copies.push_back(m);
        } catch (...) {
            delete m;
        }
    }
};

Material* TakeIdle() {
    IdleCopies& idle = Idle();
    std::lock_guard lock(idle.mutex);
    if (idle.copies.empty()) return nullptr;
    Material* m = idle.copies.back();
    idle.copies.pop_back();
    return m;
}
}  // namespace

MaterialPtr CopyMaterial(const Material& original, std::string_view nameSuffix) {
    Material* copy = TakeIdle();
    if (copy) {
        *copy = original;
    } else {
        copy = new Material(original);
        // Room for most names, so that the copy can later take another material's name as it is.
        copy->name.reserve(kCopyNameRoom);
    }
    copy->name.append(nameSuffix);
    return MaterialPtr(copy, ReturnToIdle{}, recycling::BlockAllocator<Material>{});
}

Material::Material(std::string name, Rgba color) : name(std::move(name)) {
    colors_.emplace_back(kColor, color);
}

const Rgba* Material::Find(std::string_view param) const {
    for (const auto& [key, value] : colors_)
        if (key == param) return &value;
    return nullptr;
}

int Material::ColorIndex(std::string_view param) const {
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i].first == param) return static_cast<int>(i);
    return -1;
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
