#include "platform/render/sdl/opaque_inside.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

constexpr int kCell = 4;       // pixels a side of a cell of the grid searched
constexpr int kLeastCells = 64;  // a smaller opaque rectangle hides too little to be worth splitting a redraw

bool cellOpaque(const SDL_Surface* s, int cx, int cy, Uint32 amask) {
    for (int y = cy * kCell; y < (cy + 1) * kCell; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = cx * kCell; x < (cx + 1) * kCell; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

}  // namespace

PixelRect opaqueInside(const SDL_Surface* s) {
    if (!s || !s->format || !s->pixels || s->format->BytesPerPixel != 4) return {};
    const Uint32 amask = s->format->Amask;
    if (amask == 0) return {0, 0, s->w, s->h};
    const int cols = s->w / kCell, rows = s->h / kCell;
    if (cols * rows < kLeastCells) return {};
    // The largest rectangle of opaque cells: row by row, each column's run of
    // opaque cells ending at this row, and the largest rectangle under that
    // skyline (a stack of rising heights).
    std::vector<int> heights(static_cast<size_t>(cols) + 1, 0);  // a last column of 0 empties the stack
    std::vector<int> stack;
    stack.reserve(heights.size());
    long best = 0;
    PixelRect found{};
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols; ++cx) heights[cx] = cellOpaque(s, cx, cy, amask) ? heights[cx] + 1 : 0;
        stack.clear();
        for (int cx = 0; cx <= cols; ++cx) {
            while (!stack.empty() && heights[stack.back()] >= heights[cx]) {
                const int h = heights[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(h) * (cx - left);
                if (area > best) {
                    best = area;
                    found = {left * kCell, (cy - h + 1) * kCell, (cx - left) * kCell, h * kCell};
                }
            }
            stack.push_back(cx);
        }
    }
    return best >= kLeastCells ? found : PixelRect{};
}

