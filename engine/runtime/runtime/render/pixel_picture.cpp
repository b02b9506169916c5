/*
 * Makes one-colour pictures, and numbers pictures from one atomic counter so that threads asking
 * at once get different ids.
 */
#include "runtime/render/pixel_picture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextPictureId{1};
}  // namespace

std::uint64_t newPictureId() { return nextPictureId++; }

PictureRef solidPicture(int width, int height, std::uint32_t rgba) {
    auto p = std::make_shared<PixelPicture>();
    p->width = width;
    p->height = height;
    p->id = newPictureId();
    // Widened before multiplying, so the product is not computed in int.
    p->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < p->rgba.size(); i += 4) {
        // Red is the top byte and alpha the lowest: 0xFF800040 gives 255, 128, 0, 64.
        p->rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        p->rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        p->rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        p->rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return p;
}

}  // namespace engine
