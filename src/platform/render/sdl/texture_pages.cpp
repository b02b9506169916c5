#include "platform/render/sdl/texture_pages.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace engine::sdl {

bool fitsPage(int w, int h, int maxSide) {
    return w > 0 && h > 0 && w + 2 * kPageGutter <= maxSide && h + 2 * kPageGutter <= maxSide;
}

PagePlan planPages(std::span<const PagePlan::Size> sizes, int maxSide) {
    PagePlan plan;
    plan.places.resize(sizes.size());
    if (sizes.empty()) return plan;
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });
    // Shelves as wide as a square of all the pictures would be (so that a page
    // comes out about square), at least the widest picture, at most a page.
    double area = 0;
    int widest = 0;
    for (const PagePlan::Size& s : sizes) {
        const int w = s.w + 2 * kPageGutter, h = s.h + 2 * kPageGutter;
        area += static_cast<double>(w) * h;
        widest = std::max(widest, w);
    }
    const int shelfWidth = std::clamp(static_cast<int>(std::ceil(std::sqrt(area) * 1.1)), widest, maxSide);
    int page = -1, x = 0, shelfTop = 0, shelfHeight = 0;
    auto newPage = [&] {
        plan.pages.push_back({0, 0});
        ++page;
        x = shelfTop = shelfHeight = 0;
    };
    newPage();
    for (size_t i : order) {
        const int w = sizes[i].w + 2 * kPageGutter, h = sizes[i].h + 2 * kPageGutter;
        if (x + w > shelfWidth) {  // the next shelf
            shelfTop += shelfHeight;
            x = shelfHeight = 0;
        }
        if (shelfTop + h > maxSide) newPage();
        plan.places[i] = {page, {x + kPageGutter, shelfTop + kPageGutter, sizes[i].w, sizes[i].h}};
        x += w;
        shelfHeight = std::max(shelfHeight, h);
        PagePlan::Size& p = plan.pages[static_cast<size_t>(page)];
        p.w = std::max(p.w, x);
        p.h = std::max(p.h, shelfTop + shelfHeight);
    }
    return plan;
}

void withGutter(const SDL_Surface* s, std::vector<uint32_t>& out) {
    const int g = kPageGutter, w = s->w, h = s->h, ow = w + 2 * g, oh = h + 2 * g;
    out.resize(static_cast<size_t>(ow) * static_cast<size_t>(oh));
    for (int y = 0; y < oh; ++y) {
        const int from = std::clamp(y - g, 0, h - 1);
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            static_cast<ptrdiff_t>(from) * s->pitch);
        uint32_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(ow);
        std::memcpy(row + g, src, static_cast<size_t>(w) * 4);
        for (int k = 0; k < g; ++k) {
            row[k] = src[0];
            row[g + w + k] = src[w - 1];
        }
    }
}

}  // namespace engine::sdl
