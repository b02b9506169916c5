#include "runtime/render/line_outline.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

/// Sides of a polygon standing in for a circle of radius r output pixels.
int roundSteps(float r) { return std::clamp(static_cast<int>(r), 8, 32); }

/// Narrower than this (in output pixels) a round part would not show.
constexpr float kLeastRadius = 0.75f;

}  // namespace

void LineOutline::reset(Color color, bool roundJoins) {
    color_ = color;
    round_ = roundJoins;
    points_ = 0;
    anySegment_ = false;
    vertices_.clear();
    indices_.clear();
    endVertices_.clear();
    endIndices_.clear();
    bodyBounds_ = endBounds_ = {};
}

int LineOutline::vertex(std::vector<Vertex>& vs, Vec2 at) {
    vs.push_back({at, color_, {0, 0}});
    (&vs == &vertices_ ? bodyBounds_ : endBounds_).add(at);
    return static_cast<int>(vs.size()) - 1;
}

void LineOutline::arc(std::vector<Vertex>& vs, std::vector<int>& is, Vec2 centre, float r, Vec2 from, float sweep) {
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) * roundSteps(r) / (2 * kPi) - 1e-4f)));
    const int c = vertex(vs, centre);
    const int first = static_cast<int>(vs.size());
    for (int k = 0; k <= steps; ++k) {
        const float t = sweep * static_cast<float>(k) / static_cast<float>(steps);
        const float cs = std::cos(t), sn = std::sin(t);
        vertex(vs, centre + Vec2{from.x * cs - from.y * sn, from.x * sn + from.y * cs} * r);
    }
    for (int k = 0; k < steps; ++k) is.insert(is.end(), {c, first + k, first + k + 1});
}

void LineOutline::add(Vec2 p, float width) {
    ++points_;
    if (points_ == 1) {
        // The round start (alone, a dot).
        if (round_ && width * 0.5f >= kLeastRadius) arc(vertices_, indices_, p, width * 0.5f, {1, 0}, 2 * kPi);
        last_ = p;
        lastWidth_ = width;
        return;
    }
    const Vec2 d = p - last_;
    const float len = d.length();
    const Vec2 from = last_;
    const float fromWidth = lastWidth_;
    last_ = p;
    lastWidth_ = width;
    if (len <= 0) return;  // a point repeated adds nothing
    const Vec2 dir = d * (1.0f / len);
    const Vec2 n{-dir.y, dir.x};
    const int a = vertex(vertices_, from + n * (fromWidth * 0.5f)),
              b = vertex(vertices_, from - n * (fromWidth * 0.5f));
    const int c = vertex(vertices_, p - n * (width * 0.5f)), e = vertex(vertices_, p + n * (width * 0.5f));
    indices_.insert(indices_.end(), {a, b, c, a, c, e});
    // Where the line turns, the strips leave a wedge open on the outer side:
    // filled with the arc between them, so the stroke is round there.
    if (anySegment_ && round_ && fromWidth * 0.5f >= kLeastRadius) {
        const float cross = lastDir_.x * dir.y - lastDir_.y * dir.x, dot = lastDir_.x * dir.x + lastDir_.y * dir.y;
        const float turn = std::atan2(cross, dot);
        if (turn != 0) {
            const Vec2 outer = turn > 0 ? Vec2{lastDir_.y, -lastDir_.x} : Vec2{-lastDir_.y, lastDir_.x};
            arc(vertices_, indices_, from, fromWidth * 0.5f, outer, turn);
        }
    }
    anySegment_ = true;
    lastDir_ = dir;
    // The round end, at this point until the next one of some distance.
    endVertices_.clear();
    endIndices_.clear();
    endBounds_ = {};
    if (round_ && width * 0.5f >= kLeastRadius) arc(endVertices_, endIndices_, p, width * 0.5f, {1, 0}, 2 * kPi);
}

PixelBounds LineOutline::bounds() const {
    PixelBounds b = bodyBounds_;
    b.add(endBounds_);
    return b;
}

}  // namespace engine
