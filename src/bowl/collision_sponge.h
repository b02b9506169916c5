// Collision_Sponge: what a target of the sponge-cake scene (the mixing bowl, the
// oven, the plate, the molds) does when an ingredient or a tool is dropped on it.
//
// On contact the target takes the ingredient over (its trigger collider and its
// Drag_Sponge go, it becomes a child of the target), brings it to its
// MyActionType's afterCollisionPosition and tilt, and runs the reaction that
// its afterCollisionTasks and its name select:
//
//   place       into the oven ("Oven" in the target's name: hidden, scaled to
//               zRotation, the oven is armed, the next hint shows) or elsewhere
//               (it rests at its position; the sub-task completes)
//   particles   pouring: its particles play, myItems[currentTask] grows to full
//               size with the ingredient's pouring sound, then it tilts back and
//               leaves. A "Mold_" target leaves afterwards with it.
//   animation   by the ingredient's name: "Spoone" stirs ("SpooneMixing 1", the
//               first three layers cross-fade), "Salt" ("SaltPouring"), "Egg"
//               ("EggBreaking 1" then "EggBreaking 2"; the second egg completes),
//               "Beater" (shows the mixer machine, myItems[currentTask]); on a
//               "Plate" target any other name cuts the cake.
//
// An object whose MyActionType lists its targets is touched only by those: any
// other target leaves it to its drag, which slides it back (MyActionType::mayBeTakenBy).
//
// Spoon objects (action type spoone) are not taken over: a loaded spoon (the
// image on its first child enabled, see TempCollision_Bed1) tips one spoonful
// into myItems[currentTask]; the third sends the spoon away and completes.
// Every contact of an object with a MyActionType ends with the contact puff
// (registry effect 4 at the pointer) and "LittleTask".
//
// Progress is reported to SpongeSceneManager::instance (TaskCompleted,
// MoveItemOut, Oven_Working). currentTask only grows: +1 at the third
// spoonful, at a placement's arrival, when a pour's ingredient starts to leave
// (not on molds), when the stirring spoon has left, at the mixer's hand-back and
// at the end of AddingDelay.
//
// Scene data the target provides: myItems (content layers; the mixer machine at
// the index the "Beater" arrives at), its own clip player with the clips
// "SpooneMixing 1", "SaltPouring", "EggBreaking 1", "EggBreaking 2" (the egg
// clips' events call PlayEggSound: 1 for the hit, anything else for the break),
// on a plate its cutting clip as the current clip, and, for stirring, an object
// named "Spoone" that the stirring clip shows.
//
//   { "type": "Collision_Sponge", "myItems": ["flourLayer", "sugarLayer", "batter", "mixer"] }
//
// Data that breaks these expectations (an index myItems lacks, no player, no
// "Spoone" when stirring ends, a mixer without its Drag_Clamp_Sponge) logs an
// error naming the target and what is missing, and that reaction stops there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref_codec.h"
#include "platform/core/type_registry.h"
#include "platform/render/image.h"

namespace engine {
class Animation;
}
namespace tasks {
class MyActionType;
class SpongeSceneManager;
}  // namespace tasks

namespace bowl {

class Collision_Sponge : public engine::Component {
public:
    // --- authored
    std::vector<engine::ObjectRef> myItems;  ///< content layers, shown and grown in order

    // --- state; counters never go back within a visit
    int currentTask = 0;      ///< index in myItems of the next layer to show or grow
    float spooneCounter = 0;  ///< spoonfuls received (3 at most count)
    int eggCounter = 0;       ///< eggs received
    engine::ObjectRef tempObj;                     ///< the last ingredient that started a clip reaction
    engine::ComponentRef<engine::Image> tempMixing;  ///< the mixer's batter image, after the hand-back
    engine::ObjectRef animationSpoone;             ///< the spoon that leaves when stirring ends

    // --- timings and values the scenes are built around
    static constexpr float kArriveSeconds = 0.5f;
    static constexpr float kLeaveSeconds = 0.5f;
    static constexpr float kOffscreenWorldX = 5.0f;
    static constexpr float kEggScale = 1.4f;
    static constexpr float kSpoonfulScale = 0.33f;
    static constexpr float kSpoonfuls = 3;
    static constexpr float kPourSeconds = 1.0f;
    static constexpr float kTiltBackDelay = 1.0f;
    /// The pour that brings currentTask to this also sends out the sixth object of the first main task.
    static constexpr int kChahaniTask = 7;
    static constexpr float kStirSeconds = 8.0f;
    static constexpr float kSaltSeconds = 2.8f;
    static constexpr float kEggSeconds = 2.2f;
    static constexpr float kCrossFadeSeconds = 3.0f;
    static constexpr float kSpoonOutLocalX = 600.0f;
    static constexpr float kEggTimerSeconds = 0.6f;
    static constexpr float kBeaterOutSeconds = 1.0f;
    static constexpr float kAddingDelay = 2.0f;
    static constexpr float kAddingFadeSeconds = 1.0f;
    static constexpr float kTargetOutLocalX = 1200.0f;

    /// Contact dispatch: logs "Yes : <name>", then the arrival sequence or a spoonful,
    /// then the contact feedback.
    void onTriggerEnter(engine::Collider& other) override;

    /// The arrival of `other`: taken over, moved in, then its reaction.
    void CommonTask(engine::SceneObject& other);
    /// End of the stirring, salt and egg clips (a delayed call by name).
    void AnimationCompleted();
    /// Fades myItems 0 and 1 out and myItems 2 in, over 3 s.
    void MixingSprites();
    /// The mixer machine has finished: it goes, the beater slides out, the sub-task completes.
    void MixerMachineWorkingCompleted();
    /// Shows the next layer after 2 s, then slides the target out and completes.
    void AddingDelay();
    /// Starts (working) or stops the pouring sound of the ingredient named objName.
    void PlayParticles_Sounds(const std::string& objName, bool working);
    /// Egg clip events: "EggHit" for 1, "EggBreak" otherwise.
    void PlayEggSound(int i);

    static void bind(engine::Binder<Collision_Sponge>& b);

private:
    void spoonful(engine::SceneObject& spoon);
    void afterCollision(engine::SceneObject& other, tasks::MyActionType& action);
    void pour(engine::SceneObject& other);
    void pourLeaves(engine::SceneObject& other);
    void animationReaction(engine::SceneObject& other);
    void placeInto(engine::SceneObject& other, tasks::MyActionType& action);

    /// myItems[index], or null with an error line.
    engine::SceneObject* item(int index) const;
    /// The running sponge-cake sequencer, or null with an error line.
    tasks::SpongeSceneManager* sequencer() const;
    /// At the end of a reaction: the next layer is current and the sequencer hears
    /// that the step is done (nothing when there is no sequencer).
    void layerDone();
    /// The target's own clip player, or null with an error line.
    engine::Animation* player() const;
    bool nameHas(std::string_view word) const;
};

}  // namespace bowl
