// BowlReactions: what a recipe target (the mixing bowl, the oven, a mold, the
// plate) does when an ingredient or a tool is dropped on it. Both recipe
// scenes' handlers (Collision_Sponge, Collision_Bed) are this core with their
// scene's rules as data (BowlRules) and a few hooks.
//
// On contact the target takes the ingredient over (its trigger collider and its
// drag go, it becomes a child of the target), brings it to its MyActionType's
// afterCollisionPosition and tilt, and runs the reaction that its
// afterCollisionTasks and the name rules select:
//
//   place       into the oven ("Oven" in the target's name: hidden, scaled to
//               zRotation, the oven is armed, the next hint shows) or elsewhere
//               (the scene's hook)
//   particles   pouring: its particles play, myItems[currentTask] grows to full
//               size with the ingredient's pouring sound, then it tilts back and
//               leaves. A "Mold_" target leaves afterwards with it.
//   animation   by the ingredient's name, first matching rule: stirring, salt,
//               eggs (the second completes), the beater (shows the mixer
//               machine), cake cutting on a plate
//
// An object whose MyActionType lists its targets is touched only by those: any
// other target leaves it to its drag, which slides it back (MyActionType::mayBeTakenBy).
// Only a held object is delivered: one let go elsewhere that crosses the target
// on its slide home is left alone (drag::isReturningHome).
//
// Spoon objects (action type spoone) are not taken over: a loaded spoon (the
// image on its first child enabled, see TempCollision_Bed1) tips one spoonful
// into myItems[currentTask]; the third sends the spoon away and completes. A
// loaded spoon after the third is only logged: it keeps its load and completes nothing.
// Every contact of an object with a MyActionType ends with the contact puff
// (registry effect 4 at the pointer) and "LittleTask".
//
// Progress goes to the scene's sequencer through the shared SceneSequencer
// (MoveItemOut, Oven_Working, and completing the sub-task in the scene's form).
// currentTask only grows (the beater may set it to the mixer's fixed index).
//
// Data that breaks the expectations (an index myItems lacks, no clip player,
// no "Spoone" when stirring ends, a mixer without its mixer component) logs an
// error naming the target and what is missing, and that reaction stops there.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drag/mixer_bowl.h"
#include "core/component.h"
#include "core/math.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/image.h"

namespace engine {
class Animation;
}
namespace tasks {
class MyActionType;
class SceneSequencer;
}  // namespace tasks

namespace bowl {

/// One name rule: which name is tested, how, at which moment, and what it does.
struct NameRule {
    enum class Match { contains, equals };
    enum class Subject { entering, target, finished };  ///< finished: the object whose clip just ended (tempObj)
    enum class Moment { arrival, place, pour, animation, animationEnd };
    enum class Reaction {
        grow,        ///< arrival: scale to 1.4
        oven,        ///< place: an oven placement
        hideYolks,   ///< pour: hide children 1 to 3 of the pouring object
        moveLayer,   ///< pour: move the growing layer to `layerTo` (0.7 s after 0.2 s)
        moldLeaves,  ///< pour: the target leaves with the ingredient; no currentTask step
        stir,
        salt,
        egg,
        beater,
        cutCake,  ///< animation reactions
        stirEnd,
        eggEnd,  ///< clip ends
    };

    std::string_view needle;
    Match match;
    Subject subject;
    Moment where;
    Reaction reaction;
    engine::Vec2 layerTo{};  ///< moveLayer only
};

/// An ingredient name (whole string) and the sound it pours with.
struct PourSound {
    std::string_view ingredient;
    std::string_view sound;
};

/// The differences between the scenes' handlers, as data.
struct BowlRules {
    std::span<const NameRule> names;  ///< animation rules are taken first match first
    std::string_view stirClip, saltClip, eggClip1, eggClip2;
    std::span<const PourSound> pourSounds;  ///< a name not here pours silently ("Hehehe")
    /// The mixer's index in myItems: -1 for myItems[currentTask]; otherwise that
    /// index, and the beater's arrival sets currentTask to it.
    int beaterIndex = -1;
    /// The mixer component's name, for error lines.
    std::string_view mixerType;
    /// The pour that brings currentTask to this also slides out the sixth object
    /// of the first main task ("Move Channi Out"); -1 for none.
    int sieveTask = -1;
    /// Report a finished step as subTaskCounter + 1 and NextTask() (else TaskCompleted()).
    bool completeByCounter = false;
    /// AddingDelay's fade also hides the layer before the one it shows.
    bool addingHidesPrevious = true;
    /// AddingDelay before any mixer handed back is a fault of the scene (else it
    /// goes on without a batter image to hide).
    bool addingNeedsMixer = true;
};

class BowlReactions : public drag::MixerBowl {
public:
    // --- authored
    std::vector<engine::ObjectRef> myItems;  ///< content layers, shown and grown in order

