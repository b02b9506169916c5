#include "bowl/collision_sponge.h"

#include <string_view>

#include "audio/audio_manager.h"
#include "drag/drag_behaviours.h"
#include "drag/drag_clamp_sponge.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_engine.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"
#include "tasks/task_model.h"

namespace bowl {

using engine::Log;
using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;
using tasks::ActionTypes;
using tasks::CollisionTasks;
using tasks::MyActionType;
using tasks::SpongeSceneManager;
using Self = engine::ComponentRef<Collision_Sponge>;

namespace {

bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

void play(const std::string& name) { audio::AudioManager::play(name); }
void stop(const std::string& name) { audio::AudioManager::stop(name); }

/// Removes the object's trigger colliders, so that it neither triggers nor takes the pointer again.
void removeTriggers(SceneObject& o) {
    for (engine::Collider* c : o.getComponents<engine::Collider>())
        if (c->isTrigger) o.removeComponent(c);
}

Vec3 flat(float x, float y) { return {x, y, 0}; }

}  // namespace

void Collision_Sponge::bind(engine::Binder<Collision_Sponge>& b) {
    b.name("Collision_Sponge");
    b.field("myItems", &Collision_Sponge::myItems);
    b.field("currentTask", &Collision_Sponge::currentTask);
    b.field("spooneCounter", &Collision_Sponge::spooneCounter);
    b.field("eggCounter", &Collision_Sponge::eggCounter);
    b.field("tempObj", &Collision_Sponge::tempObj);
    b.field("tempMixing", &Collision_Sponge::tempMixing);
    b.op("AnimationCompleted", &Collision_Sponge::AnimationCompleted);
    b.op("MixingSprites", &Collision_Sponge::MixingSprites);
    b.op("MixerMachineWorkingCompleted", &Collision_Sponge::MixerMachineWorkingCompleted);
    b.op("AddingDelay", &Collision_Sponge::AddingDelay);
    b.op("PlayEggSound", &Collision_Sponge::PlayEggSound);
}

// ------------------------------------------------------------------ lookups

SceneObject* Collision_Sponge::item(int index) const {
    if (index < 0 || index >= static_cast<int>(myItems.size())) {
        logErrorf("myItems has no element {} (it has {})", index, myItems.size());
        return nullptr;
    }
    SceneObject* o = myItems[static_cast<size_t>(index)].get();
    if (!o) logErrorf("myItems[{}] is not set", index);
    return o;
}

void Collision_Sponge::layerDone() {
    SpongeSceneManager* seq = sequencer();
    if (!seq) return;
    ++currentTask;
    seq->TaskCompleted();
}

SpongeSceneManager* Collision_Sponge::sequencer() const {
    SpongeSceneManager* s = SpongeSceneManager::instance.get();
    if (!s) logError("no SpongeSceneManager in the scene to report to");
    return s;
}

engine::Animation* Collision_Sponge::player() const {
    auto* a = object().getComponent<engine::Animation>();
    if (!a) logError("no Animation clip player on the target");
    return a;
}

bool Collision_Sponge::nameHas(std::string_view word) const { return has(object().name(), word); }

// ------------------------------------------------------------------ contact

void Collision_Sponge::onTriggerEnter(engine::Collider& otherCollider) {
    SceneObject& other = otherCollider.object();
    Log::info("Yes : " + other.name());
    auto* action = other.getComponent<MyActionType>();
    if (!action || !action->mayBeTakenBy(object())) return;  // not ours: its drag takes it back
    if (action->actionTypes == ActionTypes::collision)
        CommonTask(other);
    else if (action->actionTypes == ActionTypes::spoone)
        spoonful(other);
    if (audio::AudioManager* registry = audio::AudioManager::instance.get()) {
        registry->SetPositionPlay(4);
        registry->Play("LittleTask");
    }
}

void Collision_Sponge::spoonful(SceneObject& spoon) {
    SceneObject* first = spoon.child(0);
    engine::Image* load = first ? first->getComponent<engine::Image>() : nullptr;
    if (!load) {
        logError("spoon '" + spoon.name() + "' has no first child with an Image for its load");
        return;
    }
    if (!load->enabled()) return;  // an empty spoon only gets the contact feedback

    if (spooneCounter < kSpoonfuls) {
        SceneObject* layer = item(currentTask);
        if (!layer) return;
        load->setEnabled(false);
        spooneCounter += 1;
        const float s = kSpoonfulScale * spooneCounter;
        engine().tweens().scaleTo(*layer, flat(s, s), kArriveSeconds);
        play("Sugar");
    } else {
        load->setEnabled(false);
    }

    if (spooneCounter == kSpoonfuls) {
        SpongeSceneManager* seq = sequencer();
        if (!seq) return;
        removeTriggers(spoon);
        spoon.removeComponent<drag::Drag_Bed>();
        ObjectRef spoonRef(&spoon);
        engine().tweens().moveX(spoon, kOffscreenWorldX, kLeaveSeconds).onComplete([spoonRef] {
            if (SceneObject* s = spoonRef.get()) s->setActive(false);
        });
        seq->MoveItemOut();
        ++currentTask;
        seq->TaskCompleted();
        play("ItemBack");
    }
}

// ------------------------------------------------------------------ arrival

void Collision_Sponge::CommonTask(SceneObject& other) {
    auto* action = other.getComponent<MyActionType>();
    if (!action) {
        logError("'" + other.name() + "' arrived without a MyActionType");
        return;
    }
    removeTriggers(other);
    other.removeComponent<drag::Drag_Sponge>();
    other.setParent(&object(), true);

    if (has(other.name(), "Egg")) engine().tweens().scaleTo(other, flat(kEggScale, kEggScale), kArriveSeconds);

    if (action->afterCollisionTasks == CollisionTasks::place) {
        placeInto(other, *action);
        return;
    }
    const engine::Vec2 at = action->afterCollisionPosition;
    engine().tweens().localMoveTo(other, flat(at.x, at.y), kArriveSeconds);
    Self self(this);
    ObjectRef otherRef(&other);
    engine::ComponentRef<MyActionType> script(action);
    engine().tweens()
        .localRotateTo(other, {0, 0, action->zRotation}, kArriveSeconds)
        .onComplete([self, otherRef, script] {
            Collision_Sponge* me = self.get();
            SceneObject* o = otherRef.get();
            MyActionType* s = script.get();
            if (me && o && s) me->afterCollision(*o, *s);
        });
}

void Collision_Sponge::placeInto(SceneObject& other, MyActionType& action) {
    SceneObject* layer = item(currentTask);
    if (!layer) return;
    other.setActive(false);
    layer->setActive(true);
    const engine::Vec2 at = action.afterCollisionPosition;
    Self self(this);
    auto& tweens = engine().tweens();
    if (nameHas("Oven")) {
        // In the oven the tilt angle is the placed object's size instead.
        tweens.scaleTo(other, flat(action.zRotation, action.zRotation), kArriveSeconds);
        tweens.localMoveTo(other, flat(at.x, at.y), kArriveSeconds).onComplete([self] {
            Collision_Sponge* me = self.get();
            if (!me) return;
            SceneObject* inOven = me->item(me->currentTask);
            SpongeSceneManager* seq = me->sequencer();
            if (!inOven || !seq) return;
            inOven->setAsFirstSibling();  // behind the oven's door and glass
            seq->Oven_Working();
            tasks::IndicationHandler::show();
            ++me->currentTask;
            // The oven's door and dials finish this sub-task.
        });
    } else {
        other.setActive(true);
        tweens.localMoveTo(other, flat(at.x, at.y), kArriveSeconds).onComplete([self] {
            if (Collision_Sponge* me = self.get()) me->layerDone();
        });
    }
    play("LittleTask");
}

void Collision_Sponge::afterCollision(SceneObject& other, MyActionType& action) {
    switch (action.afterCollisionTasks) {
        case CollisionTasks::particles: pour(other); break;
        case CollisionTasks::animation: animationReaction(other); break;
        // none and spoone: the ingredient rests, tilted, and the sub-task stays open.
        default: break;
    }
}

// ------------------------------------------------------------------ pouring

void Collision_Sponge::pour(SceneObject& other) {
    SceneObject* layer = item(currentTask);
    if (!layer) return;
    const bool yolk = other.name() == "EggYork";
    if (yolk && other.childCount() < 4) {
        logError("'EggYork' has no children 1 to 3 to hide while it pours");
        return;
    }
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
        Collision_Sponge* me = self.get();
        SceneObject* o = otherRef.get();
        if (!me || !o) return;
        me->PlayParticles_Sounds(name, false);
        me->engine()
            .tweens()
            .localRotateTo(*o, {0, 0, 0}, kArriveSeconds)
            .delay(kTiltBackDelay)
            .onComplete([self, otherRef] {
                Collision_Sponge* m = self.get();
                SceneObject* leaving = otherRef.get();
                if (m && leaving) m->pourLeaves(*leaving);
            });
    });
    PlayParticles_Sounds(name, true);
}

