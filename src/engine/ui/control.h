#pragma once
// User-interface controls, laid out by anchors so that one layout fits every screen size.
//
// A control's rectangle is made from its parent's: the nearest object above it that carries a control (or
// the screen, at a Canvas). anchorMin and anchorMax pick points of the parent's rectangle as shares of its
// size (0..1 from its bottom-left); offsetMin and offsetMax move the control's bottom-left and top-right
// corners away from those points, in reference pixels, which the canvas scales to the screen. Anchors equal
// on an axis give a fixed size there; anchors apart stretch with the parent.
//
// A control shows while its object is active and the component is enabled. Controls draw in tree order
// (parent before children, siblings in order); the last one drawn at a point is the one the pointer meets.
#include <vector>

#include "engine/render/enabled_list.h"
#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Control : public Component {
  public:
    Vec2 anchorMin{0, 0}, anchorMax{1, 1};
    Vec2 offsetMin{0, 0}, offsetMax{0, 0};  // reference pixels
    // Whether the control meets the pointer: it then blocks taps on the game behind it (IsPointerOverUI)
    // and can be clicked. Buttons and rich labels meet it unless told otherwise; other controls do not.
    bool raycastTarget = false;

    // A fixed size placed by one point: the control's point at `pivot` (shares of its own size) sits on the
    // parent's point at `pivot`, moved by `offset` reference pixels. PlaceAt({1, 1}, size) is the top-right.
    void PlaceAt(Vec2 pivot, Vec2 size, Vec2 offset = {0, 0});
    // Stretched between two anchor points with an inset of `margin` reference pixels on every side.
    void Stretch(Vec2 min = {0, 0}, Vec2 max = {1, 1}, float margin = 0);

    bool IsVisible() const { return isActiveAndEnabled(); }
    // The rectangle on a screen of engine::Input's size (or of width x height).
    Rect screenRect() const;
    Rect ScreenRect(int screenWidth, int screenHeight) const;
    // Reference pixels to screen pixels for this control (its canvas's scale; 1 outside any canvas).
    float ScaleFactor(int screenWidth, int screenHeight) const;

    // The rectangle inside `parent` with `scale` screen pixels per reference pixel.
    Rect Layout(const Rect& parent, float scale) const;

    // Which of the basic controls this is (controls.h, rich_label.h), so that drawing needs no dynamic_cast.
    enum class Kind : unsigned char { Other, Panel, Image, Strokes, Label, RichLabel, Button };
    Kind kind() const { return kind_; }

    const Control* AsControl() const final { return this; }

  protected:
    Kind kind_ = Kind::Other;  // set by each basic control's constructor; copies keep it
};

// The root of a user interface: its rectangle is the whole screen. Offsets and font sizes of the controls
// below it are in reference pixels: screen pixels on a referenceWidth x referenceHeight screen, scaled by
// width and height blended as matchWidthOrHeight says (0 width only, 1 height only), on a log scale.
class Canvas : public ComponentOf<Canvas> {
  public:
    float referenceWidth = 1280, referenceHeight = 720;
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases draw in rising order; equal ones in a fixed order

    float ScaleFactor(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void OnDisable() override;
    const Canvas* AsCanvas() const final { return this; }

  private:
    friend class EnabledList<Canvas>;
    ListSlot listSlot_;
};

// The canvases of `world` that are enabled, in drawing order.
void EnabledCanvases(const World& world, std::vector<const Canvas*>& out);

}  // namespace engine::ui
