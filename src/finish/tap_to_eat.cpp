#include "finish/tap_to_eat.h"

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/render/camera.h"

namespace finish {

using engine::SceneObject;
using engine::Vec3;

void TapToEat::bind(engine::Binder<TapToEat>& b) {
    b.name("TapToEat");
    b.field("maskPrefab", &TapToEat::maskPrefab);
    b.field("maskCounter", &TapToEat::maskCounter);
    b.field("completeBtns", &TapToEat::completeBtns);
    b.op("ResetData", &TapToEat::ResetData);
}

void TapToEat::onPointerDown() {
    const Vec3 p = engine::screenToWorld(engine(), engine().input().pointerPosition(), 0);
    if (SceneObject* prefab = maskPrefab.get()) {
        if (SceneObject* bite = engine().instantiate(*prefab, &object())) {
            bite->setLocalRotation({0, 0, 0});
            bite->setPosition({p.x, p.y, 0});
            bite->setActive(true);  // the template itself usually waits hidden
        }
    } else {
        logError("no maskPrefab to bite with");
    }
    engine::Log::infof("Bite {}", ++maskCounter);
    if (maskCounter >= kBitesForControls) showControls(true);
    audio::AudioManager::playShot(engine(), "EatBite");
}

void TapToEat::ResetData() {
    for (SceneObject* bite : object().children()) bite->setActive(false);
    showControls(false);
    maskCounter = 0;
}

void TapToEat::showControls(bool show) {
    for (const engine::ObjectRef& btn : completeBtns)
        if (SceneObject* o = btn.get()) o->setActive(show);
}

TapToEat* TapToEat::findActive(engine::Engine& engine) {
    TapToEat* found = nullptr;
    engine.forEachObject(
        [&](SceneObject& o) {
            if (found) return;
            if (auto* t = o.getComponent<TapToEat>(); t && t->isActiveAndEnabled()) found = t;
        },
        false);
    return found;
}

}  // namespace finish
