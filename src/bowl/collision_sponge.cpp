#include "bowl/collision_sponge.h"

#include "drag/drag_behaviours.h"
#include "runtime/engine.h"
#include "runtime/tween/tween_engine.h"
#include "tasks/sponge_scene_manager.h"

namespace bowl {

namespace {

using M = NameRule::Match;
using S = NameRule::Subject;
using W = NameRule::Moment;
using R = NameRule::Reaction;

constexpr NameRule kNames[] = {
    {"Egg", M::contains, S::entering, W::arrival, R::grow},
    {"Oven", M::contains, S::target, W::place, R::oven},
    {"EggYork", M::equals, S::entering, W::pour, R::hideYolks},
    {"Mold_", M::contains, S::target, W::pour, R::moldLeaves},
    {"Spoone", M::contains, S::entering, W::animation, R::stir},
    {"Salt", M::contains, S::entering, W::animation, R::salt},
    {"Egg", M::contains, S::entering, W::animation, R::egg},
    {"Beater", M::contains, S::entering, W::animation, R::beater},
    {"Plate", M::contains, S::target, W::animation, R::cutCake},
    {"tempSpoone", M::equals, S::finished, W::animationEnd, R::stirEnd},
    {"Egg", M::contains, S::finished, W::animationEnd, R::eggEnd},
};

constexpr PourSound kPours[] = {
    {"EggWhite", "WaterPouring"},       {"Flour", "FlourPouring"},      {"SodaBowl", "FlourPouring"},
    {"VanillaBottle", "WaterDropLoop"}, {"MainBowlBack", "LiquidDrop"}, {"Mold_1", "LiquidDrop"},
};

const BowlRules kRules{
    .names = kNames,
    .stirClip = "SpooneMixing 1",
    .saltClip = "SaltPouring",
    .eggClip1 = "EggBreaking 1",
    .eggClip2 = "EggBreaking 2",
    .pourSounds = kPours,
    .beaterIndex = -1,
    .mixerType = "Drag_Clamp_Sponge",
    .sieveTask = Collision_Sponge::kSieveTask,
    .completeByCounter = false,
    .addingHidesPrevious = true,
};

}  // namespace

void Collision_Sponge::bind(engine::Binder<Collision_Sponge>& b) {
    b.name("Collision_Sponge");
    bindCore(b);
}

const BowlRules& Collision_Sponge::rules() const { return kRules; }

tasks::SceneSequencer* Collision_Sponge::sceneSequencer() const {
    return tasks::SpongeSceneManager::instance(engine()).get();
}

void Collision_Sponge::removeDrag(engine::SceneObject& other) { other.removeComponent<drag::Drag_Sponge>(); }

void Collision_Sponge::placedOutsideOven(engine::SceneObject& other, tasks::MyActionType& action) {
    other.setActive(true);
    const engine::Vec2 at = action.afterCollisionPosition;
    engine::ComponentRef<Collision_Sponge> self(this);
    engine().tweens().localMoveTo(other, {at.x, at.y, 0}, kArriveSeconds).onComplete([self] {
        if (Collision_Sponge* me = self.get()) me->layerDone();
    });
}

void Collision_Sponge::stirringSpoonOut(engine::SceneObject& spoon) {
    spoon.setActive(false);
    layerDone();
}

}  // namespace bowl
