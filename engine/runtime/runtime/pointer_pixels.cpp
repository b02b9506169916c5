/*
 * Scales each axis by picture over window size, or by 1 for an empty window: 400 of 800 on a 1600
 * picture gives 800.
 */
#include "runtime/pointer_pixels.h"

#include <algorithm>

namespace engine {

Vec2 windowPointToPixels(Vec2 windowPoint, Vec2 windowSize, Vec2 picture) {
    const Vec2 density{windowSize.x > 0 ? picture.x / windowSize.x : 1,
                       windowSize.y > 0 ? picture.y / windowSize.y : 1};
    return {std::clamp(windowPoint.x * density.x, 0.0f, picture.x),
            std::clamp(windowPoint.y * density.y, 0.0f, picture.y)};
}

}  // namespace engine
