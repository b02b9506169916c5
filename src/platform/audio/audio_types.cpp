/*
 * Registers both audio component types with the global type registry in one call.
 */
#include "platform/audio/audio_source.h"
#include "platform/core/type_registry.h"
#include "platform/platform_types.h"

namespace engine {

void registerAudioTypes() {
    auto& r = TypeRegistry::global();
    r.add<AudioSource>();
    r.add<AudioListener>();
}

}  // namespace engine
