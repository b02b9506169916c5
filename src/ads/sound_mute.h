// Silencing the game under a house interstitial and giving its sounds back.
//
// Every audio source of the loaded scenes (persistent ones and those on hidden
// objects too) goes to volume 0 and comes back at the volume it had, so the
// background music returns at its own quiet level rather than at full volume.
// Sources that appear while the game is muted (the next scene opening under
// the interstitial) are muted as they are met, and restored with the rest.
#pragma once

#include <vector>

#include "runtime/audio/audio_source.h"

namespace ads {

class SoundMute {
public:
    /// Mutes every source not muted yet, remembering its volume.
    void mute(engine::Engine& engine);
    /// Gives every remembered source that still exists its volume back.
    void restore();
    bool active() const { return active_; }

private:
    struct Kept {
        engine::ComponentRef<engine::AudioSource> source;
        float volume;
    };
    std::vector<Kept> kept_;
    bool active_ = false;
};

}  // namespace ads