    // --- state; counters never go back within a visit
    int currentTask = 0;                             ///< index in myItems of the next layer to show or grow
    float spooneCounter = 0;                         ///< spoonfuls received (3 at most count)
    int eggCounter = 0;                              ///< eggs received
    engine::ObjectRef tempObj;                       ///< the last ingredient that started a clip reaction
    engine::ComponentRef<engine::Image> tempMixing;  ///< the mixer's batter image, after the hand-back
    engine::ObjectRef animationSpoon;                ///< the spoon that leaves when stirring ends

    // --- timings and values the scenes are built around
    static constexpr float kArriveSeconds = 0.5f;
    static constexpr float kLeaveSeconds = 0.5f;
    static constexpr float kOffscreenWorldX = 5.0f;
    static constexpr float kEggScale = 1.4f;
    static constexpr float kSpoonfulScale = 0.33f;
    static constexpr float kSpoonfuls = 3;
    static constexpr float kPourSeconds = 1.0f;
    static constexpr float kLayerMoveDelay = 0.2f;
    static constexpr float kLayerMoveSeconds = 0.7f;
    static constexpr float kTiltBackDelay = 1.0f;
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
    void MixerMachineWorkingCompleted() override;
    /// Shows the next layer after 2 s, then slides the target out and completes.
    void AddingDelay();
    /// Starts (working) or stops the pouring sound of the ingredient named objName.
    void PlayParticles_Sounds(const std::string& objName, bool working);
    /// Egg clip events: "EggHit" for 1, "EggBreak" otherwise.
    void PlayEggSound(int i);

    const std::vector<engine::ObjectRef>& layers() const override { return myItems; }

protected:
    // --- what a scene's handler provides
    virtual const BowlRules& rules() const = 0;
    /// The scene's running sequencer (null when there is none).
    virtual tasks::SceneSequencer* sceneSequencer() const = 0;
    /// Takes the arriving ingredient's drag away (the sugar spoon always loses its Drag_Bed).
    virtual void removeDrag(engine::SceneObject& other) = 0;
    /// A placement into a target that is not an oven; `other` is hidden and the
    /// current layer shown already. "LittleTask" follows.
    virtual void placedOutsideOven(engine::SceneObject& other, tasks::MyActionType& action) = 0;
    /// The stirring spoon has slid to its place at the end of stirring.
    virtual void stirringSpoonOut(engine::SceneObject& spoon) = 0;
    /// The first egg's clip has ended (the second is still to come).
    virtual void firstEggDone() {}

    // --- for the hooks
    /// The scene's sequencer, or null with an error line.
    tasks::SceneSequencer* sequencer() const;
    /// The sequencer hears that the step is done, in the scene's form.
    void completeStep();
    /// At the end of a reaction: the next layer is current and the step is done.
    void layerDone();
    /// myItems[index], or null with an error line.
    engine::SceneObject* item(int index) const;

    template <class T>
    static void bindCore(engine::Binder<T>& b) {
        b.field("myItems", &BowlReactions::myItems);
        b.field("currentTask", &BowlReactions::currentTask);
        b.field("spooneCounter", &BowlReactions::spooneCounter);
        b.field("eggCounter", &BowlReactions::eggCounter);
        b.field("tempObj", &BowlReactions::tempObj);
        b.field("tempMixing", &BowlReactions::tempMixing);
        b.op("AnimationCompleted", &BowlReactions::AnimationCompleted);
        b.op("MixingSprites", &BowlReactions::MixingSprites);
        b.op("MixerMachineWorkingCompleted", &BowlReactions::MixerMachineWorkingCompleted);
        b.op("AddingDelay", &BowlReactions::AddingDelay);
        b.op("PlayEggSound", &BowlReactions::PlayEggSound);
    }

private:
    void spoonful(engine::SceneObject& spoon);
    void afterCollision(engine::SceneObject& other, tasks::MyActionType& action);
    void placeInto(engine::SceneObject& other, tasks::MyActionType& action);
    void pour(engine::SceneObject& other);
    void pourLeaves(engine::SceneObject& other);
    void animationReaction(engine::SceneObject& other);
    void cutCake(engine::SceneObject& other);
    /// The mixer machine: myItems at the beater index, with its mixer component checked.
    engine::SceneObject* mixer() const;
    int mixerIndex() const;

    /// Whether a rule for `reaction` at `where` matches the entering object (or tempObj).
    bool applies(NameRule::Reaction reaction, NameRule::Moment where, const engine::SceneObject* entering) const;
    bool matches(const NameRule& rule, const engine::SceneObject* entering) const;
    /// The first animation-moment rule that matches.
    const NameRule* firstAnimationRule(const engine::SceneObject& entering) const;
    /// The target's own clip player, or null with an error line.
    engine::Animation* player() const;
    bool nameHas(std::string_view word) const;

    int eggClipsStarted_ = 0;  ///< egg clips played, and their ends heard, so that
    int eggClipsEnded_ = 0;    ///< overlapping eggs end once, with the last clip
};

}  // namespace bowl
