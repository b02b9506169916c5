// Pointer positions from the window system to the picture's pixels.
#pragma once

#include "core/math.h"

namespace engine {

/// A pointer position in window coordinates (SDL's; on high-density screens
/// they differ from pixels) as a pixel of the picture, which fills the window.
/// Clamped to the picture, so that a drag past the window's edge stays at it.
Vec2 windowPointToPixels(Vec2 windowPoint, Vec2 windowSize, Vec2 picturePixels);

}  // namespace engine
