// A sprite asset's own size in pixels (an SVG's declared size, from the atlas
// manifest; a PNG's pixels, from its file), without any window; for sizing
// before anything is drawn.
#pragma once

#include "core/field_codec.h"
#include "core/math.h"

namespace engine {

class Engine;

/// {0, 0} (with one log line per asset) when the file is missing or unreadable.
Vec2 spriteNaturalSize(Engine& engine, const AssetRef& sprite);

}  // namespace engine