void Collision_Sponge::pourLeaves(SceneObject& other) {
    Self self(this);
    ObjectRef otherRef(&other);
    const bool mold = nameHas("Mold_");
    engine().tweens().moveX(other, kOffscreenWorldX, kLeaveSeconds).onComplete([self, otherRef, mold] {
        if (SceneObject* o = otherRef.get()) o->setActive(false);
        Collision_Sponge* me = self.get();
        if (!me || !mold) return;
        // A filled mold leaves with its batter; only then is the step done.
        me->engine().tweens().moveX(me->object(), kOffscreenWorldX, kLeaveSeconds).onComplete([self] {
            Collision_Sponge* m = self.get();
            if (!m) return;
            m->object().setActive(false);
            if (SpongeSceneManager* seq = m->sequencer()) seq->TaskCompleted();
        });
    });
    if (mold) return;

    ++currentTask;
    SpongeSceneManager* seq = sequencer();
    if (!seq) return;
    if (currentTask == kChahaniTask) {
        Log::info("Move Channi Out");
        MyActionType* chahani = seq->subTask(0, 5);
        if (!chahani) {
            logError("the pour that reaches layer 7 has no sixth sub-task object of the first main task to send out");
            return;
        }
        ObjectRef chahaniRef(&chahani->object());
        engine().tweens().moveX(chahani->object(), kOffscreenWorldX, 1.0f).onComplete([chahaniRef] {
            if (SceneObject* c = chahaniRef.get()) c->setActive(false);
        });
    }
    seq->TaskCompleted();  // at once: the slides run on by themselves
}

