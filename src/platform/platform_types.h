// Adds the engine's own component types (cameras, colliders, images, ...) to the
// type registry, so that scene data can name them.
#pragma once

namespace engine {
void registerPlatformTypes();
}
