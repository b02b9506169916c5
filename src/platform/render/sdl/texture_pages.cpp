#include "platform/render/sdl/texture_pages.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace engine::sdl {

bool fitsPage(int w, int h, int maxSide) {
    return w > 0 && h > 0 && w + 2 * kPageGutter <= maxSide && h + 2 * kPageGutter <= maxSide;
}

namespace {

/// Pictures placed bottom-left on a skyline (the top edge of what is placed so
/// far, as steps) in pages `width` wide and at most `maxSide` high.
PagePlan packSkyline(std::span<const PagePlan::Size> sizes, std::span<const size_t> order, int width, int maxSide) {
    struct Step {
        int x, y, w;
    };
    PagePlan plan;
    plan.places.resize(sizes.size());
    std::vector<Step> sky;
    auto newPage = [&] {
        plan.pages.push_back({0, 0});
        sky.assign(1, Step{0, 0, width});
    };
    newPage();
    for (size_t i : order) {
        const int w = sizes[i].w + 2 * kPageGutter, h = sizes[i].h + 2 * kPageGutter;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The lowest place (then the leftmost) where it rests on the skyline.
            int bestY = maxSide + 1, bestX = 0;
            size_t bestStep = 0;
            for (size_t k = 0; k < sky.size(); ++k) {
                const int x = sky[k].x;
                if (x + w > width) break;
                int y = 0;
                for (size_t j = k; j < sky.size() && sky[j].x < x + w; ++j) y = std::max(y, sky[j].y);
                if (y + h <= maxSide && y < bestY) bestY = y, bestX = x, bestStep = k;
            }
            if (bestY > maxSide) {  // the page is full
                newPage();
                continue;
            }
            plan.places[i] = {static_cast<int>(plan.pages.size()) - 1, {bestX + kPageGutter, bestY + kPageGutter, sizes[i].w, sizes[i].h}};
            PagePlan::Size& page = plan.pages.back();
            page.w = std::max(page.w, bestX + w);
            page.h = std::max(page.h, bestY + h);
            // The steps it covers make way for one step on its top.
            std::vector<Step> next(sky.begin(), sky.begin() + static_cast<std::ptrdiff_t>(bestStep));
            next.push_back({bestX, bestY + h, w});
            for (size_t j = bestStep; j < sky.size(); ++j) {
                const int end = sky[j].x + sky[j].w;
                if (end <= bestX + w) continue;
                const int from = std::max(sky[j].x, bestX + w);
                next.push_back({from, sky[j].y, end - from});
            }
            sky.clear();
            for (const Step& st : next) {
                if (!sky.empty() && sky.back().y == st.y) sky.back().w += st.w;
                else sky.push_back(st);
            }
            break;
        }
    }
    return plan;
}

/// Tallest first, then widest: the skyline stays even.
std::vector<size_t> tallestFirst(std::span<const PagePlan::Size> sizes) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sizes[a].h != sizes[b].h ? sizes[a].h > sizes[b].h : sizes[a].w > sizes[b].w;
    });
    return order;
}

}  // namespace

std::optional<PagePlan> planOnePage(std::span<const PagePlan::Size> sizes, int width, int height) {
    for (const PagePlan::Size& s : sizes)
        if (s.w + 2 * kPageGutter > width || s.h + 2 * kPageGutter > height) return std::nullopt;
    PagePlan plan = packSkyline(sizes, tallestFirst(sizes), width, height);
    if (plan.pages.size() != 1) return std::nullopt;
    plan.pages[0] = {width, height};
    return plan;
}

PagePlan planPages(std::span<const PagePlan::Size> sizes, int maxSide) {
    if (sizes.empty()) return {};
    const std::vector<size_t> order = tallestFirst(sizes);
    int widest = 0;
    for (const PagePlan::Size& s : sizes) widest = std::max(widest, s.w + 2 * kPageGutter);
    // Of pages of a few widths, the fewest and then the smallest texels.
    PagePlan best;
    long long bestTexels = 0;
    constexpr int kWidths = 24;
    for (int k = 0; k <= kWidths; ++k) {
        const int width = widest + (maxSide - widest) * k / kWidths;
        PagePlan plan = packSkyline(sizes, order, width, maxSide);
        long long texels = 0;
        for (const PagePlan::Size& p : plan.pages) texels += static_cast<long long>(p.w) * p.h;
        if (best.pages.empty() || plan.pages.size() < best.pages.size() ||
            (plan.pages.size() == best.pages.size() && texels < bestTexels)) {
            best = std::move(plan);
            bestTexels = texels;
        }
    }
    return best;
}

}  // namespace engine::sdl