void Collision_Sponge::PlayParticles_Sounds(const std::string& objName, bool working) {
    const char* sound = nullptr;
    if (objName == "EggWhite")
        sound = "WaterPouring";
    else if (objName == "Flour" || objName == "SodaBowl")
        sound = "FlourPouring";
    else if (objName == "VanillaBottle")
        sound = "WaterDropLoop";
    else if (objName == "MainBowlBack" || objName == "Mold_1")
        sound = "LiquidDrop";
    if (!sound) {
        Log::info("Hehehe");  // this one pours silently
        return;
    }
    if (working)
        play(sound);
    else
        stop(sound);
}

// ------------------------------------------------------------------ clip reactions

void Collision_Sponge::animationReaction(SceneObject& other) {
    tempObj = &other;
    const std::string name = other.name();

    if (has(name, "Spoone")) {
        engine::Animation* anim = player();
        if (!anim || !anim->setClip("SpooneMixing 1")) return;
        for (int i = 0; i < 3; ++i) {
            SceneObject* layer = item(i);
            if (!layer) return;
            if (!layer->getComponent<engine::Image>()) {
                logErrorf("myItems[{}] '{}' has no Image to cross-fade", i, layer->name());
                return;
            }
        }
        other.setName("tempSpoone");
        other.setActive(false);
        // Every earlier AnimationCompleted leaves the player disabled, and a
        // disabled player does not advance: enable it, or a stir after the
        // eggs would never show its spoon.
        anim->setEnabled(true);
        anim->play();
        MixingSprites();
        invoke("AnimationCompleted", kStirSeconds);
        play("Mixing");
        if (audio::AudioManager* registry = audio::AudioManager::instance.get())
            registry->PlayMixingParticleParticles(true, &object());
        return;
    }
    if (has(name, "Salt")) {
        engine::Animation* anim = player();
        if (!anim || !anim->setClip("SaltPouring")) return;
        other.setActive(false);
        anim->setEnabled(true);  // as for stirring
        anim->play();
        invoke("AnimationCompleted", kSaltSeconds);
        play("FlourPouring");
        return;
    }
    if (has(name, "Egg")) {
        engine::Animation* anim = player();
        if (!anim) return;
        const int egg = eggCounter + 1;
        if (egg == 1 && !anim->setClip("EggBreaking 1")) return;
        if (egg == 2 && !anim->setClip("EggBreaking 2")) return;
        other.setActive(false);
        eggCounter = egg;  // a third egg replays the current clip
        anim->setEnabled(true);
        anim->play();
        invoke("AnimationCompleted", kEggSeconds);
        return;
    }
    if (has(name, "Beater")) {
        SceneObject* mixer = item(currentTask);
        if (!mixer) return;
        if (!mixer->getComponent<drag::Drag_Clamp_Sponge>()) {
            logErrorf("myItems[{}] '{}' is the mixer but has no Drag_Clamp_Sponge", currentTask, mixer->name());
            return;
        }
        other.setActive(false);
        // Out of the bowl, so that the mixer can be dragged over it.
        mixer->setParent(object().parent(), true);
        mixer->setActive(true);
        return;
    }
    if (nameHas("Plate")) {
        engine::Animation* anim = player();
        SceneObject* cake = item(0);
        SceneObject* slice = item(1);
        if (!anim || !cake || !slice) return;
        other.setActive(false);
        cake->setActive(true);
        slice->setActive(true);
        anim->setEnabled(true);  // as for stirring
        anim->play();
        play("CakeCutting");
        // CustumAnimationCompleted.CakeCuttingCompleted ends the cut.
    }
}

