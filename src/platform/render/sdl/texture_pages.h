// Shared texture pages for a scene's pictures. Each picture drawn with a
// texture of its own costs the GL driver a draw call of its own (and on a
// software driver a few blocks of memory a present); pictures that share a
// page are drawn together when they follow one another. A picture sits in its
// page with a gutter of its edge pixels copied outward, so that linear
// filtering at its edges reads exactly what a lone texture clamped to its
// edges would.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/sdl/picture_file.h"

namespace engine::sdl {

/// Edge pixels copied outward round each picture in a page: linear filtering
/// reads one texel beyond the last texel centre at most.
constexpr int kPageGutter = 1;

/// Where pictures of given sizes go: each its page and its place there (the
/// picture's own pixels, the gutter round them), and each page's size, no
/// larger than what its pictures take.
struct PagePlan {
    struct Place {
        int page = 0;
        PixelRect rect;  ///< the picture's own pixels in its page
    };
    std::vector<Place> places;  ///< one a size, in the order given
    struct Size {
        int w = 0, h = 0;
    };
    std::vector<Size> pages;
};

/// Packs pictures of `sizes` (width, height each), tallest first, each at the
/// lowest place on the skyline of what is placed so far, into pages of at most
/// `maxSide` × `maxSide` texels; of a few page widths tried, the one that needs
/// the fewest pages and then the fewest texels. Every size must fit one page
/// with its gutter (see fitsPage).
PagePlan planPages(std::span<const PagePlan::Size> sizes, int maxSide);

/// The same in one page of exactly `width` × `height` (a page that is there
/// already), if they fit.
std::optional<PagePlan> planOnePage(std::span<const PagePlan::Size> sizes, int width, int height);

/// Whether a picture of w × h, with its gutter, fits a page of `maxSide`.
bool fitsPage(int w, int h, int maxSide);

}  // namespace engine::sdl
