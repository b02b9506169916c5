#include "audio/audio_types.h"

#include "audio/audio_manager.h"
#include "audio/not_yet_sound.h"
#include "audio/sound_switch.h"
#include "audio/tap_sound.h"
#include "core/type_registry.h"

namespace audio {

void registerAudioTypes() {
    engine::TypeRegistry::global().add<AudioManager>();
    engine::TypeRegistry::global().add<TapSound>();
    engine::TypeRegistry::global().add<NotYetSound>();
    engine::TypeRegistry::global().add<SoundSwitch>();
}

}  // namespace audio
