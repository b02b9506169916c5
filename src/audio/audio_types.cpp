#include "audio/audio_types.h"

#include "audio/audio_manager.h"
#include "audio/tap_sound.h"
#include "platform/core/type_registry.h"

namespace audio {

void registerAudioTypes() {
    engine::TypeRegistry::global().add<AudioManager>();
    engine::TypeRegistry::global().add<TapSound>();
}

}  // namespace audio
