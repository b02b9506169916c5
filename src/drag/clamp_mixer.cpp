#include "drag/clamp_mixer.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "drag/drag_behaviours.h"
#include "runtime/anim/animation.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/tween/tween_engine.h"

namespace drag {

void ClampMixer::onPointerDown() {
    offset = object().position() - pointerWorld(engine(), screenPoint.z);
    engine().tweens().kill(object());
    if (auto* clip = object().getComponent<engine::Animation>()) clip->play();
    showOwnHint(object(), false);
    showChildNamed(object(), "Whirl", true);
    onGrab();
    cancelInvoke("StopWhirr");
    pressedAt_ = engine().time().time;
    audio::AudioManager::play(engine(), "Blender");
}

void ClampMixer::onPointerDrag() {
    const engine::Vec3 p = pointerWorld(engine(), screenPoint.z) + offset;
    const engine::Vec2 at = onLine(p);
    object().setPosition({at.x, at.y, p.z});
    if (hasMixingAnim) PlayMixingAnimation();
}

void ClampMixer::onPointerUp() {
    if (auto* clip = object().getComponent<engine::Animation>()) clip->stop();
    showChildNamed(object(), "Whirl", false);
    if (isMixingCompleted)
        MixingCompleted();
    else
        showOwnHint(object(), true);
    onRelease();
    const double held = engine().time().time - pressedAt_;
    if (held < kShortestWhirrSeconds)
        invoke("StopWhirr", static_cast<float>(kShortestWhirrSeconds - held));
    else
        StopWhirr();
}

void ClampMixer::StopWhirr() { audio::AudioManager::stop(engine(), "Blender"); }

void ClampMixer::MixingCompleted() {
    if (MixerBowl* bowl = collisionScript.get())
        bowl->MixerMachineWorkingCompleted();
    else
        logError("no collisionScript to hand back to");
}

bool ClampMixer::hideBowlLayers() {
    MixerBowl* bowl = collisionScript.get();
    if (!bowl) {
        logError("no collisionScript whose layers to hide");
        return false;
    }
    const auto& layers = bowl->layers();
    if (layers.size() < kHiddenLayers) {
        logErrorf("collisionScript '{}' has {} myItems, the mixer hides elements 0 to {}", bowl->object().name(),
                  layers.size(), kHiddenLayers - 1);
        return false;
    }
    for (int i = 0; i < kHiddenLayers; ++i)
        if (engine::SceneObject* layer = layers[static_cast<size_t>(i)].get()) layer->setActive(false);
    return true;
}

float ClampMixer::mixingProgress() const {
    if (isMixingCompleted) return 1;
    const engine::Image* batter = mainMixSprite.get();
    const float faded = batter ? std::clamp(batter->color.a, 0.0f, 1.0f) : 0;
    const int steps = kStepsPerSprite * std::max<int>(1, static_cast<int>(mixingSprite.size()));
    const float stepped = std::min(1.0f, static_cast<float>(changeSpriteCounter) / static_cast<float>(steps));
    return kFadeShare * faded + (1 - kFadeShare) * stepped;
}

void ClampMixer::showProgress() {
    if (engine::Image* fill = progressFill.get()) fill->fillAmount = mixingProgress();
}

void ClampMixer::PlayMixingAnimation() {
    if (++tempTimeCounter % kFramesPerStep != 0) return;
    mixingStep();
    showProgress();
}

void ClampMixer::mixingStep() {
    engine::Image* batter = mainMixSprite.get();
    if (!batter) {
        logError("no mainMixSprite to mix");
        return;
    }
    tempScale = tempScale == 1 ? -1 : 1;
    batter->object().setLocalScale({static_cast<float>(tempScale), 1, 1});

    if (batter->color.a < 1) {
        batter->color.a += 2 * engine().time().deltaTime;
        afterFadeStep(batter->color.a);
        return;
    }
    if (!singleTime) {
        if (!hideBowlLayers()) return;
        singleTime = true;
    }
    if (++changeSpriteCounter % kStepsPerSprite != 0) return;
    if (spriteCounter >= static_cast<int>(mixingSprite.size())) {
        logError(mixingSprite.empty() ? "mixingSprite is empty" : "no mixingSprite left to show");
        return;
    }
    batter->sprite = mixingSprite[static_cast<size_t>(spriteCounter)];
    if (++spriteCounter == static_cast<int>(mixingSprite.size())) {
        hasMixingAnim = false;
        isMixingCompleted = true;
    }
}

}  // namespace drag
