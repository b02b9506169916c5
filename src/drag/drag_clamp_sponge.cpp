#include "drag/drag_clamp_sponge.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "bowl/collision_sponge.h"
#include "drag/drag_behaviours.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween_engine.h"

namespace drag {

void Drag_Clamp_Sponge::bind(engine::Binder<Drag_Clamp_Sponge>& b) {
    b.name("Drag_Clamp_Sponge");
    b.field("yPos", &Drag_Clamp_Sponge::yPos);
    b.field("xMinPos", &Drag_Clamp_Sponge::xMinPos);
    b.field("xMaxPos", &Drag_Clamp_Sponge::xMaxPos);
    b.field("hasMixingAnim", &Drag_Clamp_Sponge::hasMixingAnim);
    b.field("mainMixSprite", &Drag_Clamp_Sponge::mainMixSprite);
    b.field("mixingSprite", &Drag_Clamp_Sponge::mixingSprite);
    b.field("collisionScript", &Drag_Clamp_Sponge::collisionScript);
    b.op("PlayMixingAnimation", &Drag_Clamp_Sponge::PlayMixingAnimation);
    b.op("MixingCompleted", &Drag_Clamp_Sponge::MixingCompleted);
}

void Drag_Clamp_Sponge::onPointerDown() {
    offset = object().position() - pointerWorld(engine(), screenPoint.z);
    engine().tweens().kill(object());
    if (auto* clip = object().getComponent<engine::Animation>()) clip->play();
    audio::AudioManager::play("Blender");
}

void Drag_Clamp_Sponge::onPointerDrag() {
    const engine::Vec3 p = pointerWorld(engine(), screenPoint.z) + offset;
    // Not std::clamp: that needs an ordered range; this settles on xMinPos if the author reverses it.
    object().setPosition({std::max(xMinPos, std::min(p.x, xMaxPos)), yPos, p.z});
    if (hasMixingAnim) PlayMixingAnimation();
}

void Drag_Clamp_Sponge::onPointerUp() {
    if (auto* clip = object().getComponent<engine::Animation>()) clip->stop();
    if (isMixingCompleted) MixingCompleted();
    audio::AudioManager::stop("Blender");
}

void Drag_Clamp_Sponge::MixingCompleted() {
    if (bowl::Collision_Sponge* bowl = collisionScript.get())
        bowl->MixerMachineWorkingCompleted();
    else
        logError("no collisionScript to hand back to");
}

bool Drag_Clamp_Sponge::hideBowlLayers() {
    bowl::Collision_Sponge* bowl = collisionScript.get();
    if (!bowl) {
        logError("no collisionScript whose layers to hide");
        return false;
    }
    if (bowl->myItems.size() < kHiddenLayers) {
        logErrorf("collisionScript '{}' has {} myItems, the mixer hides elements 0 to {}", bowl->object().name(),
                         bowl->myItems.size(), kHiddenLayers - 1);
        return false;
    }
    for (int i = 0; i < kHiddenLayers; ++i)
        if (engine::SceneObject* layer = bowl->myItems[static_cast<size_t>(i)].get()) layer->setActive(false);
    return true;
}

void Drag_Clamp_Sponge::PlayMixingAnimation() {
    if (++tempTimeCounter % kFramesPerStep != 0) return;
    engine::Image* batter = mainMixSprite.get();
    if (!batter) {
        logError("no mainMixSprite to mix");
        return;
    }
    tempScale = tempScale == 1 ? -1 : 1;
    batter->object().setLocalScale({static_cast<float>(tempScale), 1, 1});

    if (batter->color.a < 1) {
        batter->color.a += 2 * engine().time().deltaTime;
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
