/*
 * Splits a label's marked-up text into the plain text to show and spans tagged with link indices,
 * and finds the link under a screen point. The accessors call Parse first, which works only when
 * the text has changed, so callers need no separate refresh. The spans are views into shown_, so
 * they last only until the next parse that rebuilds it.
 */
#include "engine/ui/rich_label.h"

#include "engine/input/input.h"
#include "engine/ui/text_scale.h"

namespace engine::ui {
namespace {

// Reads "<link=ID>" or "<link="ID">" at `at`; on success gives the id and the index after '>'.
bool ReadLinkOpen(const std::string& t, size_t at, std::string& id, size_t& after) {
    static constexpr std::string_view kOpen = "<link=";
    if (t.compare(at, kOpen.size(), kOpen) != 0) return false;
    size_t i = at + kOpen.size();
    const bool quoted = i < t.size() && t[i] == '"';
    if (quoted) ++i;
    // A quoted id ends at a quote followed by the closing bracket, so it may itself contain a
    // bracket.
    const size_t close = t.find(quoted ? "\">" : ">", i);
    if (close == std::string::npos) return false;
    id = t.substr(i, close - i);
    after = close + (quoted ? 2 : 1);
    return true;
}

}  // namespace

void RichLabel::Parse() const {
    if (parsed_ && parsedFrom_ == text) return;
    parsed_ = true;
    parsedFrom_ = text;
    shown_.clear();
    links_.clear();
    ranges_.clear();
    static constexpr std::string_view kClose = "</link>";
    int open = -1;
    size_t spanStart = 0;
    auto endSpan = [&](int link) {
        // An empty stretch gets no range, though a link without text keeps its entry in links_.
        if (shown_.size() > spanStart) ranges_.push_back({spanStart, shown_.size(), link});
        spanStart = shown_.size();
    };
    for (size_t i = 0; i < text.size();) {
        std::string id;
        size_t after = 0;
        // Links do not nest: an opening tag inside a link is shown as typed, as is a malformed
        // one.
        if (open < 0 && text[i] == '<' && ReadLinkOpen(text, i, id, after)) {
            endSpan(-1);
            open = static_cast<int>(links_.size());
            links_.push_back({std::move(id), ""});
            i = after;
        } else if (open >= 0 && text.compare(i, kClose.size(), kClose) == 0) {
            endSpan(open);
            open = -1;
            i += kClose.size();
        } else {
            shown_ += text[i];
            if (open >= 0) links_[static_cast<size_t>(open)].text += text[i];
            ++i;
        }
    }
    endSpan(open);  // an unclosed link runs to the end
    // Views are made only now because appending to shown_ could move its characters; until here
    // the ranges hold offsets.
    spans_.clear();
    for (const SpanRange& r : ranges_)
        spans_.push_back({std::string_view(shown_).substr(r.begin, r.end - r.begin), r.link});
}

const std::vector<RichLabel::LinkInfo>& RichLabel::links() const {
    Parse();
    return links_;
}

const std::string& RichLabel::shownText() const {
    Parse();
    return shown_;
}

const std::vector<TextSpan>& RichLabel::spans() const {
    Parse();
    return spans_;
}

int RichLabel::FindIntersectingLink(Vec2 screenPoint, const Camera*) const {
    const int w = Input::screenWidth(), h = Input::screenHeight();
    const Rect box = ScreenRect(w, h);
    thread_local std::vector<TextRun> runs;
    thread_local TextLayoutScratch scratch;
    FittedFontSize(spans(), box, fontSize * ScaleFactor(w, h), alignment, wrap, runs, scratch);
    // A link wrapped over two lines has a run on each, and both carry its index.
    for (const TextRun& run : runs)
        if (run.link >= 0 && run.rect().Contains(screenPoint)) return run.link;
    return -1;
}

}  // namespace engine::ui
