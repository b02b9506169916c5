// Adds the engine's own component types (cameras, colliders, sprites, images,
// clips, sounds, particles, ...) to the type registry, so that scene data can
// name them. Each folder registers its own types.
#pragma once

namespace engine {
void registerPlatformTypes();

void registerRenderTypes();    // render/render_types.cpp
void registerParticleTypes();  // render/particle_types.cpp
void registerAnimTypes();      // anim/anim_types.cpp
void registerAudioTypes();     // audio/audio_types.cpp
}  // namespace engine
