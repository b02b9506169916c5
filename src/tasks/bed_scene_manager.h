// BedSceneManager: the bed-cake scene's sequencer (see scene_sequencer.h for the
// recipe walk and the oven). Where it differs from the sponge cake's:
//
//   first frame     registry entry 0 ("MainParticle" and its sparkles) plays
//                   before the first sub-task, and again just before each fade
//   fader           covers in 1 s, switches, and is hidden at once (no fade back:
//                   a later fade starts covered); a lit stove goes out as it starts
//   end             scene 3 through the loading scene, no log line
//   move_Click      the object at main task 1, sub-task 8 also shows the next hint
//   baking          4 s; the baked look is child 1 (1 s after 2 s) and child 2
//                   (1 s after 5 s); "<name>Moving" is logged as it comes out
//   roller          "CheeseGrater", the hint goes at once and the next one shows
//                   when the layer has grown
//   stove           StoveBtnClicked(): the control goes, the burner lights in 1 s,
//                   "SelectionActive"; then the particles under the first main
//                   task's second object play and the sub-task is done
//   skip            Testing(): the current object slides to world x 10 and the
//                   recipe goes on without it (it also ends main task 0)
//
// A skip is taken once at a time, and only for an object that still waits for
// the child: not a `move` object (it completes itself), not a `none` object (a
// machine completes it: the oven's cakes), not one a target has taken over or a
// control already pressed (its reaction completes it), and not the object that
// hands over to a machine bringing the next one on (the tray into the oven), nor
// the beater (the bowl's later layers need the mixing). The skipped object can
// no longer reach a target or take a tap; a step the child finishes while the
// skip is on its way is not skipped a second time.
//
// Scene data:
//   { "type": "BedSceneManager", "bedSceneTasks": [ ... ], "screenFader": "fader",
//     "stoveBurner": "flame", "ovenDoorOpen": "doorOpen", ... }   (as SpongeSceneManager)
#pragma once

#include <utility>
#include <vector>

#include "runtime/render/image.h"
#include "tasks/scene_sequencer.h"

namespace tasks {

class BedSceneManager : public SceneSequencer {
public:
    std::vector<SubTaskDetails> bedSceneTasks;        ///< the recipe
    engine::ComponentRef<engine::Image> stoveBurner;  ///< the flame; alpha 0 until the stove is lit

    /// The running bed-cake sequencer; set on its first frame, never cleared.
    static engine::ComponentRef<BedSceneManager>& instance(engine::Engine& engine);

    static constexpr float kFadeInSeconds = 1.0f;
    static constexpr float kBakeSeconds = 4.0f;
    static constexpr float kSecondLookDelay = 5.0f;
    static constexpr float kLookSeconds = 1.0f;
    static constexpr float kBurnerSeconds = 1.0f;
    static constexpr float kBurnerOffSeconds = 0.3f;  ///< the flame goes out as a fade starts
    static constexpr float kSkipDelay = 0.3f;
    static constexpr float kSkipSeconds = 1.0f;
    static constexpr float kSkipWorldX = 10.0f;
    /// Objects with this in their name bring the mixer (Collision_Bed's "Beater"
    /// rule); the skip leaves them, since the bowl's later layers need the mixing.
    static constexpr const char* kMixerBringer = "Beater";
    /// The move_Click object whose arrival also shows the next hint.
    static constexpr int kHintMainTask = 1;
    static constexpr int kHintSubTask = 8;

    /// 1 s to cover, switch the main task under cover, hide the fader, go on.
    void FadeScreen() override;
    /// The stove control: hides it, lights the burner, then completes the sub-task.
    void StoveBtnClicked();
    /// Skips the current sub-task object (see the header comment).
    void Testing();

    std::vector<SubTaskDetails>& recipe() override { return bedSceneTasks; }
    const std::vector<SubTaskDetails>& recipe() const override { return bedSceneTasks; }

    static void bind(engine::Binder<BedSceneManager>& b);

protected:
    const char* recipeName() const override { return "bedSceneTasks"; }
    void publishInstance() override { instance(engine()) = this; }
    void onFirstFrame() override;
    void beforeFade() override;
    void finishRecipe() override;
    void afterMoveClickArmed() override;
    void fadeInBakedLook(engine::SceneObject& baking) override;
    float bakeSeconds() const override { return kBakeSeconds; }
    void onBakingDone(engine::SceneObject& baked) override;
    void onRollerPressed(engine::Tween grow) override;

private:
    /// Whether the current object waits for the child (and so may be skipped).
    bool skippable(const MyActionType& d) const;
    /// After a skip's slide: the next sub-task, the fader, or the next main task.
    void afterSkip(std::pair<int, int> step, const engine::ObjectRef& skipped);
    bool skipping_ = false;  ///< one skip at a time: a second tap would skip the next step unseen
};

}  // namespace tasks
