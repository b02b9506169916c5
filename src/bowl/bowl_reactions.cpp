#include "bowl/bowl_reactions.h"

#include <string_view>

#include "audio/audio_manager.h"
#include "drag/clamp_mixer.h"
#include "drag/drag_behaviours.h"
#include "runtime/anim/animation.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/render/particle_system.h"
#include "runtime/tween/tween_engine.h"
#include "tasks/indication_handler.h"
#include "tasks/scene_sequencer.h"
#include "tasks/task_model.h"

namespace bowl {

using engine::Log;
using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;
using tasks::ActionTypes;
using tasks::CollisionTasks;
using tasks::MyActionType;
using tasks::SceneSequencer;
using Moment = NameRule::Moment;
using Reaction = NameRule::Reaction;
using Self = engine::ComponentRef<BowlReactions>;

namespace {

bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

void play(engine::Engine& e, std::string_view name) { audio::AudioManager::play(e, std::string(name)); }
void stop(engine::Engine& e, std::string_view name) { audio::AudioManager::stop(e, std::string(name)); }

/// Removes the object's trigger colliders, so that it neither triggers nor takes the pointer again.
void removeTriggers(SceneObject& o) {
    for (engine::Collider* c : o.getComponents<engine::Collider>())
        if (c->isTrigger) o.removeComponent(c);
}

Vec3 flat(float x, float y) { return {x, y, 0}; }

/// The name the stirring clip's spoon carries; it slides out when stirring ends.
constexpr std::string_view kStirSpoon = "Spoone";
/// What the stirring spoon that came in is renamed to while it is hidden.
constexpr std::string_view kStirredSpoon = "tempSpoone";

}  // namespace

// ------------------------------------------------------------------ lookups

SceneObject* BowlReactions::item(int index) const {
    if (index < 0 || index >= static_cast<int>(myItems.size())) {
        logErrorf("myItems has no element {} (it has {})", index, myItems.size());
        return nullptr;
    }
    SceneObject* o = myItems[static_cast<size_t>(index)].get();
    if (!o) logErrorf("myItems[{}] is not set", index);
    return o;
}

SceneSequencer* BowlReactions::sequencer() const {
    SceneSequencer* s = sceneSequencer();
    if (!s) logError("no sequencer in the scene to report to");
    return s;
}

void BowlReactions::completeStep() {
    SceneSequencer* seq = sequencer();
    if (!seq) return;
    if (rules().completeByCounter) {
        ++seq->subTaskCounter;
        seq->NextTask();
    } else {
        seq->TaskCompleted();
    }
}

void BowlReactions::layerDone() {
    if (!sequencer()) return;
    ++currentTask;
    completeStep();
}

engine::Animation* BowlReactions::player() const {
    auto* a = object().getComponent<engine::Animation>();
    if (!a) logError("no Animation clip player on the target");
    return a;
}

bool BowlReactions::nameHas(std::string_view word) const { return has(object().name(), word); }

bool BowlReactions::matches(const NameRule& rule, const SceneObject* entering) const {
    const SceneObject* subject = nullptr;
    switch (rule.subject) {
        case NameRule::Subject::entering: subject = entering; break;
        case NameRule::Subject::target: subject = &object(); break;
        case NameRule::Subject::finished: subject = tempObj.get(); break;
    }
    if (!subject) return false;
    return rule.match == NameRule::Match::equals ? subject->name() == rule.needle : has(subject->name(), rule.needle);
}

bool BowlReactions::applies(Reaction reaction, Moment where, const SceneObject* entering) const {
    for (const NameRule& rule : rules().names)
        if (rule.reaction == reaction && rule.where == where && matches(rule, entering)) return true;
    return false;
}

const NameRule* BowlReactions::firstAnimationRule(const SceneObject& entering) const {
    for (const NameRule& rule : rules().names)
        if (rule.where == Moment::animation && matches(rule, &entering)) return &rule;
    return nullptr;
}

int BowlReactions::mixerIndex() const { return rules().beaterIndex < 0 ? currentTask : rules().beaterIndex; }

SceneObject* BowlReactions::mixer() const {
    const int index = mixerIndex();
    SceneObject* machine = item(index);
    if (machine && !machine->getComponent<drag::ClampMixer>()) {
        logErrorf("myItems[{}] '{}' is the mixer but has no {}", index, machine->name(), rules().mixerType);
        return nullptr;
    }
    return machine;
}

// ------------------------------------------------------------------ contact

void BowlReactions::onTriggerEnter(engine::Collider& otherCollider) {
    SceneObject& other = otherCollider.object();
    if (drag::isReturningHome(other)) {
        // Let go beside the target, it slides home through it: not a delivery.
        Log::info(other.name() + " passes " + object().name() + " on its way home");
        return;
    }
    Log::info("Yes : " + other.name());
    auto* action = other.getComponent<MyActionType>();
    if (!action || !action->mayBeTakenBy(object())) return;  // not ours: its drag takes it back
    if (action->actionTypes == ActionTypes::collision)
        CommonTask(other);
    else if (action->actionTypes == ActionTypes::spoone)
        spoonful(other);
    if (audio::AudioManager* registry = audio::AudioManager::instance(engine()).get()) {
        registry->SetPositionPlay(4);
        registry->Play("LittleTask");
    }
}

void BowlReactions::spoonful(SceneObject& spoon) {
    SceneObject* first = spoon.child(0);
    engine::Image* load = first ? first->getComponent<engine::Image>() : nullptr;
    if (!load) {
        logError("spoon '" + spoon.name() + "' has no first child with an Image for its load");
        return;
    }
    if (!load->enabled()) return;  // an empty spoon only gets the contact feedback
    if (spooneCounter >= kSpoonfuls) {
        // The sugar is all in and its step is done: another loaded spoon (a
        // second spoon in the scene) must not finish a step that is not its own.
        Log::info("spoon '" + spoon.name() + "' brings sugar after the last spoonful; it keeps it");
        return;
    }

    SceneObject* layer = item(currentTask);
    if (!layer) return;
    load->setEnabled(false);
    spooneCounter += 1;
    const float s = kSpoonfulScale * spooneCounter;
    engine().tweens().scaleTo(*layer, flat(s, s), kArriveSeconds);
    play(engine(), "Sugar");

    if (spooneCounter == kSpoonfuls) {
        SceneSequencer* seq = sequencer();
        if (!seq) return;
        removeTriggers(spoon);
        spoon.removeComponent<drag::Drag_Bed>();  // the spoon is a Drag_Bed in both kitchens
        ObjectRef spoonRef(&spoon);
        engine().tweens().moveX(spoon, kOffscreenWorldX, kLeaveSeconds).onComplete([spoonRef] {
            if (SceneObject* s = spoonRef.get()) s->setActive(false);
        });
        seq->MoveItemOut();
        ++currentTask;
        completeStep();
        play(engine(), "ItemBack");
    }
}

// ------------------------------------------------------------------ arrival

void BowlReactions::CommonTask(SceneObject& other) {
    auto* action = other.getComponent<MyActionType>();
    if (!action) {
        logError("'" + other.name() + "' arrived without a MyActionType");
        return;
    }
    removeTriggers(other);
    removeDrag(other);
    other.setParent(&object(), true);

    if (applies(Reaction::grow, Moment::arrival, &other))
        engine().tweens().scaleTo(other, flat(kEggScale, kEggScale), kArriveSeconds);

    if (action->afterCollisionTasks == CollisionTasks::place) {
        placeInto(other, *action);
        return;
    }
    const engine::Vec2 at = action->afterCollisionPosition;
    engine().tweens().localMoveTo(other, flat(at.x, at.y), kArriveSeconds);
    Self self(this);
    ObjectRef otherRef(&other);
    engine::ComponentRef<MyActionType> script(action);
    engine()
        .tweens()
        .localRotateTo(other, {0, 0, action->zRotation}, kArriveSeconds)
        .onComplete([self, otherRef, script] {
            BowlReactions* me = self.get();
            SceneObject* o = otherRef.get();
            MyActionType* s = script.get();
            if (me && o && s) me->afterCollision(*o, *s);
        });
}

void BowlReactions::placeInto(SceneObject& other, MyActionType& action) {
    SceneObject* layer = item(currentTask);
    if (!layer) return;
    other.setActive(false);
    layer->setActive(true);
    if (applies(Reaction::oven, Moment::place, &other)) {
        const engine::Vec2 at = action.afterCollisionPosition;
        Self self(this);
        auto& tweens = engine().tweens();
        // In the oven the tilt angle is the placed object's size instead.
        tweens.scaleTo(other, flat(action.zRotation, action.zRotation), kArriveSeconds);
        tweens.localMoveTo(other, flat(at.x, at.y), kArriveSeconds).onComplete([self] {
            BowlReactions* me = self.get();
            if (!me) return;
            SceneObject* inOven = me->item(me->currentTask);
            SceneSequencer* seq = me->sequencer();
            if (!inOven || !seq) return;
            inOven->setAsFirstSibling();  // behind the oven's door and glass
            seq->Oven_Working();
            tasks::IndicationHandler::show(me->engine());
            ++me->currentTask;
            // The oven's door and dials finish this sub-task.
        });
    } else {
        placedOutsideOven(other, action);
    }
    play(engine(), "LittleTask");
}

void BowlReactions::afterCollision(SceneObject& other, MyActionType& action) {
    switch (action.afterCollisionTasks) {
        case CollisionTasks::particles: pour(other); break;
        case CollisionTasks::animation: animationReaction(other); break;
        // none and spoone: the ingredient rests, tilted, and the sub-task stays open.
        default: break;
    }
}

// ------------------------------------------------------------------ pouring

void BowlReactions::pour(SceneObject& other) {
    SceneObject* layer = item(currentTask);
    if (!layer) return;
    const bool yolk = applies(Reaction::hideYolks, Moment::pour, &other);
    if (yolk && other.childCount() < 4) {
        logError("'" + other.name() + "' has no children 1 to 3 to hide while it pours");
        return;
    }
    for (const NameRule& rule : rules().names)
        if (rule.reaction == Reaction::moveLayer && rule.where == Moment::pour && matches(rule, &other))
            engine()
                .tweens()
                .localMoveTo(*layer, flat(rule.layerTo.x, rule.layerTo.y), kLayerMoveSeconds)
                .delay(kLayerMoveDelay);
    engine::ParticleSystem* ps = engine::findParticleSystem(other);
    if (ps) ps->Play();
    if (yolk)
        for (size_t i = 1; i <= 3; ++i) other.child(i)->setActive(false);

    const std::string name = other.name();
    Self self(this);
    ObjectRef otherRef(&other);
    engine::ComponentRef<engine::ParticleSystem> psRef(ps);
    engine().tweens().scaleTo(*layer, flat(1, 1), kPourSeconds).onComplete([self, otherRef, psRef, name] {
        if (engine::ParticleSystem* p = psRef.get()) p->Stop();
        BowlReactions* me = self.get();
        SceneObject* o = otherRef.get();
        if (!me || !o) return;
        me->PlayParticles_Sounds(name, false);
        me->engine()
            .tweens()
            .localRotateTo(*o, {0, 0, 0}, kArriveSeconds)
            .delay(kTiltBackDelay)
            .onComplete([self, otherRef] {
                BowlReactions* m = self.get();
                SceneObject* leaving = otherRef.get();
                if (m && leaving) m->pourLeaves(*leaving);
            });
    });
    PlayParticles_Sounds(name, true);
}

void BowlReactions::pourLeaves(SceneObject& other) {
    Self self(this);
    ObjectRef otherRef(&other);
    const bool mold = applies(Reaction::moldLeaves, Moment::pour, &other);
    engine().tweens().moveX(other, kOffscreenWorldX, kLeaveSeconds).onComplete([self, otherRef, mold] {
        if (SceneObject* o = otherRef.get()) o->setActive(false);
        BowlReactions* me = self.get();
        if (!me || !mold) return;
        // A filled mold leaves with its batter; only then is the step done.
        me->engine().tweens().moveX(me->object(), kOffscreenWorldX, kLeaveSeconds).onComplete([self] {
            BowlReactions* m = self.get();
            if (!m) return;
            m->object().setActive(false);
            m->completeStep();
        });
    });
    if (mold) return;

    ++currentTask;
    SceneSequencer* seq = sequencer();
    if (!seq) return;
    if (currentTask == rules().sieveTask) {
        Log::info("Move Channi Out");
        MyActionType* sieve = seq->subTask(0, 5);
        if (!sieve) {
            logErrorf("the pour that reaches layer {} has no sixth sub-task object of the first main task to send out",
                      currentTask);
            return;
        }
        ObjectRef sieveRef(&sieve->object());
        engine().tweens().moveX(sieve->object(), kOffscreenWorldX, 1.0f).onComplete([sieveRef] {
            if (SceneObject* c = sieveRef.get()) c->setActive(false);
        });
    }
    completeStep();  // at once: the slides run on by themselves
}

void BowlReactions::PlayParticles_Sounds(const std::string& objName, bool working) {
    for (const PourSound& entry : rules().pourSounds) {
        if (entry.ingredient != objName) continue;
        if (working)
            play(engine(), entry.sound);
        else
            stop(engine(), entry.sound);
        return;
    }
    Log::info("Hehehe");  // this one pours silently
}

// ------------------------------------------------------------------ clip reactions

void BowlReactions::animationReaction(SceneObject& other) {
    tempObj = &other;
    const NameRule* rule = firstAnimationRule(other);
    if (!rule) return;  // rests in the target; the sub-task stays open
    const BowlRules& r = rules();

    switch (rule->reaction) {
        case Reaction::stir: {
            engine::Animation* anim = player();
            if (!anim || !anim->setClip(std::string(r.stirClip))) return;
            for (int i = 0; i < 3; ++i) {
                SceneObject* layer = item(i);
                if (!layer) return;
                if (!layer->getComponent<engine::Image>()) {
                    logErrorf("myItems[{}] '{}' has no Image to cross-fade", i, layer->name());
                    return;
                }
            }
            other.setName(std::string(kStirredSpoon));
            other.setActive(false);
            // Every earlier AnimationCompleted leaves the player disabled, and a
            // disabled player does not advance: enable it, or a stir after the
            // eggs would never show its spoon.
            anim->setEnabled(true);
            anim->play();
            MixingSprites();
            invoke("AnimationCompleted", kStirSeconds);
            play(engine(), "Mixing");
            if (audio::AudioManager* registry = audio::AudioManager::instance(engine()).get())
                registry->PlayMixingParticleParticles(true, &object());
            return;
        }
        case Reaction::salt: {
            engine::Animation* anim = player();
            if (!anim || !anim->setClip(std::string(r.saltClip))) return;
            other.setActive(false);
            anim->setEnabled(true);  // as for stirring
            anim->play();
            invoke("AnimationCompleted", kSaltSeconds);
            play(engine(), "FlourPouring");
            return;
        }
        case Reaction::egg: {
            engine::Animation* anim = player();
            if (!anim) return;
            const int egg = eggCounter + 1;
            if (egg == 1 && !anim->setClip(std::string(r.eggClip1))) return;
            if (egg == 2 && !anim->setClip(std::string(r.eggClip2))) return;
            other.setActive(false);
            eggCounter = egg;  // a third egg replays the current clip
            anim->setEnabled(true);
            anim->play();
            ++eggClipsStarted_;
            invoke("AnimationCompleted", kEggSeconds);
            return;
        }
        case Reaction::beater: {
            SceneObject* machine = mixer();
            if (!machine) return;
            if (r.beaterIndex >= 0) currentTask = r.beaterIndex;
            other.setActive(false);
            // Out of the bowl, so that the mixer can be dragged over it.
            machine->setParent(object().parent(), true);
            machine->setActive(true);
            return;
        }
        case Reaction::cutCake: cutCake(other); return;
        default: return;
    }
}

void BowlReactions::cutCake(SceneObject& other) {
    engine::Animation* anim = player();
    SceneObject* cake = item(0);
    SceneObject* slice = item(1);
    if (!anim || !cake || !slice) return;
    other.setActive(false);
    cake->setActive(true);
    slice->setActive(true);
    anim->setEnabled(true);  // as for stirring
    anim->play();
    play(engine(), "CakeCutting");
    // CustumAnimationCompleted.CakeCuttingCompleted ends the cut.
}

void BowlReactions::AnimationCompleted() {
    // A second egg dropped while the first one's clip still plays replaces that
    // clip; only the end of the last egg's clip ends the eggs, or the pair would
    // be reported twice and the next ingredient skipped. Egg clips are the
    // shortest, so the oldest pending ends are always theirs.
    if (eggClipsEnded_ < eggClipsStarted_ && ++eggClipsEnded_ < eggClipsStarted_) return;
    if (auto* anim = object().getComponent<engine::Animation>()) {
        anim->stop();
        anim->setEnabled(false);
    }
    if (applies(Reaction::stirEnd, Moment::animationEnd, nullptr)) {
        // The spoon that came in is hidden and renamed; the one named "Spoone"
        // now is the spoon that the stirring clip shows.
        SceneObject* spoon = engine().find(kStirSpoon);
        animationSpoon = spoon;
        if (!spoon) {
            logError("no active object named \"Spoone\" to slide out when stirring ends");
        } else {
            Self self(this);
            ObjectRef spoonRef(spoon);
            engine().tweens().localMoveX(*spoon, kSpoonOutLocalX, 1.0f).onComplete([self, spoonRef] {
                BowlReactions* me = self.get();
                SceneObject* s = spoonRef.get();
                if (me && s) me->stirringSpoonOut(*s);
            });
        }
        if (audio::AudioManager* registry = audio::AudioManager::instance(engine()).get())
            registry->PlayMixingParticleParticles(false, nullptr);
    } else if (applies(Reaction::eggEnd, Moment::animationEnd, nullptr)) {
        if (eggCounter == 2) {
            if (SceneSequencer* seq = sequencer()) {
                seq->MoveItemOut();
                Self self(this);
                // The sequencer's own object serves as the timer.
                engine().tweens().moveX(seq->object(), 0, kEggTimerSeconds).onComplete([self] {
                    if (BowlReactions* me = self.get()) me->completeStep();
                });
            }
        } else {
            firstEggDone();  // the first egg waits for the second
        }
    } else {
        completeStep();  // salt
    }
    stop(engine(), "Mixing");
    stop(engine(), "FlourPouring");
}

void BowlReactions::MixingSprites() {
    const std::pair<int, float> fades[] = {{0, 0.0f}, {1, 0.0f}, {2, 1.0f}};
    for (const auto& [index, alpha] : fades) {
        SceneObject* layer = item(index);
        if (!layer) continue;
        if (engine::Image* image = layer->getComponent<engine::Image>())
            engine().tweens().fade(*image, alpha, kCrossFadeSeconds);
        else
            logErrorf("myItems[{}] '{}' has no Image to cross-fade", index, layer->name());
    }
}

// ------------------------------------------------------------------ mixer and after

void BowlReactions::MixerMachineWorkingCompleted() {
    SceneObject* machine = mixer();
    if (!machine) return;
    SceneObject* beater = tempObj.get();
    if (!beater) {
        logError("no beater (tempObj) to send out after mixing");
        return;
    }
    machine->setActive(false);
    tempMixing = machine->getComponent<drag::ClampMixer>()->mainMixSprite;
    beater->setPosition(machine->position());
    beater->setActive(true);
    Self self(this);
    ObjectRef beaterRef(beater);
    engine().tweens().moveX(*beater, kOffscreenWorldX, kBeaterOutSeconds).onComplete([self, beaterRef] {
        if (SceneObject* b = beaterRef.get()) b->setActive(false);
        if (BowlReactions* me = self.get()) me->completeStep();
    });
    ++currentTask;
}

void BowlReactions::AddingDelay() {
    if (!tempMixing) {
        if (rules().addingNeedsMixer) {
            logError("AddingDelay needs a mixer to have handed back first (tempMixing is not set)");
            return;
        }
        // The bed cake's skip can leave the mixer out: there is no batter image
        // to hide, but the layer still comes and the step still ends.
        Log::info("AddingDelay on '" + object().name() + "': no mixer has handed back here");
    }
    SceneObject* layer = item(currentTask);
    if (!layer) return;
    auto* image = layer->getComponent<engine::Image>();
    if (!image) {
        logErrorf("myItems[{}] '{}' has no Image to fade in", currentTask, layer->name());
        return;
    }
    layer->setActive(true);
    Self self(this);
    engine().tweens().fade(*image, 1, kAddingFadeSeconds).delay(kAddingDelay).onComplete([self] {
        BowlReactions* me = self.get();
        if (!me) return;
        if (me->rules().addingHidesPrevious) {
            SceneObject* previous = me->item(me->currentTask - 1);
            if (!previous) return;
            previous->setActive(false);
        }
        if (engine::Image* mix = me->tempMixing.get()) mix->object().setActive(false);
        ++me->currentTask;
        Log::info("Yes Out 1");
        me->engine().tweens().localMoveX(me->object(), kTargetOutLocalX, 1.0f).onComplete([self] {
            Log::info("Yes Out 2");
            if (BowlReactions* m = self.get()) m->completeStep();
        });
    });
}

void BowlReactions::PlayEggSound(int i) { play(engine(), i == 1 ? "EggHit" : "EggBreak"); }

}  // namespace bowl
