#include "tasks/bed_scene_manager.h"

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/ui.h"
#include "shell/scene_flow.h"
#include "tasks/indication_handler.h"
#include "session/game_session.h"

namespace tasks {

engine::ComponentRef<BedSceneManager>& BedSceneManager::instance(engine::Engine& engine) {
    return game::session(engine).bedSceneManager;
}

using engine::SceneObject;

namespace {

void playEntry0(engine::Engine& e) {
    if (audio::AudioManager* registry = audio::AudioManager::instance(e).get()) registry->SetPositionPlay(0);
}

/// Calls `f` on every enabled trigger collider of `o` and its active descendants.
template <class F>
void forEachLiveTrigger(SceneObject& o, F&& f) {
    if (!o.activeInHierarchy()) return;
    for (engine::Collider* c : o.getComponents<engine::Collider>())
        if (c->isTrigger && c->enabled()) f(*c);
    for (size_t i = 0; i < o.childCount(); ++i) forEachLiveTrigger(*o.child(i), f);
}

template <class F>
void forEachButton(SceneObject& o, F&& f) {
    for (engine::Button* b : o.getComponents<engine::Button>()) f(*b);
    for (size_t i = 0; i < o.childCount(); ++i) forEachButton(*o.child(i), f);
}

}  // namespace

void BedSceneManager::bind(engine::Binder<BedSceneManager>& b) {
    b.name("BedSceneManager");
    b.field("bedSceneTasks", &BedSceneManager::bedSceneTasks);
    b.field("stoveBurner", &BedSceneManager::stoveBurner);
    bindCore(b);
    b.op("StoveBtnClicked", &BedSceneManager::StoveBtnClicked);
    b.op("Testing", &BedSceneManager::Testing);
}

void BedSceneManager::onFirstFrame() { playEntry0(engine()); }

void BedSceneManager::beforeFade() { playEntry0(engine()); }

void BedSceneManager::FadeScreen() {
    engine::Image* image = faderImage();
    if (!image) return;
    engine::ObjectRef fader = screenFader;
    fader->setActive(true);
    // The dough's bowl has left the hob: the stove goes out while the kitchen is covered.
    if (engine::Image* flame = stoveBurner.get(); flame && flame->alpha() > 0)
        engine().tweens().fade(*flame, 0, kBurnerOffSeconds);
    engine::ComponentRef<BedSceneManager> self(this);
    // From whatever alpha it has: after a first fade it stays covered.
    engine().tweens().fade(*image, 1, kFadeInSeconds).onComplete([self, fader] {
        BedSceneManager* s = self.get();
        if (!s) return;
        if (!s->recipeFinished()) s->MainTaskCompleted(false);
        if (SceneObject* f = fader.get()) f->setActive(false);
        s->NextTask();
    });
}

void BedSceneManager::finishRecipe() {
    shell::LoadScene::LoadingScreenActivate(engine(), shell::scenes::kBedCakeFinish);
}

void BedSceneManager::afterMoveClickArmed() {
    if (mainTaskCounter == kHintMainTask && subTaskCounter == kHintSubTask) IndicationHandler::show(engine());
}

void BedSceneManager::fadeInBakedLook(SceneObject& baking) {
    const std::pair<size_t, float> looks[] = {{1, kBakeDelay}, {2, kSecondLookDelay}};
    for (auto [child, delay] : looks) {
        SceneObject* look = baking.child(child);
        engine::Image* image = look ? look->getComponent<engine::Image>() : nullptr;
        if (!image) {
            missing(fmt::format("the Image on child {} of '{}' (its baked look)", child, baking.name()));
            continue;
        }
        engine().tweens().fade(*image, 1, kLookSeconds).delay(delay).ease(engine::Ease::Linear);
    }
}

void BedSceneManager::onBakingDone(SceneObject& baked) { engine::Log::info(baked.name() + "Moving"); }

void BedSceneManager::onRollerPressed(engine::Tween grow) {
    audio::AudioManager::play(engine(), "CheeseGrater");
    IndicationHandler::hide(engine());
    grow.onComplete([&e = engine()] { IndicationHandler::show(e); });
}

// ------------------------------------------------------------------ stove

void BedSceneManager::StoveBtnClicked() {
    SceneObject* control = currentSubTaskObject();
    if (!control) return;  // the recipe is over
    control->setActive(false);
    engine::Image* flame = stoveBurner.get();
    if (!flame) missing("stoveBurner");
    audio::AudioManager::play(engine(), "SelectionActive");
    engine::ComponentRef<BedSceneManager> self(this);
    auto lit = [self] {
        BedSceneManager* s = self.get();
        if (!s) return;
        // Always the second object of the first main task, whichever main task is running.
        if (MyActionType* warmed = s->subTask(0, 1))
            if (engine::ParticleSystem* ps = engine::findParticleSystem(warmed->object())) ps->Play();
        ++s->subTaskCounter;
        s->NextTask();
    };
    if (flame)
        engine().tweens().fade(*flame, 1, kBurnerSeconds).onComplete(lit);
    else
        lit();
}

// ------------------------------------------------------------------ skip

bool BedSceneManager::skippable(const MyActionType& d) const {
    SceneObject& o = d.object();
    switch (d.actionTypes) {
        case ActionTypes::move:  // completes itself as its slide ends
        case ActionTypes::none:  // a machine completes it (the oven's cakes while they bake)
            return false;
        case ActionTypes::collision:
        case ActionTypes::spoone: {
            // Taken over by a target (no live trigger left): its reaction completes it.
            bool live = false;
            forEachLiveTrigger(o, [&](engine::Collider&) { live = true; });
            if (!live) return false;
            // Handed to a machine that makes the next object current (the tray,
            // whose baking brings the oven's cakes on): without it, they would wait
            // for a baking that never comes.
            const MyActionType* next = subTask(mainTaskCounter, subTaskCounter + 1);
            if (next && next->actionTypes == ActionTypes::none) return false;
            // The beater brings the mixer, whose batter the bowl's later steps build on.
            return o.name().find(kMixerBringer) == std::string::npos;
        }
        case ActionTypes::click:
        case ActionTypes::move_Click: {
            // Pressed already (the stove hides its control and completes a second
            // later; the others disable their button): the press completes it.
            if (!o.activeInHierarchy()) return false;
            const auto* b = o.getComponent<engine::Button>();
            return !b || b->interactable || engine().tweens().countOf(o) > 0;  // still sliding in
        }
    }
    return false;
}

void BedSceneManager::Testing() {
    MyActionType* d = currentSubTask();
    if (!d) return;  // the recipe is over, or the main task has run out
    if (skipping_) {
        engine::Log::info("Testing: a skip is already on its way");
        return;
    }
    if (!skippable(*d)) {
        engine::Log::info("Testing: '" + d->object().name() + "' is under way, nothing to skip");
        return;
    }
    skipping_ = true;
    SceneObject& skipped = d->object();
    engine::Log::info("Testing: skipping '" + skipped.name() + "'");
    // It leaves for good: it must not reach a target or take a tap on its way out.
    forEachLiveTrigger(skipped, [](engine::Collider& c) { c.setEnabled(false); });
    forEachButton(skipped, [](engine::Button& b) { b.interactable = false; });
    engine().tweens().kill(skipped);  // a slide in or back would fight the skip
    engine::ComponentRef<BedSceneManager> self(this);
    const std::pair<int, int> step{mainTaskCounter, subTaskCounter};
    engine::ObjectRef gone(&skipped);
    engine().tweens().moveX(skipped, kSkipWorldX, kSkipSeconds).delay(kSkipDelay).onComplete([self, step, gone] {
        if (BedSceneManager* s = self.get()) s->afterSkip(step, gone);
    });
}

void BedSceneManager::afterSkip(std::pair<int, int> step, const engine::ObjectRef& skipped) {
    skipping_ = false;
    if (std::pair{mainTaskCounter, subTaskCounter} != step) {
        // Done by the child meanwhile (a tap that was already on its way): the
        // recipe has moved on, and a second step would go unseen.
        engine::Log::info("Testing: '" + (skipped ? skipped->name() : std::string("?")) + "' was done meanwhile");
        return;
    }
    ++subTaskCounter;
    if (recipeFinished()) return;
    const SubTaskDetails& m = recipe()[mainTaskCounter];
    if (subTaskCounter < static_cast<int>(m.subTaskObjects.size()))
        PerformAction();
    else if (m.fadeScreen)
        FadeScreen();  // no entry 0 here, unlike NextTask
    else
        MainTaskCompleted(true);  // also ends main task 0
}

}  // namespace tasks
