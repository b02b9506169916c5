/*
 * Adds the particle system component to the global type registry when called.
 */
#include "platform/core/type_registry.h"
#include "platform/platform_types.h"
#include "platform/render/particle_system.h"

namespace engine {

void registerParticleTypes() { TypeRegistry::global().add<ParticleSystem>(); }

}  // namespace engine
