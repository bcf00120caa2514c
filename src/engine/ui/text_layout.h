#pragma once
// Text placed in a rectangle: lines broken at '\n' (and, when wrapping, between words), aligned, and cut into
// runs of one style that a backend draws as they are and that link lookups test against. Because the
// backend draws exactly these runs at exactly these places, what the player sees and what a tap finds agree.
//
// Widths come from a text measure that the drawing backend installs for its font; until then (headless) a
// plain one counts 0.55 x the font size per character.
#include <string_view>
#include <vector>

#include "engine/ui/rect.h"

namespace engine::ui {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Width in pixels of `text` (UTF-8, one line) at `fontSize` pixels.
using TextMeasure = float (*)(std::string_view text, float fontSize);
void SetTextMeasure(TextMeasure measure);  // nullptr: back to the plain measure
float MeasureText(std::string_view text, float fontSize);
// The height of one line, pixels.
inline float LineHeight(float fontSize) {
    return fontSize * 1.2f;
}

// A stretch of text with one style: a link's index, or -1 for plain text.
struct TextSpan {
    std::string_view text;
    int link = -1;
};

// One piece to draw: text (never holding a line break) with its top-left corner.
struct TextRun {
    std::string_view text;
    float x = 0, top = 0;  // pixels, top measured from the bottom of the screen like every y
    float width = 0, height = 0;
    int link = -1;
    Rect rect() const { return {x, top - height, width, height}; }
};

struct TextLayoutScratch {
    struct Piece {
        std::string_view text;
        int link, span;
        float width;
        float gap;  // width of the spaces before it (0 at a line's start is applied when laying out)
        bool breakBefore;
    };
    std::vector<Piece> pieces;
    std::vector<size_t> lineStarts;
};

// Lays `spans` out in `box`; runs are appended to `out` (cleared first). Text that does not fit is not cut.
void LayoutText(const std::vector<TextSpan>& spans, const Rect& box, float fontSize, TextAlignment alignment,
                bool wrap, std::vector<TextRun>& out, TextLayoutScratch& scratch);

}  // namespace engine::ui
