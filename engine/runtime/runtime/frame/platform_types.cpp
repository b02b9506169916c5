/*
 * Registers the two collider types itself, then has the render, particle, animation and audio
 * parts register theirs.
 */
#include "runtime/platform_types.h"

#include "core/type_registry.h"
#include "runtime/physics/collider.h"

namespace engine {

void registerPlatformTypes() {
    auto& r = TypeRegistry::global();
    r.add<BoxCollider>();
    r.add<CircleCollider>();
    registerRenderTypes();
    registerParticleTypes();
    registerAnimTypes();
    registerAudioTypes();
}

}  // namespace engine
