/*
 * Adds the source and listener components to the global type registry; registerPlatformTypes()
 * calls it.
 */
#include "runtime/audio/audio_source.h"
#include "core/type_registry.h"
#include "runtime/platform_types.h"

namespace engine {

void registerAudioTypes() {
    auto& r = TypeRegistry::global();
    r.add<AudioSource>();
    r.add<AudioListener>();
}

}  // namespace engine
