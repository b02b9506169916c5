#include "platform/platform_types.h"

#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"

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
