#pragma once
// A label whose text holds links: <link=ID>shown text</link> (or <link="ID">). Links show in linkColor,
// underlined, and FindIntersectingLink tells which one lies under a screen point. Other markup shows as
// typed.
#include <string>
#include <vector>

#include "engine/ui/controls.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class RichLabel : public ComponentOf<RichLabel, Label> {
  public:
    RichLabel() {
        raycastTarget = true;
        kind_ = Kind::RichLabel;
    }
    // A copy parses its own text: the parsed pieces are views into the label's own shown text.
    RichLabel(const RichLabel& other) : ComponentOf<RichLabel, Label>(other), linkColor(other.linkColor) {}

    Rgba linkColor{0.45f, 0.7f, 1, 1};

    struct LinkInfo {
        std::string id;    // what the markup names (an address, say)
        std::string text;  // what it shows
    };
    // The links of the current text, in order.
    const std::vector<LinkInfo>& links() const;
    // The text as shown, without markup.
    const std::string& shownText() const;
    // The pieces of shownText() with their links, for layout (views into shownText()).
    const std::vector<TextSpan>& spans() const;

    // The index of the link under `screenPoint` (pixels from the bottom-left), or -1. The label is drawn
    // flat on the screen, so `camera` is not needed; it is accepted for callers that have one.
    int FindIntersectingLink(Vec2 screenPoint, const Camera* camera = nullptr) const;

  private:
    void Parse() const;
    // Parsed from `text` when it changes; a clone parses its own copy.
    mutable std::string parsedFrom_;
    mutable bool parsed_ = false;
    mutable std::string shown_;
    mutable std::vector<LinkInfo> links_;
    mutable std::vector<TextSpan> spans_;
    struct SpanRange {
        size_t begin, end;
        int link;
    };
    mutable std::vector<SpanRange> ranges_;
};

}  // namespace engine::ui
