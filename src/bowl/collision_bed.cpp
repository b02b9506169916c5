#include "bowl/collision_bed.h"

#include "drag/drag_behaviours.h"
#include "runtime/engine.h"
#include "runtime/physics/collider.h"
#include "tasks/bed_scene_manager.h"

namespace bowl {

namespace {

using M = NameRule::Match;
using S = NameRule::Subject;
using W = NameRule::Moment;
using R = NameRule::Reaction;

constexpr NameRule kNames[] = {
    {"Egg", M::contains, S::entering, W::arrival, R::grow},
    {"Oven", M::contains, S::target, W::place, R::oven},
    {"Mold_1", M::equals, S::target, W::pour, R::moveLayer, {2, 39}},
    {"Mold_2", M::equals, S::target, W::pour, R::moveLayer, {0, 33}},
    {"Mold_", M::contains, S::target, W::pour, R::moldLeaves},
    {"Spoone", M::contains, S::entering, W::animation, R::stir},
    {"Salt", M::contains, S::entering, W::animation, R::salt},
    {"Egg", M::contains, S::entering, W::animation, R::egg},
    {"Beater", M::contains, S::entering, W::animation, R::beater},
    {"tempSpoone", M::equals, S::finished, W::animationEnd, R::stirEnd},
    {"Egg", M::contains, S::finished, W::animationEnd, R::eggEnd},
};

constexpr PourSound kPours[] = {
    {"YeastBag", "FlourPouring"},     {"MaidaBowl", "FlourPouring"},    {"Jug", "WaterPouring"},
    {"MainBowlBack_1", "LiquidDrop"}, {"MainBowlBack_2", "LiquidDrop"}, {"Pan", "LiquidDrop"},
    {"OilBottle", "WaterDropLoop"},
};

const BowlRules kRules{
    .names = kNames,
    .stirClip = "SpooneMixing",
    .saltClip = "SaltPouring",
    .eggClip1 = "EggBreaking 1",
    .eggClip2 = "EggBreaking 2",
    .pourSounds = kPours,
    .beaterIndex = Collision_Bed::kMixerIndex,
    .mixerType = "Drag_Clamp",
    .sieveTask = -1,
    .completeByCounter = true,
    .addingHidesPrevious = false,
    .addingNeedsMixer = false,  // the skip control may have left the mixer out
};

/// The second egg waits with its collider off until the first one is in.
constexpr const char* kSecondEgg = "Egg_1_Temp";

}  // namespace

void Collision_Bed::bind(engine::Binder<Collision_Bed>& b) {
    b.name("Collision_Bed");
    bindCore(b);
}

const BowlRules& Collision_Bed::rules() const { return kRules; }

tasks::SceneSequencer* Collision_Bed::sceneSequencer() const {
    return tasks::BedSceneManager::instance(engine()).get();
}

void Collision_Bed::removeDrag(engine::SceneObject& other) { other.removeComponent<drag::Drag_Bed>(); }

void Collision_Bed::placedOutsideOven(engine::SceneObject& /*other*/, tasks::MyActionType& /*action*/) {
    tasks::SceneSequencer* seq = sequencer();
    if (!seq) return;
    ++currentTask;
    seq->MoveItemOut();
    invoke("AddingDelay", kAddingDelayAfterPlacement);
}

void Collision_Bed::stirringSpoonOut(engine::SceneObject& /*spoon*/) { completeStep(); }  // the spoon stays shown

void Collision_Bed::firstEggDone() {
    engine::SceneObject* second = engine().find(kSecondEgg);
    engine::Collider* collider = second ? second->getComponent<engine::Collider>() : nullptr;
    if (!collider) {
        logErrorf("no active object named \"{}\" with a collider to let the second egg in", kSecondEgg);
        return;
    }
    collider->setEnabled(true);
}

}  // namespace bowl
