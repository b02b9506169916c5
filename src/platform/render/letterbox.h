// Fitting the game's picture (the reference screen, e.g. 720 × 1280) into a
// window of any shape: scaled as large as fits, centred, with bars on the two
// other sides; and mapping window points back to the picture's pixels.
#pragma once

#include "platform/core/math.h"

namespace engine {

struct Letterbox {
    float scale = 1;  ///< window pixels per picture pixel
    Vec2 offset{};    ///< where the picture's top left lies in the window
    Vec2 picture{};   ///< the picture's size in picture pixels

    /// The largest centred fit of `picture` into `window` (both in pixels).
    static Letterbox fit(Vec2 picture, Vec2 window);
    Vec2 toPicture(Vec2 windowPoint) const { return (windowPoint - offset) * (1.0f / scale); }
    Vec2 toWindow(Vec2 picturePoint) const { return offset + picturePoint * scale; }
    /// The picture's rectangle in the window: size.
    Vec2 windowSize() const { return picture * scale; }
    bool inside(Vec2 windowPoint) const;
};

}  // namespace engine

namespace engine {

/// A pointer position in window coordinates (SDL's; on high-density screens
/// they differ from output pixels) as a pixel of the picture fitted into the
/// output, clamped to the picture so that a drag into the bars stays at its edge.
Vec2 pointerToPicture(Vec2 windowPoint, Vec2 windowSize, Vec2 outputPixels, Vec2 picture);

}  // namespace engine
