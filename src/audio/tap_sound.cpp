#include "audio/tap_sound.h"

#include "audio/audio_manager.h"

namespace audio {

void TapSound::bind(engine::Binder<TapSound>& b) {
    b.name("TapSound");
    b.field("sound", &TapSound::sound);
    b.op("PlayTapSound", &TapSound::PlayTapSound);
}

void TapSound::PlayTapSound() { AudioManager::playShot(engine(), sound); }

}  // namespace audio
