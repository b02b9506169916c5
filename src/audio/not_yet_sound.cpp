/*
 * Press and release work as a pair: onPointerDown stores in refused_ whether the Button could take
 * the tap, and onPointerUp reads that note.
 */
#include "audio/not_yet_sound.h"

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "runtime/input.h"
#include "runtime/render/ui.h"

namespace audio {

void NotYetSound::bind(engine::Binder<NotYetSound>& b) {
    b.name("NotYetSound");
    b.field("sound", &NotYetSound::sound);
}

void NotYetSound::onPointerDown() {
    const engine::Button* button = object().getComponent<engine::Button>();
    refused_ = !button || !button->enabled() || !button->interactable;
}

void NotYetSound::onPointerUp() {
    // Cleared before the early return, so one press is answered at most once.
    const bool refused = refused_;
    refused_ = false;
    // Sliding off cancels, as it does a click.
    if (!refused || engine::pressTargetAt(engine(), engine().input().pointerPosition()) != &object()) return;
    AudioManager::playShot(engine(), sound);
}

}  // namespace audio
