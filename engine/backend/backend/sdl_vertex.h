// The engine's vertices as SDL's, for the SDL backend's draws.
#pragma once

#include <SDL_render.h>

#include <algorithm>
#include <cmath>

#include "runtime/render/render_device.h"

namespace engine::sdl {

inline Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// `v` moved by `offset` pixels.
inline SDL_Vertex sdlVertex(const Vertex& v, Vec2 offset = {0, 0}) {
    return SDL_Vertex{{v.position.x + offset.x, v.position.y + offset.y},
                      {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)},
                      {v.uv.x, v.uv.y}};
}

}  // namespace engine::sdl
