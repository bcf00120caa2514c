#pragma once
// The player's text size: every label's font size is multiplied by it (1 = as designed; 1.3, 1.6 larger).
// Controls keep their rectangles; a label whose larger text would not fit its rectangle is set as large as
// fits, and never smaller than as designed. So a larger text size never pushes text over another control.
#include <vector>

#include "engine/ui/text_layout.h"

namespace engine::ui {

// The scale for every world's labels, 1 by default; values are clamped to 1..2.
void SetTextScale(float scale);
float TextScale();

// The font size, in pixels, at which `spans` are laid out in `box`: `designed` pixels times the text scale,
// or as large as fits `box`, but never below `designed`. `runs` and `scratch` are work space; `runs` holds
// the layout at the returned size.
float FittedFontSize(const std::vector<TextSpan>& spans, const Rect& box, float designed,
                     TextAlignment alignment, bool wrap, std::vector<TextRun>& runs,
                     TextLayoutScratch& scratch);

}  // namespace engine::ui