SDL_Rect hiddenBy(std::span<const SDL_Vertex> q, std::span<const int> indices, PixelRect inside, int tw, int th) {
    const SDL_Rect none{0, 0, 0, 0};
    if (q.size() != 4 || indices.size() != 6 || inside.w <= 0 || inside.h <= 0 || tw <= 0 || th <= 0) return none;
    for (const SDL_Vertex& v : q)
        if (v.color.a != 255 || !std::isfinite(v.position.x) || !std::isfinite(v.position.y) ||
            !std::isfinite(v.tex_coord.x) || !std::isfinite(v.tex_coord.y))
            return none;
    // The picture's part on the quad: an upright rectangle of texture coordinates.
    float u0 = q[0].tex_coord.x, u1 = u0, v0 = q[0].tex_coord.y, v1 = v0;
    for (const SDL_Vertex& v : q) {
        u0 = std::min(u0, v.tex_coord.x), u1 = std::max(u1, v.tex_coord.x);
        v0 = std::min(v0, v.tex_coord.y), v1 = std::max(v1, v.tex_coord.y);
    }
    if (!(u1 > u0 && v1 > v0)) return none;
    int corner[4] = {-1, -1, -1, -1};  // the vertex at (u0,v0), (u1,v0), (u0,v1), (u1,v1)
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint t = q[i].tex_coord;
        if ((t.x != u0 && t.x != u1) || (t.y != v0 && t.y != v1)) return none;
        int& slot = corner[(t.x == u0 ? 0 : 1) + (t.y == v0 ? 0 : 2)];
        if (slot >= 0) return none;
        slot = i;
    }
    // Two triangles over a diagonal: each of three corners, sharing two opposite ones.
    for (int i : indices)
        if (i < 0 || i > 3) return none;
    auto distinct = [&](size_t a) { return indices[a] != indices[a + 1] && indices[a + 1] != indices[a + 2] && indices[a] != indices[a + 2]; };
    if (!distinct(0) || !distinct(3)) return none;
    int shared = 0, sharedCorners[2] = {0, 0};
    for (size_t a = 0; a < 3; ++a)
        for (size_t b = 3; b < 6; ++b)
            if (indices[a] == indices[b]) sharedCorners[std::min(shared++, 1)] = indices[a];
    const bool diagonal = shared == 2 && ((sharedCorners[0] == corner[0] && sharedCorners[1] == corner[3]) ||
                                          (sharedCorners[0] == corner[3] && sharedCorners[1] == corner[0]) ||
                                          (sharedCorners[0] == corner[1] && sharedCorners[1] == corner[2]) ||
                                          (sharedCorners[0] == corner[2] && sharedCorners[1] == corner[1]));
    if (!diagonal) return none;
    // Where a texture coordinate lands: the quad is the picture's part under one
    // affine map (moved, scaled, turned), as both its triangles agree.
    const SDL_FPoint p00 = q[corner[0]].position, p10 = q[corner[1]].position, p01 = q[corner[2]].position,
                     p11 = q[corner[3]].position;
    if (std::abs(p10.x + p01.x - p00.x - p11.x) > 0.01f || std::abs(p10.y + p01.y - p00.y - p11.y) > 0.01f) return none;
    auto at = [&](float u, float v) {
        const float a = (u - u0) / (u1 - u0), b = (v - v0) / (v1 - v0);
        return SDL_FPoint{p00.x + a * (p10.x - p00.x) + b * (p01.x - p00.x), p00.y + a * (p10.y - p00.y) + b * (p01.y - p00.y)};
    };
    // A filtered sample at texel coordinate t reads the texels round t - 0.5 and
    // t + 0.5: the opaque texels with a texel to spare, within the part shown.
    const float ia = std::max(u0, static_cast<float>(inside.x + 1) / static_cast<float>(tw));
    const float ib = std::min(u1, static_cast<float>(inside.x + inside.w - 1) / static_cast<float>(tw));
    const float ja = std::max(v0, static_cast<float>(inside.y + 1) / static_cast<float>(th));
    const float jb = std::min(v1, static_cast<float>(inside.y + inside.h - 1) / static_cast<float>(th));
    if (!(ib > ia && jb > ja)) return none;
    const SDL_FPoint c[4] = {at(ia, ja), at(ib, ja), at(ib, jb), at(ia, jb)};  // round the rim
    // The upright box within: between the second and third of the corners' xs and ys,
    // kept only if all its corners lie within (a turn of under an eighth).
    float xs[4] = {c[0].x, c[1].x, c[2].x, c[3].x}, ys[4] = {c[0].y, c[1].y, c[2].y, c[3].y};
    std::sort(xs, xs + 4);
    std::sort(ys, ys + 4);
    const float left = xs[1], right = xs[2], top = ys[1], bottom = ys[2];
    if (!(right > left && bottom > top)) return none;
    auto within = [&](float x, float y) {
        float sign = 0;
        for (int k = 0; k < 4; ++k) {
            const SDL_FPoint a = c[k], b = c[(k + 1) % 4];
            const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            if (cross == 0) continue;
            if (sign == 0) sign = cross;
            else if ((cross > 0) != (sign > 0)) return false;
        }
        return true;
    };
    // Pixels whose centres lie within, one less on each side for the rasteriser's rounding.
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    const int l = px(std::ceil(left - 0.5f)) + 1, r = px(std::floor(right - 0.5f)) - 1;
    const int t = px(std::ceil(top - 0.5f)) + 1, bt = px(std::floor(bottom - 0.5f)) - 1;
    if (r < l || bt < t) return none;
    const float fl = static_cast<float>(l), fr = static_cast<float>(r + 1), ft = static_cast<float>(t),
                fb = static_cast<float>(bt + 1);
    if (!within(fl, ft) || !within(fr, ft) || !within(fr, fb) || !within(fl, fb)) return none;
    return {l, t, r - l + 1, bt - t + 1};
}

void cutOut(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
    out.clear();
    SDL_Rect h{};
    if (!SDL_IntersectRect(&r, &hole, &h)) {
        out.push_back(r);
        return;
    }
    auto add = [&](int x, int y, int w, int ht) {
        if (w > 0 && ht > 0) out.push_back({x, y, w, ht});
    };
    add(r.x, r.y, r.w, h.y - r.y);                                  // above
    add(r.x, h.y + h.h, r.w, r.y + r.h - (h.y + h.h));              // below
    add(r.x, h.y, h.x - r.x, h.h);                                  // left
    add(h.x + h.w, h.y, r.x + r.w - (h.x + h.w), h.h);              // right
}

}  // namespace engine::sdl
