#pragma once
// The basic controls: panels, images, labels and buttons. Sizes are in reference pixels (see control.h).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/control.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

// A container that groups and places controls; draws its colour (none by default) as a background.
class Panel : public ComponentOf<Panel, Control> {
  public:
    Panel() { kind_ = Kind::Panel; }
    Rgba color{0, 0, 0, 0};
    float cornerRadius = 0;  // reference pixels
};

// A coloured rectangle; its colour's alpha is its opacity.
class Image : public ComponentOf<Image, Control> {
  public:
    Image() { kind_ = Kind::Image; }
    Rgba color{1, 1, 1, 1};
    float cornerRadius = 0;
};

// Line art in the image's colour instead of a filled rectangle (a crack across the screen, say): straight
// segments between points given as shares of its own rectangle (0..1 from its bottom-left), each
// `thickness` reference pixels wide. Its colour's alpha fades it, as an image's does.
class Strokes : public ComponentOf<Strokes, Image> {
  public:
    Strokes() { kind_ = Kind::Strokes; }
    struct Segment {
        Vec2 from, to;
    };
    std::vector<Segment> segments;
    float thickness = 3;
};

// A line or block of text.
class Label : public ComponentOf<Label, Control> {
  public:
    Label() { kind_ = Kind::Label; }
    std::string text;
    float fontSize = 28;  // reference pixels
    Rgba color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = false;  // break lines between words at the right edge
};

// A rectangle that runs an operation when it is clicked: pressed and released over it (the release may come
// in the same frame as the press). It becomes the selected control when pressed.
class Button : public ComponentOf<Button, Control>, public PointerClickHandler {
  public:
    Button() {
        raycastTarget = true;
        kind_ = Kind::Button;
    }

    Rgba color{0.2f, 0.45f, 0.85f, 1};
    Rgba pressedColor{0.15f, 0.32f, 0.62f, 1};  // while held down over it
    Rgba disabledColor{0.45f, 0.45f, 0.45f, 0.8f};
    float cornerRadius = 8;
    bool interactable = true;  // when false it shows disabledColor and ignores clicks (it still blocks taps)
    // What a click runs. A clone copies it as it is, captures and all: bind clones' buttons after cloning.
    std::function<void()> onClick;

    // Makes a click raise `event` (a class-wide event outlives every button).
    void Bind(Event<>& event) {
        onClick = [&event] { event.Raise(); };
    }
    // Raised by every click a button takes, before its operation runs (the game's click sound joins it).
    static inline Event<> OnAnyClick{"Button.OnAnyClick"};

    void OnPointerClick() override {
        if (!interactable) return;
        OnAnyClick.Raise();
        if (onClick) onClick();
    }
};

}  // namespace engine::ui
