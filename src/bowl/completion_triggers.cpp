#include "bowl/completion_triggers.h"

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/tween/tween_engine.h"
#include "tasks/sponge_scene_manager.h"

namespace bowl {

using engine::Log;
using engine::SceneObject;

// ------------------------------------------------------------------ CompleteCheck

void CompleteCheck::bind(engine::Binder<CompleteCheck>& b) {
    b.name("CompleteCheck");
    b.field("triggeredObjs", &CompleteCheck::triggeredObjs);
    b.field("nextObj", &CompleteCheck::nextObj);
    b.field("nextEvent", &CompleteCheck::nextEvent);
    b.field("completeCheckGO", &CompleteCheck::completeCheckGO);
}

void CompleteCheck::onTriggerEnter(engine::Collider& other) {
    auto* box = other.object().getComponent<engine::BoxCollider>();
    if (!box || !box->enabled()) return;
    SceneObject* points = completeCheckGO.get();
    if (!points) {
        logError("no completeCheckGO holding the check points");
        return;
    }
    box->setEnabled(false);
    ++triggeredObjs;
    if (triggeredObjs != static_cast<int>(points->childCount()) - 2) return;
    triggeredObjs = 0;
    Log::info("Message Sent");
    if (SceneObject* receiver = nextObj.get())
        receiver->sendMessage(nextEvent);
    else
        logErrorf("no nextObj to send '{}' to", nextEvent);
    audio::AudioManager::stop(engine(), "Creaming");
}

// ------------------------------------------------------------------ TempCollision_Bed1

void TempCollision_Bed1::bind(engine::Binder<TempCollision_Bed1>& b) { b.name("TempCollision_Bed1"); }

void TempCollision_Bed1::onTriggerEnter(engine::Collider& other) {
    SceneObject& spoon = other.object();
    if (spoon.name() != "Sugar_Spon") return;
    SceneObject* first = spoon.child(0);
    if (auto* load = first ? first->getComponent<engine::Image>() : nullptr)
        load->setEnabled(true);
    else
        logError("spoon 'Sugar_Spon' has no first child with an Image for its load");
}

// ------------------------------------------------------------------ CustumAnimationCompleted

void CustumAnimationCompleted::bind(engine::Binder<CustumAnimationCompleted>& b) {
    b.name("CustumAnimationCompleted");
    b.op("CakeCuttingCompleted", &CustumAnimationCompleted::CakeCuttingCompleted);
    b.op("DoughAnimationCompleted", &CustumAnimationCompleted::DoughAnimationCompleted);
    b.op("DoughCuttingCompleted", &CustumAnimationCompleted::DoughCuttingCompleted);
    b.op("DoughShapeCompleted", &CustumAnimationCompleted::DoughShapeCompleted);
}

void CustumAnimationCompleted::CakeCuttingCompleted() {
    if (tasks::SpongeSceneManager* seq = tasks::SpongeSceneManager::instance(engine()).get()) {
        engine::ComponentRef<tasks::SpongeSceneManager> seqRef(seq);
        engine().tweens().moveX(seq->object(), 1, kCakeTimerSeconds).onComplete([seqRef] {
            if (tasks::SpongeSceneManager* s = seqRef.get()) s->TaskCompleted();
        });
    } else {
        logError("no SpongeSceneManager to complete the cake cutting");
    }
    audio::AudioManager::stop(engine(), "CakeCutting");
    if (audio::AudioManager* registry = audio::AudioManager::instance(engine()).get()) registry->PlayTaskParticles();
}

}  // namespace bowl
