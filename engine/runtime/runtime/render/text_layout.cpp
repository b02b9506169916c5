#include "runtime/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kOneLineShare = 0.85f;

std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t to = s.find(at, from);
        parts.push_back(s.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
        if (to == std::string_view::npos) return parts;
        from = to + 1;
    }
}

struct Line {
    std::string text;
    Vec2 size;
};

/// Greedy: as many words on each line as `width` takes (a word wider than it
/// alone on its line). Nothing when the measure cannot measure.
std::optional<std::vector<Line>> greedy(TextMeasure& measure, std::string_view paragraph, float width, int pixels) {
    std::vector<Line> lines;
    Line line;
    for (std::string_view word : split(paragraph, ' ')) {
        if (word.empty()) continue;
        std::string longer = line.text.empty() ? std::string(word) : line.text + " " + std::string(word);
        const std::optional<Vec2> size = measure.lineSize(longer, pixels);
        if (!size) return std::nullopt;
        if (size->x <= width || line.text.empty()) {
            line = {std::move(longer), *size};
            continue;
        }
        lines.push_back(std::move(line));
        const std::optional<Vec2> alone = measure.lineSize(word, pixels);
        if (!alone) return std::nullopt;
        line = {std::string(word), *alone};
    }
    if (line.text.empty()) {
        const std::optional<Vec2> space = measure.lineSize(" ", pixels);
        line.size = {0, space ? space->y : 0};
    }
    lines.push_back(std::move(line));
    return lines;
}

/// The text at one size: its lines and whether they fit. Nothing when the
/// measure cannot measure.
std::optional<TextLayout> at(TextMeasure& measure, std::string_view text, Vec2 box, int pixels, bool wrap) {
    TextLayout l;
    l.pixels = pixels;
    l.lineSpacing = measure.lineSpacing(pixels);
    float widest = 0, height = 0;
    for (std::string_view paragraph : split(text, '\n')) {
        std::vector<Line> lines;
        if (!wrap) {
            const std::optional<Vec2> size = measure.lineSize(paragraph, pixels);
            if (!size) return std::nullopt;
            lines.push_back({std::string(paragraph), *size});
        } else {
            std::optional<std::vector<Line>> g = greedy(measure, paragraph, box.x, pixels);
            if (!g) return std::nullopt;
            // Even lines rather than a long one and a last word alone: the
            // narrowest width that still takes the paragraph in as many lines.
            if (g->size() > 1) {
                float lo = 0, hi = box.x;
                while (hi - lo > 1) {
                    const float mid = (lo + hi) * 0.5f;
                    std::optional<std::vector<Line>> narrower = greedy(measure, paragraph, mid, pixels);
                    if (!narrower) return std::nullopt;
                    if (narrower->size() <= g->size()) {
                        hi = mid;
                        if (narrower->size() == g->size()) g = std::move(narrower);
                    } else {
                        lo = mid;
                    }
                }
            }
            lines = std::move(*g);
        }
        for (Line& line : lines) {
            widest = std::max(widest, line.size.x);
            height = std::max(height, line.size.y);
            l.lines.push_back(std::move(line.text));
        }
    }
    l.extent = {widest, height + l.lineSpacing * static_cast<float>(l.lines.size() - 1)};
    // Half a pixel of slack: the box is in reference pixels scaled to the screen.
    l.fits = l.extent.x <= box.x + 0.5f && l.extent.y <= box.y + 0.5f;
    return l;
}

/// The largest layout from `pixels` down to `minPixels` that fits, else the one at
/// `minPixels`; nothing when the measure cannot measure.
std::optional<TextLayout> shrink(TextMeasure& measure, std::string_view text, Vec2 box, int pixels, int minPixels,
                                 bool wrap) {
    std::optional<TextLayout> l = at(measure, text, box, pixels, wrap);
    if (!l) return std::nullopt;
    int p = pixels;
    while (!l->fits && p > minPixels) {
        // One line scales with its size: jump near the size that fits, then step down.
        int next = p - 1;
        if (!wrap && l->lines.size() == 1 && l->extent.x > box.x && l->extent.x > 0)
            next = std::min(next, static_cast<int>(std::floor(static_cast<float>(p) * box.x / l->extent.x)) + 1);
        p = std::max(next, minPixels);
        std::optional<TextLayout> smaller = at(measure, text, box, p, wrap);
        if (!smaller) return std::nullopt;
        l = std::move(smaller);
    }
    return l;
}

}  // namespace

TextLayout layoutText(TextMeasure& measure, std::string_view text, Vec2 box, int pixels, int minPixels, bool wrap) {
    pixels = std::max(pixels, 1);
    minPixels = std::clamp(minPixels, 1, pixels);
    if (wrap) {
        // Rather one line a little smaller than two lines: down to kOneLineShare of the size.
        const int least = std::max(minPixels, static_cast<int>(std::ceil(static_cast<float>(pixels) * kOneLineShare)));
        const std::optional<TextLayout> one = shrink(measure, text, box, pixels, least, false);
        if (one && one->fits) return *one;
    }
    if (std::optional<TextLayout> l = shrink(measure, text, box, pixels, minPixels, wrap)) return *l;
    TextLayout as;
    as.pixels = pixels;
    as.lines.emplace_back(text);
    return as;
}

}  // namespace engine