void Collision_Sponge::AnimationCompleted() {
    if (auto* anim = object().getComponent<engine::Animation>()) {
        anim->stop();
        anim->setEnabled(false);
    }
    SceneObject* finished = tempObj.get();
    if (finished && finished->name() == "tempSpoone") {
        // The spoon that came in is hidden and renamed; the one named "Spoone"
        // now is the spoon that the stirring clip shows.
        SceneObject* spoon = engine().find("Spoone");
        animationSpoone = spoon;
        if (!spoon) {
            logError("no active object named \"Spoone\" to slide out when stirring ends");
        } else {
            Self self(this);
            ObjectRef spoonRef(spoon);
            engine().tweens().localMoveX(*spoon, kSpoonOutLocalX, 1.0f).onComplete([self, spoonRef] {
                if (SceneObject* s = spoonRef.get()) s->setActive(false);
                if (Collision_Sponge* me = self.get()) me->layerDone();
            });
        }
        if (audio::AudioManager* registry = audio::AudioManager::instance.get())
            registry->PlayMixingParticleParticles(false, nullptr);
    } else if (finished && has(finished->name(), "Egg")) {
        if (eggCounter == 2) {
            if (SpongeSceneManager* seq = sequencer()) {
                seq->MoveItemOut();
                engine::ComponentRef<SpongeSceneManager> seqRef(seq);
                // The sequencer's own object serves as the timer.
                engine().tweens().moveX(seq->object(), 0, kEggTimerSeconds).onComplete([seqRef] {
                    if (SpongeSceneManager* s = seqRef.get()) s->TaskCompleted();
                });
            }
        }
        // The first egg waits for the second.
    } else if (SpongeSceneManager* seq = sequencer()) {
        seq->TaskCompleted();  // salt
    }
    stop("Mixing");
    stop("FlourPouring");
}

void Collision_Sponge::MixingSprites() {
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

void Collision_Sponge::MixerMachineWorkingCompleted() {
    SceneObject* mixer = item(currentTask);
    if (!mixer) return;
    auto* machine = mixer->getComponent<drag::Drag_Clamp_Sponge>();
    if (!machine) {
        logErrorf("myItems[{}] '{}' is the mixer but has no Drag_Clamp_Sponge", currentTask, mixer->name());
        return;
    }
    SceneObject* beater = tempObj.get();
    if (!beater) {
        logError("no beater (tempObj) to send out after mixing");
        return;
    }
    mixer->setActive(false);
    tempMixing = machine->mainMixSprite;
    beater->setPosition(mixer->position());
    beater->setActive(true);
    Self self(this);
    ObjectRef beaterRef(beater);
    engine().tweens().moveX(*beater, kOffscreenWorldX, kBeaterOutSeconds).onComplete([self, beaterRef] {
        if (SceneObject* b = beaterRef.get()) b->setActive(false);
        Collision_Sponge* me = self.get();
        if (!me) return;
        if (SpongeSceneManager* seq = me->sequencer()) seq->TaskCompleted();
    });
    ++currentTask;
}

void Collision_Sponge::AddingDelay() {
    if (!tempMixing) {
        logError("AddingDelay needs a mixer to have handed back first (tempMixing is not set)");
        return;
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
        Collision_Sponge* me = self.get();
        if (!me) return;
        SceneObject* previous = me->item(me->currentTask - 1);
        if (!previous) return;
        previous->setActive(false);
        if (engine::Image* mix = me->tempMixing.get()) mix->object().setActive(false);
        ++me->currentTask;
        Log::info("Yes Out 1");
        me->engine().tweens().localMoveX(me->object(), kTargetOutLocalX, 1.0f).onComplete([self] {
            Log::info("Yes Out 2");
            Collision_Sponge* m = self.get();
            if (!m) return;
            if (SpongeSceneManager* seq = m->sequencer()) seq->TaskCompleted();
        });
    });
}

void Collision_Sponge::PlayEggSound(int i) { play(i == 1 ? "EggHit" : "EggBreak"); }

}  // namespace bowl
