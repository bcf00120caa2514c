#include "engine/ui/text_layout.h"

namespace engine::ui {
namespace {

float PlainMeasure(std::string_view text, float fontSize) {
    int glyphs = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++glyphs;  // count UTF-8 lead bytes only
    return static_cast<float>(glyphs) * fontSize * 0.55f;
}

TextMeasure& Measure() {
    static TextMeasure measure = &PlainMeasure;
    return measure;
}

int Column(TextAlignment a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAlignment a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

void SetTextMeasure(TextMeasure measure) {
    Measure() = measure ? measure : &PlainMeasure;
}

float MeasureText(std::string_view text, float fontSize) {
    return text.empty() ? 0.0f : Measure()(text, fontSize);
}

void LayoutText(const std::vector<TextSpan>& spans, const Rect& box, float fontSize, TextAlignment alignment,
                bool wrap, std::vector<TextRun>& out, TextLayoutScratch& scratch) {
    out.clear();
    auto& pieces = scratch.pieces;
    pieces.clear();
    // Words, cut also where a span ends, each with the width of the spaces before it and whether a line
    // break came before it.
    float gap = 0;
    bool lineBreak = false;
    for (size_t s = 0; s < spans.size(); ++s) {
        const std::string_view t = spans[s].text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                // An empty line still takes its height: it is an empty piece that breaks before itself.
                if (lineBreak)
                    pieces.push_back({t.substr(i, 0), spans[s].link, static_cast<int>(s), 0, 0, true});
                lineBreak = true;
                gap = 0;
                ++i;
            } else if (t[i] == ' ' || t[i] == '\t') {
                size_t j = i;
                while (j < t.size() && (t[j] == ' ' || t[j] == '\t'))
                    ++j;
                gap += MeasureText(t.substr(i, j - i), fontSize);
                i = j;
            } else {
                size_t j = i;
                while (j < t.size() && t[j] != ' ' && t[j] != '\t' && t[j] != '\n')
                    ++j;
                const std::string_view word = t.substr(i, j - i);
                pieces.push_back(
                    {word, spans[s].link, static_cast<int>(s), MeasureText(word, fontSize), gap, lineBreak});
                gap = 0;
                lineBreak = false;
                i = j;
            }
        }
    }
    if (pieces.empty()) return;

    // Lines: a new one at each line break, and when wrapping, before a word that would pass the right edge
    // (a word is never cut, and spaces before a line's first word are dropped).
    auto& starts = scratch.lineStarts;
    starts.assign(1, 0);
    float pen = 0;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const auto& piece = pieces[p];
        const bool first = starts.back() == p;
        const float advance = (first ? 0 : piece.gap) + piece.width;
        const bool canBreak = piece.gap > 0 || piece.breakBefore;
        if (!first && (piece.breakBefore || (wrap && canBreak && pen + advance > box.width))) {
            starts.push_back(p);
            pen = piece.width;
        } else {
            pen += advance;
        }
    }
    starts.push_back(pieces.size());

    const float lineHeight = LineHeight(fontSize);
    const float total = lineHeight * static_cast<float>(starts.size() - 1);
    float top = box.yMax();
    if (Row(alignment) == 1) top = box.yMax() - (box.height - total) * 0.5f;
    if (Row(alignment) == 2) top = box.y + total;

    for (size_t line = 0; line + 1 < starts.size(); ++line, top -= lineHeight) {
        const size_t a = starts[line], b = starts[line + 1];
        float width = 0;
        for (size_t p = a; p < b; ++p)
            width += (p != a ? pieces[p].gap : 0) + pieces[p].width;
        float x = box.x;
        if (Column(alignment) == 1) x = box.x + (box.width - width) * 0.5f;
        if (Column(alignment) == 2) x = box.xMax() - width;
        // Runs: neighbouring pieces of one span on this line, drawn as one string (their spaces included).
        for (size_t p = a; p < b;) {
            if (p != a) x += pieces[p].gap;
            size_t q = p + 1;
            float runWidth = pieces[p].width;
            while (q < b && pieces[q].span == pieces[p].span) {
                runWidth += pieces[q].gap + pieces[q].width;
                ++q;
            }
            const char* begin = pieces[p].text.data();
            const char* end = pieces[q - 1].text.data() + pieces[q - 1].text.size();
            if (end > begin)
                out.push_back({std::string_view(begin, static_cast<size_t>(end - begin)), x, top, runWidth,
                               lineHeight, pieces[p].link});
            x += runWidth;
            p = q;
        }
    }
}

}  // namespace engine::ui
