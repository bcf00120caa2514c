/*
 * Lays out the controls of a world's canvases on the screen and flattens them into a list of
 * rectangles, text runs and lines. ForEachShownControl starts one Walk per active canvas, and Walk
 * recurses through the transforms, handing enabled controls to the visitor. BuildUiDrawList is
 * such a visitor: it picks the items to append by the control's kind. Items are painted in the
 * order they are appended, so parents lie beneath their children.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rich_label.h"
#include "engine/ui/text_scale.h"

namespace engine::ui {
namespace {

using Visit = std::function<void(const Control&, const Rect&, float)>;

const Canvas* CanvasOf(const GameObject& object) {
    for (const auto& c : object.components())
        if (const Canvas* canvas = c->AsCanvas()) return canvas;
    return nullptr;
}

// An object's own controls are visited before its children. An object without a control passes its
// parent's frame down unchanged.
void Walk(const GameObject& object, Rect parent, float scale, const Visit& visit) {
    if (!object.activeInHierarchy()) return;
    Rect childFrame = parent;
    bool placed = false;
    for (const auto& c : object.components()) {
        const Control* control = c->AsControl();
        if (!control) continue;
        // Laid out even when disabled, because a disabled first control still gives the children
        // their frame; only its visit is skipped.
        const Rect r = control->Layout(parent, scale);
        if (!placed) {
            childFrame = r;  // children are laid out in the object's first control
            placed = true;
        }
        if (control->enabled()) visit(*control, r, scale);
    }
    // A disabled inner canvas is not skipped: its subtree is walked here, in this frame and at the
    // outer canvas's scale.
    for (const Transform* child : object.transform().children()) {
        // A canvas inside another is a root of its own, walked in its own turn.
        if (const Canvas* inner = CanvasOf(child->gameObject()); inner && inner->enabled()) continue;
        Walk(child->gameObject(), childFrame, scale, visit);
    }
}

void AddText(const Label& label, const std::vector<TextSpan>& spans, const Rect& r, float scale,
             Rgba linkColor, UiDrawList& out) {
    // The call leaves in out.runs the layout for the returned size, so the runs and the size must
    // be used together.
    const float size =
        FittedFontSize(spans, r, label.fontSize * scale, label.alignment, label.wrap, out.runs, out.layout);
    for (const TextRun& run : out.runs) {
        const Rgba c = run.link >= 0 ? linkColor : label.color;
        out.items.push_back({UiDrawItem::Kind::Text, run.rect(), c, 0, size, run.text});
        if (run.link >= 0) {
            // An underline just below the glyphs' baseline area.
            const float y = run.top - run.height * 0.92f;
            out.items.push_back(
                {UiDrawItem::Kind::Line, {run.x, y, run.width, 0}, c, 0, std::max(1.0f, size / 16), {}});
        }
    }
}

void AddFocusRing(const Rect& r, float scale, UiDrawList& out) {
    // At scale 0.5 the width would be 1.5 and is raised to 2, while the gap simply shrinks to 1.
    const float w = std::max(2.0f, kFocusRingWidth * scale), gap = kFocusRingGap * scale;
    const Rect o{r.x - gap - w, r.y - gap - w, r.width + 2 * (gap + w), r.height + 2 * (gap + w)};
    // The bottom and top strips span the full width and the side strips lose 2 * w of height, so
    // no corner is covered twice.
    for (const Rect& strip :
         {Rect{o.x, o.y, o.width, w}, Rect{o.x, o.yMax() - w, o.width, w},
          Rect{o.x, o.y + w, w, o.height - 2 * w}, Rect{o.xMax() - w, o.y + w, w, o.height - 2 * w}})
        out.items.push_back({UiDrawItem::Kind::Rect, strip, kFocusRingColor, 0, 0, {}});
}

void AddStrokes(const Strokes& strokes, const Rect& r, float scale, UiDrawList& out) {
    if (strokes.color.a <= 0) return;
    const float width = std::max(1.0f, strokes.thickness * scale);
    for (const Strokes::Segment& s : strokes.segments) {
        // Segment ends are fractions of the rectangle: in a 200 x 100 box at (10, 20), the point
        // (1, 0.5) lands at (210, 70).
        const Vec2 from(r.x + s.from.x * r.width, r.y + s.from.y * r.height);
        const Vec2 to(r.x + s.to.x * r.width, r.y + s.to.y * r.height);
        // A line item runs from its rectangle's corner to the opposite one, so the size may be negative.
        out.items.push_back({UiDrawItem::Kind::Line,
                             {from.x, from.y, to.x - from.x, to.y - from.y},
                             strokes.color,
                             0,
                             width,
                             {}});
    }
}

}  // namespace

void ForEachShownControl(const World& world, int width, int height, const Visit& visit) {
    // Reused between calls on a thread, so `visit` must not call this function again: the inner
    // call would refill the list being looped over.
    thread_local std::vector<const Canvas*> canvases;
    EnabledCanvases(world, canvases);
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    for (const Canvas* canvas : canvases) {
        if (!canvas->gameObject().activeInHierarchy()) continue;
        Walk(canvas->gameObject(), screen, canvas->ScaleFactor(width, height), visit);
    }
}

void BuildUiDrawList(const World& world, int width, int height, UiDrawList& out) {
    out.items.clear();
    const detail::FocusState* focus = detail::FocusOf(world);
    // Null when nothing is focused or the ring is hidden, so the comparison below then matches no
    // control.
    const Control* ringed = focus && focus->ringShown ? focus->control.get() : nullptr;
    ForEachShownControl(world, width, height, [&](const Control& c, const Rect& r, float scale) {
        // The casts below are unchecked: a control's kind() must agree with its real class.
        switch (c.kind()) {
            case Control::Kind::Panel: {
                const auto& panel = static_cast<const Panel&>(c);
                if (panel.color.a > 0)
                    out.items.push_back(
                        {UiDrawItem::Kind::Rect, r, panel.color, panel.cornerRadius * scale, 0, {}});
                break;
            }
            case Control::Kind::Strokes:
                AddStrokes(static_cast<const Strokes&>(c), r, scale, out);
                break;
            case Control::Kind::Image: {
                const auto& image = static_cast<const Image&>(c);
                if (image.color.a > 0)
                    out.items.push_back(
                        {UiDrawItem::Kind::Rect, r, image.color, image.cornerRadius * scale, 0, {}});
                break;
            }
            case Control::Kind::Button: {
                const auto& button = static_cast<const Button&>(c);
                // Not being interactable wins over being held, so a button disabled in mid-press
                // shows disabledColor.
                const Rgba color = !button.interactable              ? button.disabledColor
                                   : IsHeldDown(button.gameObject()) ? button.pressedColor
                                                                     : button.color;
                if (color.a > 0)
                    out.items.push_back(
                        {UiDrawItem::Kind::Rect, r, color, button.cornerRadius * scale, 0, {}});
                break;
            }
            case Control::Kind::RichLabel: {
                const auto& rich = static_cast<const RichLabel&>(c);
                AddText(rich, rich.spans(), r, scale, rich.linkColor, out);
                break;
            }
            case Control::Kind::Label: {
                const auto& label = static_cast<const Label&>(c);
                // Link -1 marks plain text, so AddText uses the label's own color and draws no
                // underline.
                out.spans.assign(1, TextSpan{label.text, -1});
                AddText(label, out.spans, r, scale, label.color, out);
                break;
            }
            case Control::Kind::Other:
                break;
        }
        // Reached for every kind, so even a control that added no items gets its ring; its
        // children are painted later and may cover it.
        if (&c == ringed) AddFocusRing(r, scale, out);
    });
}

}  // namespace engine::ui
