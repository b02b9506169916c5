#include "drag/mixer_progress.h"

#include <algorithm>

namespace drag {

void MixerProgress::bind(engine::Binder<MixerProgress>& b) {
    b.name("MixerProgress");
    b.field("mixer", &MixerProgress::mixer);
    b.field("fill", &MixerProgress::fill);
}

float MixerProgress::progressOf(const ClampMixer& m) {
    if (m.isMixingCompleted) return 1;
    const engine::Image* batter = m.mainMixSprite.get();
    const float alpha = batter ? std::clamp(batter->alpha(), 0.0f, 1.0f) : 0.0f;
    const float perSprite = static_cast<float>(ClampMixer::kFramesPerStep * ClampMixer::kStepsPerSprite);
    const float sprites = static_cast<float>(m.mixingSprite.size());
    // Steps into the current sprite count too, so the ring creeps on between sprites.
    const float stepsIn = alpha >= 1 ? static_cast<float>(m.changeSpriteCounter % ClampMixer::kStepsPerSprite) : 0.0f;
    const float done = alpha * kFadeFrames + (static_cast<float>(m.spriteCounter) +
                                              stepsIn / ClampMixer::kStepsPerSprite) * perSprite;
    return std::clamp(done / (kFadeFrames + sprites * perSprite), 0.0f, 1.0f);
}

void MixerProgress::update() {
    const ClampMixer* m = mixer.get();
    engine::Image* f = fill.get();
    if (!m || !f) return;
    f->setFillAmount(progressOf(*m));
}

}  // namespace drag
