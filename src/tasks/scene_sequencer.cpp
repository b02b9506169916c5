// The recipe walk and the appliances shared by both recipe scenes.
#include <string>

#include "audio/audio_manager.h"
#include "runtime/anim/animation.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/image.h"
#include "runtime/render/particle_system.h"
#include "shell/shown.h"
#include "tasks/indication_handler.h"
#include "tasks/scene_sequencer.h"

namespace tasks {

using audio::AudioManager;
using engine::Log;
using engine::SceneObject;
using shell::setShown;

void SceneSequencer::missing(const std::string& what) const { logErrorf("{} is missing", what); }

// ------------------------------------------------------------------ queries

MyActionType* SceneSequencer::subTask(int main, int sub) const {
    const auto& tasks = recipe();
    if (main < 0 || main >= static_cast<int>(tasks.size())) {
        missing(fmt::format("{}[{}] (the recipe has {} main tasks)", recipeName(), main, tasks.size()));
        return nullptr;
    }
    const auto& objects = tasks[main].subTaskObjects;
    if (sub < 0 || sub >= static_cast<int>(objects.size())) {
        missing(fmt::format("{}[{}].subTaskObjects[{}] (it has {})", recipeName(), main, sub, objects.size()));
        return nullptr;
    }
    MyActionType* d = objects[sub].get();
    if (!d) missing(fmt::format("{}[{}].subTaskObjects[{}] (no MyActionType object)", recipeName(), main, sub));
    return d;
}

MyActionType* SceneSequencer::currentSubTask() const {
    if (recipeFinished() || mainTaskCounter < 0) return nullptr;
    const auto& objects = recipe()[mainTaskCounter].subTaskObjects;
    if (subTaskCounter < 0 || subTaskCounter >= static_cast<int>(objects.size())) return nullptr;
    return subTask(mainTaskCounter, subTaskCounter);
}

SceneObject* SceneSequencer::currentSubTaskObject() const {
    MyActionType* d = currentSubTask();
    return d ? &d->object() : nullptr;
}

// ------------------------------------------------------------------ recipe walk

void SceneSequencer::start() {
    publishInstance();
    onFirstFrame();
    NextTask();
}

void SceneSequencer::NextTask() {
    if (recipeFinished() || mainTaskCounter < 0) return;
    const SubTaskDetails& m = recipe()[mainTaskCounter];
    if (subTaskCounter < static_cast<int>(m.subTaskObjects.size())) {
        PerformAction();
    } else if (m.fadeScreen) {
        beforeFade();
        FadeScreen();
    } else if (mainTaskCounter != 0) {
        MainTaskCompleted(true);
    }
    // Main task 0 without a fade holds until a bound control ends it.
}

engine::Tween SceneSequencer::slideIn(MyActionType& d) {
    return engine().tweens().localMoveX(d.object(), d.scenePos, kSlideSeconds);
}

void SceneSequencer::arm(SceneObject& o) {
    if (auto* button = o.getComponent<engine::Button>()) button->setInteractable(true);
    if (auto* anim = o.getComponent<engine::Animation>()) anim->play();
}

void SceneSequencer::PerformAction() {
    MyActionType* d = currentSubTask();
    if (!d) return;
    engine::ComponentRef<SceneSequencer> self(this);
    switch (d->actionTypes) {
        case ActionTypes::click: arm(d->object()); break;
        case ActionTypes::move:
            slideIn(*d).delay(kMoveDelay).onComplete([self] {
                if (SceneSequencer* s = self.get()) {
                    ++s->subTaskCounter;
                    s->NextTask();
                }
            });
            AudioManager::play(engine(), "SelectionChange");
            break;
        case ActionTypes::collision:
            slideIn(*d);
            AudioManager::play(engine(), "SelectionChange");
            // The first object of main task 1 makes room for the ones that come in at 5 and 6.
            if (mainTaskCounter == 1) {
                if (subTaskCounter == 5)
                    nudgeFirstObjectOfMainTask1(kNudgeX);
                else if (subTaskCounter == 6)
                    nudgeFirstObjectOfMainTask1(-kNudgeX);
            }
            break;
        case ActionTypes::move_Click: {
            AudioManager::play(engine(), "SelectionChange");
            engine::ObjectRef performed(&d->object());
            slideIn(*d).onComplete([self, performed] {
                SceneSequencer* s = self.get();
                SceneObject* o = performed.get();
                if (!s || !o) return;
                s->arm(*o);
                s->afterMoveClickArmed();
            });
            break;
        }
        default:  // none, spoone: they stand in the scene already and others end them
            Log::error("Task Not Define");
            break;
    }
}

void SceneSequencer::nudgeFirstObjectOfMainTask1(float x) {
    if (MyActionType* first = subTask(1, 0)) engine().tweens().localMoveX(first->object(), x, kNudgeSeconds);
}

void SceneSequencer::TaskCompleted() {
    ++subTaskCounter;
    NextTask();
}

void SceneSequencer::MainTaskCompleted(bool callNext) {
    subTaskCounter = 0;
    ++mainTaskCounter;
    if (recipeFinished()) {
        finishRecipe();
        return;
    }
    if (mainTaskCounter < 1) return;  // counters set below 0 by scene data: nothing to switch
    auto& tasks = recipe();
    if (SceneObject* previous = tasks[mainTaskCounter - 1].panel.get())
        previous->setActive(false);
    else
        missing(fmt::format("{}[{}].panel", recipeName(), mainTaskCounter - 1));
    if (SceneObject* next = tasks[mainTaskCounter].panel.get())
        next->setActive(true);
    else
        missing(fmt::format("{}[{}].panel", recipeName(), mainTaskCounter));
    if (callNext) NextTask();
}

engine::Image* SceneSequencer::faderImage() const {
    SceneObject* fader = screenFader.get();
    if (!fader) {
        missing("screenFader");
        return nullptr;
    }
    auto* image = fader->getComponentInChildren<engine::Image>(true);
    if (!image) missing(fmt::format("the Image of screenFader '{}'", fader->name()));
    return image;
}

void SceneSequencer::MoveItemOut() {
    SceneObject* o = currentSubTaskObject();
    if (!o) {
        logError("MoveItemOut has no current sub-task object");
        return;
    }
    engine::ObjectRef captured(o);
    engine().tweens().moveX(*o, kOffscreenWorldX, kMoveOutSeconds).onComplete([captured] {
        setShown(captured, false);
    });
}

void SceneSequencer::PaperAdded() { ++subTaskCounter; }

// ------------------------------------------------------------------ oven

void SceneSequencer::Oven_Working() {
    if (engine::Button* door = ovenDoorOpen.get())
        door->setInteractable(true);
    else
        missing("ovenDoorOpen");
    for (auto [needle, name] :
         {std::pair{&timmerNeedle, "timmerNeedle"}, std::pair{&temperatureNeedle, "temperatureNeedle"}}) {
        if (SceneObject* n = needle->get())
            n->setLocalRotation(engine::Vec3{0, 0, 0});
        else
            missing(name);
    }
}

void SceneSequencer::OvenDoorClicked(bool isDoorOpen) {
    engine::Button* closed = ovenDoorClose.get();
    engine::Button* open = ovenDoorOpen.get();
    if (!closed) missing("ovenDoorClose");
    if (!open) missing("ovenDoorOpen");
    if (closed) closed->object().setActive(isDoorOpen);
    if (open) open->object().setActive(!isDoorOpen);
    if (isDoorOpen) {
        // The door closes once per baking: after the bake it opens again, and a
        // second close would count a step that was never taken (its click also
        // advances the recipe). Oven_Working makes it clickable for the next one.
        if (open) open->setInteractable(false);
        if (engine::Button* timer = ovenTimmerBtn.get())
            timer->setInteractable(true);
        else
            missing("ovenTimmerBtn");
        IndicationHandler::show(engine());
    }
    AudioManager::play(engine(), "OvenDoor");
}

void SceneSequencer::OvenTimmerClicked(bool isTimerClicked) {
    engine::ComponentRef<SceneSequencer> self(this);
    engine::ComponentRef<engine::Button> dial = isTimerClicked ? ovenTimmerBtn : ovenTemperatureBtn;
    if (engine::Button* b = dial.get())
        b->setInteractable(false);
    else
        missing(isTimerClicked ? "ovenTimmerBtn" : "ovenTemperatureBtn");

    SceneObject* needle = (isTimerClicked ? timmerNeedle : temperatureNeedle).get();
    if (!needle) {
        missing(isTimerClicked ? "timmerNeedle" : "temperatureNeedle");
        return;
    }
    const float z = isTimerClicked ? kTimerDialZ : kTemperatureDialZ;
    engine::Tween turn =
        engine().tweens().localRotateTo(*needle, engine::Vec3{0, 0, z}, kDialSeconds).ease(engine::Ease::Linear);
    if (isTimerClicked) {
        turn.onComplete([self] {
            SceneSequencer* s = self.get();
            if (!s) return;
            if (engine::Button* temperature = s->ovenTemperatureBtn.get())
                temperature->setInteractable(true);
            else
                s->missing("ovenTemperatureBtn");
            IndicationHandler::show(s->engine());
        });
    } else {
        turn.onComplete([self] {
            if (SceneSequencer* s = self.get()) s->StartOvenWorking();
        });
    }
    IndicationHandler::hide(engine());
    AudioManager::play(engine(), "LittleTask");
}

void SceneSequencer::StartOvenWorking() {
    SceneObject* baking = currentSubTaskObject();
    if (!baking) return;  // the recipe is over: nothing to bake
    fadeInBakedLook(*baking);
    AudioManager::play(engine(), "OvenWorking");
    if (SceneObject* light = ovenLight.get())
        light->setActive(true);
    else
        missing("ovenLight");

    SceneObject* needle = timmerNeedle.get();
    if (!needle) {
        missing("timmerNeedle");
        return;
    }
    engine::ComponentRef<SceneSequencer> self(this);
    engine()
        .tweens()
        .localRotateTo(*needle, engine::Vec3{0, 0, kTimerRestZ}, bakeSeconds())
        .delay(kBakeDelay)
        .ease(engine::Ease::Linear)
        .onComplete([self] {
            if (SceneSequencer* s = self.get()) s->endOfBaking();
        });
}

void SceneSequencer::endOfBaking() {
    SceneObject* baked = currentSubTaskObject();
    if (!baked) return;
    OvenDoorClicked(false);
    if (SceneObject* light = ovenLight.get()) light->setActive(false);
    baked->setAsLastSibling();  // drawn above the oven as it comes out
    onBakingDone(*baked);
    if (engine::ParticleSystem* ps = engine::findParticleSystem(*baked)) ps->Play();

    engine::ComponentRef<SceneSequencer> self(this);
    engine()
        .tweens()
        .localMoveTo(*baked, engine::Vec3{-60, -450, 0}, kOutOfOvenSeconds)
        .delay(kOutOfOvenDelay)
        .ease(engine::Ease::Linear)
        .onComplete([self] {
            SceneSequencer* s = self.get();
            if (!s) return;
            s->MoveItemOut();
            s->engine().tweens().moveX(s->object(), 0, kAfterBakeSeconds).onComplete([self] {
                if (SceneSequencer* t = self.get()) t->TaskCompleted();
            });
        });
    AudioManager::stop(engine(), "OvenWorking");
    AudioManager::play(engine(), "OvenComplete");
}

// ------------------------------------------------------------------ roller

void SceneSequencer::RollerBtnClicked() {
    SceneObject* roller = currentSubTaskObject();
    if (!roller) return;
    if (auto* button = roller->getComponent<engine::Button>())
        button->setInteractable(false);
    else
        missing(fmt::format("the Button of roller '{}'", roller->name()));
    SceneObject* layer = roller->child(0);
    if (!layer) {
        missing(fmt::format("child 0 (the layer) of roller '{}'", roller->name()));
        return;
    }
    onRollerPressed(engine().tweens().scaleY(*layer, 1, kRollerSeconds));
}

}  // namespace tasks
