// Loading pictures from files with SDL_image: PNG at their own size, SVG
// rasterised at the size asked for. No window or renderer is needed.
#pragma once

#include <string>

#include "platform/core/math.h"

struct SDL_Surface;

namespace engine::sdl {

bool isSvg(const std::string& path);
/// The picture's own size in pixels; {0,0} and `error` set when it cannot be read.
Vec2 pictureSize(const std::string& file, std::string& error);
/// The picture as a surface; SVGs rasterised to fit within `pixels` (keeping
/// their shape), others at their own size. nullptr and `error` set on failure.
SDL_Surface* loadPicture(const std::string& file, Vec2 pixels, std::string& error);

}  // namespace engine::sdl
