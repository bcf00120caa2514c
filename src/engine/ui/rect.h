#pragma once
// A screen rectangle in pixels, x from the left edge and y from the BOTTOM edge (as engine::Input has it).
#include "engine/math/math.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0;           // bottom-left corner
    float width = 0, height = 0;  // may come out negative when offsets cross; such a rect contains nothing

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the left and bottom, excluded on the right and top, so that neighbours never share
    // a pixel.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::ui
