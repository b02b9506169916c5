// MixerProgress: shows how far the mixing has come, on a filled image beside
// the mixer (a ring that closes), so that a child holding the mixer sees the
// work grow. It only reads the mixer's counters; the mixing itself, counted in
// held frames, is the mixer's alone.
//
// The fade-in of the batter weighs as its ten seconds at 60 frames a second,
// each mixing sprite as its 100 held frames; the fill reaches 1 with the last
// sprite.
//
// Scene data (on the ring, a child of the mixer):
//   { "type": "MixerProgress", "mixer": "mixer", "fill": "ring" }
#pragma once

#include "drag/clamp_mixer.h"
#include "platform/core/component.h"
#include "platform/core/ref_codec.h"
#include "platform/core/type_registry.h"
#include "platform/render/image.h"

namespace drag {

class MixerProgress : public engine::Component {
public:
    engine::ComponentRef<ClampMixer> mixer;
    engine::ComponentRef<engine::Image> fill;  ///< a filled image; its fill amount is set every frame

    static constexpr float kFadeFrames = 600;  ///< the batter's fade at 60 frames a second

    /// 0 before the first held frame, 1 once the last sprite is shown.
    static float progressOf(const ClampMixer& m);

    void update() override;

    static void bind(engine::Binder<MixerProgress>& b);
};

}  // namespace drag
