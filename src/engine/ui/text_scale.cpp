#include "engine/ui/text_scale.h"

#include <algorithm>
#include <atomic>

namespace engine::ui {

namespace {
std::atomic<float> textScale{1.0f};

// Whether every run lies inside `box` (half a pixel of rounding allowed).
bool Fits(const std::vector<TextRun>& runs, const Rect& box) {
    return std::all_of(runs.begin(), runs.end(), [&](const TextRun& r) {
        const Rect rr = r.rect();
        return rr.x >= box.x - 0.5f && rr.xMax() <= box.xMax() + 0.5f && rr.y >= box.y - 0.5f &&
               rr.yMax() <= box.yMax() + 0.5f;
    });
}
}  // namespace

void SetTextScale(float scale) {
    textScale = std::clamp(scale, 1.0f, 2.0f);
}

float TextScale() {
    return textScale;
}

float FittedFontSize(const std::vector<TextSpan>& spans, const Rect& box, float designed,
                     TextAlignment alignment, bool wrap, std::vector<TextRun>& runs,
                     TextLayoutScratch& scratch) {
    const float wanted = designed * TextScale();
    LayoutText(spans, box, wanted, alignment, wrap, runs, scratch);
    if (wanted <= designed || Fits(runs, box)) return wanted;
    // Down in steps of a twentieth of the gain, to the designed size (where it stays, fitting or not).
    const float step = (wanted - designed) / 20;
    for (float size = wanted - step; size > designed + step * 0.5f; size -= step) {
        LayoutText(spans, box, size, alignment, wrap, runs, scratch);
        if (Fits(runs, box)) return size;
    }
    LayoutText(spans, box, designed, alignment, wrap, runs, scratch);
    return designed;
}

}  // namespace engine::ui
