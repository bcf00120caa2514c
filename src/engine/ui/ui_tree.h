#pragma once
// Walks the shown controls of a world in drawing order with their screen rectangles; the drawing list and
// the pointer's hit test both come from this one walk, so they always agree.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

// Calls `visit` for every shown control below every enabled canvas of `world`, in drawing order, with its
// rectangle on a width x height screen and the scale of reference pixels there.
void ForEachShownControl(const World& world, int width, int height,
                         const std::function<void(const Control&, const Rect&, float scale)>& visit);

// What a backend draws for the interface, in order, in screen pixels (y from the bottom).
struct UiDrawItem {
    enum class Kind { Rect, Text, Line } kind = Kind::Rect;
    Rect rect;  // Rect: the box; Text: the run's box (top-left is where the text starts); Line: from its
                // bottom-left corner to its top-right corner
    Rgba color;
    float rounding = 0;     // Rect: corner radius, pixels
    float fontSize = 0;     // Text: pixels; Line: its thickness, pixels
    std::string_view text;  // Text: one line of UTF-8, valid until the controls change
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    // Scratch kept between frames, so that a frame allocates nothing once warm.
    std::vector<TextRun> runs;
    TextLayoutScratch layout;
    std::vector<TextSpan> spans;
};

// The ring drawn round the focused control while its ring shows (see focus.h): four strips this many
// reference pixels wide (2 pixels at least), this far outside the control's rectangle, just after the
// control's own items.
inline constexpr Rgba kFocusRingColor{1.0f, 0.84f, 0.1f, 1.0f};
inline constexpr float kFocusRingWidth = 3, kFocusRingGap = 2;

void BuildUiDrawList(const World& world, int width, int height, UiDrawList& out);

}  // namespace engine::ui
