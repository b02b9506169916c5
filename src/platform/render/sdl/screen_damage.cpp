#include "platform/render/sdl/screen_damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine::sdl {

namespace {

constexpr size_t kMostRects = 32;  // beyond this many, the closest are merged
constexpr size_t kMostPieces = 256;  // rectangles of changed pieces beyond which the window is drawn whole

int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

int64_t overlapArea(const SDL_Rect& a, const SDL_Rect& b) {
    const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? static_cast<int64_t>(w) * h : 0;
}

// mergeRects' scratch, kept for its memory: it runs every frame drawn in part.
std::vector<int64_t>& mergeHeld() {
    thread_local std::vector<int64_t> held;
    return held;
}
std::vector<std::pair<int64_t, size_t>>& mergeBest() {
    thread_local std::vector<std::pair<int64_t, size_t>> best;
    return best;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The pixels the vertices may touch, `margin` more on each side, within the output.
void addBounds(std::span<const SDL_Vertex> vs, int margin, int w, int h, std::vector<SDL_Rect>& out) {
    if (vs.empty()) return;
    float x0 = vs[0].position.x, x1 = x0, y0 = vs[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vs) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // Far off the window, or not a number: kept in range before the conversion.
    auto px = [](float v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    const int left = std::max(0, px(std::floor(x0)) - margin), top = std::max(0, px(std::floor(y0)) - margin);
    const int right = std::min(w, px(std::ceil(x1)) + margin), bottom = std::min(h, px(std::ceil(y1)) + margin);
    if (right > left && bottom > top) out.push_back({left, top, right - left, bottom - top});
}

/// Whether every corner's alpha is under `alpha` (of 255): next to nothing shows.
bool faint(std::span<const SDL_Vertex> vs, int alpha) {
    return std::all_of(vs.begin(), vs.end(), [alpha](const SDL_Vertex& v) { return v.color.a < alpha; });
}

}  // namespace

void mergeRects(std::vector<SDL_Rect>& rects, double rectangleCost) {
    // Two rectangles become one when the one round both is not much larger
    // than what they held to begin with: each rectangle costs a pass over the
    // draws under it, and every pixel more costs each draw there. Measured
    // against what they held, not against what they have grown to, so that a
    // chain of small ones does not join two far apart. A rectangle of its own
    // costs the main thread a draw call for each draw under it, which a
    // software rasteriser's main thread pays about as much for as for
    // filling some thousands of pixels more (`rectangleCost`): sparks a few
    // tens of pixels apart are drawn again together.
    std::vector<int64_t>& held = mergeHeld();
    held.resize(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) held[i] = area(rects[i]);
    auto join = [&](size_t i, size_t j) {
        const SDL_Rect u = unite(rects[i], rects[j]);
        held[i] = std::min(area(u), held[i] + held[j] - overlapArea(rects[i], rects[j]));
        rects[i] = u;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(j));
    };
    auto worthJoining = [&](size_t i, size_t j) {
        const auto u = static_cast<double>(area(unite(rects[i], rects[j])));
        const auto together = static_cast<double>(held[i] + held[j]);
        // The overlap only lowers the bound: most pairs fail before it is needed.
        if (u > 1.2 * together + rectangleCost) return false;
        return u <= 1.2 * (together - static_cast<double>(overlapArea(rects[i], rects[j]))) + rectangleCost;
    };
    // Passes until none joins: a rectangle that grew is tried again against
    // those after it at once, and against those before it in the next pass.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size();) {
                if (!worthJoining(i, j)) {
                    ++j;
                    continue;
                }
                join(i, j);
                merged = true;
                j = i + 1;
            }
    }
    // Too many still: the two that add least, one pair at a time. Each keeps its
    // cheapest partner among those after it, so that a join looks again only at
    // the pairs it changed.
    if (rects.size() <= kMostRects) return;
    auto added = [&](size_t i, size_t j) { return area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]); };
    std::vector<std::pair<int64_t, size_t>>& best = mergeBest();  // per rectangle: cost, partner
    auto findBest = [&](size_t i) {
        best[i] = {INT64_MAX, i};
        for (size_t j = i + 1; j < rects.size(); ++j)
            if (const int64_t a = added(i, j); a < best[i].first) best[i] = {a, j};
    };
    best.resize(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) findBest(i);
    while (rects.size() > kMostRects) {
        size_t bi = 0;
        for (size_t i = 1; i < rects.size(); ++i)
            if (best[i].first < best[bi].first) bi = i;
        const size_t bj = best[bi].second;
        join(bi, bj);
        best.erase(best.begin() + static_cast<std::ptrdiff_t>(bj));
        for (size_t i = 0; i < rects.size(); ++i) {
            auto& [cost, partner] = best[i];
            if (i == bi || partner == bi || partner == bj) {
                findBest(i);
                continue;
            }
            if (partner > bj) --partner;
            // The grown one may now be a cheaper partner for those before it.
            if (i < bi)
                if (const int64_t a = added(i, bi); a < cost) best[i] = {a, bi};
        }
    }
}

