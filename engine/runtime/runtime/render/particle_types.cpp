/*
 * Adds ParticleSystem to the global type registry when registerParticleTypes() is called.
 */
#include "core/type_registry.h"
#include "runtime/platform_types.h"
#include "runtime/render/particle_system.h"

namespace engine {

void registerParticleTypes() { TypeRegistry::global().add<ParticleSystem>(); }

}  // namespace engine
