#include "drag/drag_clamp.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "core/log.h"

namespace drag {

void Drag_Clamp::bind(engine::Binder<Drag_Clamp>& b) {
    b.name("Drag_Clamp");
    bindCore(b);
    b.field("egg_2", &Drag_Clamp::egg_2);
    b.field("egg_1", &Drag_Clamp::egg_1);
}

engine::Vec2 Drag_Clamp::onLine(engine::Vec3 p) const { return {std::clamp(p.x, kMinX, kMaxX), kY}; }

void Drag_Clamp::onGrab() {
    audio::AudioManager* registry = audio::AudioManager::instance(engine()).get();
    MixerBowl* bowl = collisionScript.get();
    if (!bowl) logError("no collisionScript to mix in");
    if (registry && bowl) registry->PlayMixingParticleParticles(true, &bowl->object());
}

void Drag_Clamp::afterFadeStep(float batterAlpha) {
    for (auto [egg, name] : {std::pair{&egg_2, "egg_2"}, std::pair{&egg_1, "egg_1"}}) {
        if (engine::Image* image = egg->get())
            image->color = {1, 1, 1, 1 - batterAlpha};
        else
            logErrorf("no {} image to fade out", name);
    }
}

void Drag_Clamp::onRelease() {
    if (audio::AudioManager* registry = audio::AudioManager::instance(engine()).get())
        registry->PlayMixingParticleParticles(false, nullptr);
}

}  // namespace drag