void ScreenDamage::piecesOf(const DrawnPiece& d, std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    ranges.clear();
    const auto vertices = static_cast<uint32_t>(d.vertices.size());
    // A batch of quads (particles), each of its own four corners: a piece each,
    // so that one spark that moves does not draw again the rectangle round all.
    bool quads = vertices >= 8 && vertices % 4 == 0 && d.indices.size() == vertices / 4 * 6;
    for (size_t i = 0; quads && i < d.indices.size(); ++i) {
        const auto first = static_cast<int>(i / 6 * 4);
        quads = d.indices[i] >= first && d.indices[i] < first + 4;
    }
    if (!quads) {
        ranges.emplace_back(0, vertices);
        return;
    }
    for (uint32_t q = 0; q < vertices; q += 4) ranges.emplace_back(q, 4);
}

void ScreenDamage::drewAll(std::span<const DrawnPiece> draws) {
    known_ = true;
    lagging_ = false;
    drewLast_ = true;
    drawStarts_.clear();
    shown_.clear();
    shownVertices_.clear();
    for (const DrawnPiece& d : draws) {
        drawStarts_.push_back(static_cast<uint32_t>(shown_.size()));
        piecesOf(d, ranges_);
        for (auto [first, count] : ranges_) {
            shown_.push_back({d.texture, static_cast<uint32_t>(shownVertices_.size()), count, 0});
            shownVertices_.insert(shownVertices_.end(), d.vertices.begin() + first, d.vertices.begin() + first + count);
        }
    }
}

