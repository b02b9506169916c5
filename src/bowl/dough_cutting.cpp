// The bed cake's dough pieces: what CustumAnimationCompleted does when the
// knife arrives, and when the rolling and cutting clips end.
#include <array>
#include <string_view>

#include "audio/audio_manager.h"
#include "bowl/completion_triggers.h"
#include "drag/drag_behaviours.h"
#include "runtime/anim/animation.h"
#include "runtime/anim/animator.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/tween/tween_engine.h"
#include "shell/scene_messages.h"

namespace bowl {

using audio::AudioManager;
using engine::Log;
using engine::SceneObject;

namespace {

constexpr std::array<std::string_view, 4> kShapedPieces{"DowFinal", "DowBedSide_1", "DowBedSide_2", "DowBedSide_3"};

bool isShapedPiece(std::string_view name) {
    for (std::string_view piece : kShapedPieces)
        if (name == piece) return true;
    return false;
}

void celebrate(engine::Engine& e) {
    if (AudioManager* registry = AudioManager::instance(e).get()) registry->PlayTaskParticles();
}

void hide(SceneObject* o) {
    if (o) o->setActive(false);
}

}  // namespace

void CustumAnimationCompleted::onTriggerEnter(engine::Collider& other) {
    Log::info("Yes Trigger");
    SceneObject& knife = other.object();
    if (knife.name() != "Knife") return;
    if (drag::isReturningHome(knife)) return;  // let go beside the piece, it cuts nothing on its way home
    const std::string& own = object().name();
    const bool dough = own == "Dow";
    if (!dough && !isShapedPiece(own)) return;

    const size_t cutChild = dough ? 5 : 2;
    SceneObject* cutSpot = object().child(cutChild);
    if (!cutSpot) {
        logErrorf("no child {} for the knife to cut at", cutChild);
        return;
    }
    knife.removeComponent<drag::Drag_Bed>();
    other.setEnabled(false);

    engine::ComponentRef<CustumAnimationCompleted> self(this);
    engine::ObjectRef knifeRef(&knife);
    engine::Tween toCut = engine().tweens().moveTo(knife, cutSpot->position(), kKnifeToCutSeconds);
    if (dough) {
        if (auto* c = object().getComponent<engine::Collider>()) c->setEnabled(false);
        toCut.onComplete([self, knifeRef] {
            if (SceneObject* k = knifeRef.get()) k->setActive(false);
            CustumAnimationCompleted* piece = self.get();
            if (!piece) return;
            if (auto* cutting = piece->object().getComponent<engine::Animator>()) {
                cutting->setEnabled(true);
                cutting->setBool("KnifeCutting", true);
            } else {
                piece->logError("no Animator to run the cut");
            }
            AudioManager::play(piece->engine(), "KnifeCutting");
        });
        return;
    }
    AudioManager::play(engine(), "KnifeCutting");
    toCut.onComplete([self, knifeRef] {
        if (SceneObject* k = knifeRef.get()) k->setActive(false);
        CustumAnimationCompleted* piece = self.get();
        if (!piece) return;
        if (SceneObject* cutKnife = piece->object().child(2)) cutKnife->setActive(true);
        if (auto* clip = piece->object().getComponent<engine::Animation>())
            clip->play();
        else
            piece->logError("no Animation with the cut clip");
    });
}

void CustumAnimationCompleted::DoughAnimationCompleted() {
    if (shell::tellScene(engine(), "DoughRolled") == 0) logError("no shaping controller to tell the dough is rolled");
    celebrate(engine());
}

void CustumAnimationCompleted::DoughCuttingCompleted() {
    if (auto* cutting = object().getComponent<engine::Animator>()) cutting->setEnabled(false);
    hide(object().child(5));
    hide(object().child(4));
    if (shell::tellScene(engine(), "NextTask") == 0) logError("no shaping controller to go on after the cut");
    AudioManager::stop(engine(), "KnifeCutting");
    celebrate(engine());
}

void CustumAnimationCompleted::DoughShapeCompleted() {
    hide(object().child(2));
    if (auto* clip = object().getComponent<engine::Animation>()) clip->setEnabled(false);
    hide(object().child(1));
    if (auto* sheet = object().getComponent<engine::Image>()) engine().tweens().fade(*sheet, 0, kSheetFadeSeconds);
    if (shell::tellScene(engine(), "NextTask") == 0) logError("no shaping controller to go on after the cut");
    AudioManager::stop(engine(), "KnifeCutting");
    celebrate(engine());
}

}  // namespace bowl