bool ScreenDamage::plan(std::span<const DrawnPiece> draws, int w, int h, std::vector<SDL_Rect>& out) {
    out.clear();
    if (!known_ || draws.size() != drawStarts_.size() || w <= 0 || h <= 0) return false;
    // Where a piece was drawn, it may have been drawn again since, within the
    // tolerance of there, where another piece's rectangles crossed it.
    const int oldMargin = 1 + static_cast<int>(std::ceil(std::max(0.0f, tolerance_.pixels)));
    rects_.clear();
    nextStarts_.clear();
    next_.clear();
    nextVertices_.clear();
    bool lagging = false;
    // Whether every piece due now changed only gently since it was drawn.
    const float gentlePixels = 1.5f * tolerance_.pixels;
    const int gentleColour = 2 * tolerance_.colour;
    bool gentle = true;
    for (size_t i = 0; i < draws.size(); ++i) {
        const DrawnPiece& d = draws[i];
        nextStarts_.push_back(static_cast<uint32_t>(next_.size()));
        const uint32_t oldBegin = drawStarts_[i];
        const uint32_t oldEnd = i + 1 < drawStarts_.size() ? drawStarts_[i + 1] : static_cast<uint32_t>(shown_.size());
        piecesOf(d, ranges_);
        for (size_t k = 0; k < ranges_.size(); ++k) {
            const auto [first, count] = ranges_[k];
            const std::span<const SDL_Vertex> now = d.vertices.subspan(first, count);
            const Shown* old = oldBegin + k < oldEnd ? &shown_[oldBegin + k] : nullptr;
            bool due = true;
            if (old && old->texture == d.texture && old->vertices == count) {
                const SDL_Vertex* was = shownVertices_.data() + old->firstVertex;
                float moved = 0;
                int recoloured = 0;
                bool mapped = false, differs = false;
                for (uint32_t v = 0; v < count; ++v) {
                    const SDL_Vertex& a = was[v];
                    const SDL_Vertex& b = now[v];
                    moved = std::max({moved, std::abs(a.position.x - b.position.x), std::abs(a.position.y - b.position.y)});
                    recoloured = std::max({recoloured, std::abs(a.color.r - b.color.r), std::abs(a.color.g - b.color.g),
                                           std::abs(a.color.b - b.color.b), std::abs(a.color.a - b.color.a)});
                    mapped = mapped || a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y;
                    differs = differs || moved != 0 || recoloured != 0 || mapped;
                }
                gentle = gentle && !mapped && moved < gentlePixels && recoloured < gentleColour;
                if (!differs || (!mapped && moved < tolerance_.pixels && recoloured < tolerance_.colour &&
                                 static_cast<int>(old->waiting) + 1 < tolerance_.frames)) {
                    // Left as it is on show.
                    due = false;
                    next_.push_back({old->texture, static_cast<uint32_t>(nextVertices_.size()), count,
                                     differs ? old->waiting + 1 : 0});
                    nextVertices_.insert(nextVertices_.end(), was, was + count);
                    lagging = lagging || differs;
                }
            }
            if (!due) continue;
            // Coming, going or changing picture is gentle only for what is all but see-through.
            if (!old || old->texture != d.texture || old->vertices != count)
                gentle = gentle && faint(now, gentleColour) &&
                         (!old || faint({shownVertices_.data() + old->firstVertex, old->vertices}, gentleColour));
            if (old) addBounds({shownVertices_.data() + old->firstVertex, old->vertices}, oldMargin, w, h, rects_);
            addBounds(now, 1, w, h, rects_);
            next_.push_back({d.texture, static_cast<uint32_t>(nextVertices_.size()), count, 0});
            nextVertices_.insert(nextVertices_.end(), now.begin(), now.end());
        }
        // Pieces gone from this draw (sparks that died).
        for (uint32_t k = oldBegin + static_cast<uint32_t>(ranges_.size()); k < oldEnd; ++k) {
            const std::span<const SDL_Vertex> gone{shownVertices_.data() + shown_[k].firstVertex, shown_[k].vertices};
            addBounds(gone, oldMargin, w, h, rects_);
            gentle = gentle && faint(gone, gentleColour);
        }
    }
    // Gentle changes only, right after a frame that drew: they wait a frame,
    // and what is on show stays as it is (nothing is noted as drawn).
    if (!rects_.empty() && gentle && drewLast_ && tolerance_.everyOtherFrame) {
        drewLast_ = false;
        lagging_ = true;
        return true;
    }
    // Hundreds of sparks that all moved: merging their rectangles would cost
    // more than drawing the window.
    if (rects_.size() > kMostPieces) return false;
    // A rectangle fewer is worth 8,192 pixels more (a 90-pixel square), or a
    // hundredth of a small window, which stays drawn in part.
    mergeRects(rects_, std::min(8192.0, 0.01 * static_cast<double>(w) * h));
    int64_t covered = 0;
    for (const SDL_Rect& r : rects_) covered += area(r);
    if (static_cast<double>(covered) > tolerance_.largest * static_cast<double>(w) * h) return false;
    std::swap(drawStarts_, nextStarts_);
    std::swap(shown_, next_);
    std::swap(shownVertices_, nextVertices_);
    lagging_ = lagging;
    drewLast_ = !rects_.empty();
    out = rects_;
    return true;
}

}  // namespace engine::sdl
