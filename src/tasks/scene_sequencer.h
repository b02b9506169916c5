// The recipe sequencer. It walks the scene's recipe with two counters: for the
// current sub-task object it performs the object's action type (slides it in,
// arms it as a button, or both) and waits until a bowl handler, a completion
// trigger or an appliance control reports the sub-task done. When a main task
// runs out of sub-tasks it switches to the next main task's panel, optionally
// under the full-screen fader; after the last one it asks for the finishing
// scene. It also runs the oven (door, timer and temperature dials, light,
// baking) and the roller button.
//
// SceneSequencer is the core both recipe scenes share; a recipe's manager adds
// its recipe field, its registered instance (in the run's session) and the few
// steps in which its scene differs (fader, end of the recipe, baked look).
//
// Index:
//   recipe walk     NextTask(), PerformAction(), TaskCompleted(), MainTaskCompleted(bool)
//   fader, slide    FadeScreen(), MoveItemOut()
//   oven            Oven_Working(), OvenDoorClicked(bool), OvenTimmerClicked(bool), StartOvenWorking()
//   other controls  RollerBtnClicked(), PaperAdded()
//   queries         currentSubTask(), currentSubTaskObject(), recipeFinished(), recipe()
//
// Callers reach the running sequencer through its class's `instance`
// (SpongeSceneManager::instance). Reporting a finished sub-task: TaskCompleted(),
// or add 1 to subTaskCounter and call NextTask(). To slide the finished object
// out, call MoveItemOut() before completing: it acts on the current object.
//
// Scene data (sponge cake; the bed cake names its recipe bedSceneTasks and adds stoveBurner):
//   { "type": "SpongeSceneManager",
//     "SpongeSceneTasks": [ { "name": "Batter", "panel": "panel0", "fadeScreen": true,
//                             "subTaskObjects": ["flour", "egg1", "egg2"] } ],
//     "screenFader": "fader",
//     "ovenDoorOpen": "doorOpen", "ovenDoorClose": "doorClose",
//     "ovenTimmerBtn": "timerDial", "ovenTemperatureBtn": "tempDial",
//     "timmerNeedle": "timerNeedle", "temperatureNeedle": "tempNeedle", "ovenLight": "light" }
#pragma once

#include <string>
#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/ui.h"
#include "runtime/tween/tween_engine.h"
#include "tasks/task_model.h"

namespace tasks {

class SceneSequencer : public engine::Component {
public:
    // --- authored
    engine::ObjectRef screenFader;                            ///< full-screen image; inactive, alpha 0 at rest
    engine::ComponentRef<engine::Button> ovenDoorOpen;        ///< visible while the door is open
    engine::ComponentRef<engine::Button> ovenDoorClose;       ///< visible while the door is closed
    engine::ComponentRef<engine::Button> ovenTimmerBtn;       ///< the timer dial
    engine::ComponentRef<engine::Button> ovenTemperatureBtn;  ///< the temperature dial
    engine::ObjectRef timmerNeedle;                           ///< turned about its local z
    engine::ObjectRef temperatureNeedle;                      ///< turned about its local z
    engine::ObjectRef ovenLight;                              ///< visible only while baking

    // --- state; both counters only grow within a visit
    int subTaskCounter = 0;   ///< the current sub-task within the current main task
    int mainTaskCounter = 0;  ///< the current main task
    int moldCounter = 0;      ///< kept with the oven fields; nothing uses it yet

    // --- timings the scenes rely on (seconds)
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kMoveDelay = 0.3f;
    static constexpr float kNudgeSeconds = 0.5f;
    static constexpr float kNudgeX = 45.0f;
    static constexpr float kMoveOutSeconds = 0.5f;
    static constexpr float kOffscreenWorldX = 5.0f;
    static constexpr float kDialSeconds = 1.0f;
    static constexpr float kTimerDialZ = -180.0f;
    static constexpr float kTemperatureDialZ = -140.0f;
    /// Not 0: from -180 the needle then runs back the short way, never the long way.
    static constexpr float kTimerRestZ = -0.5f;
    static constexpr float kBakeDelay = 2.0f;
    static constexpr float kOutOfOvenDelay = 1.0f;
    static constexpr float kOutOfOvenSeconds = 1.0f;
    static constexpr float kAfterBakeSeconds = 1.0f;
    static constexpr float kRollerSeconds = 1.0f;

    /// First frame: publishes the sequencer as its class's instance and performs
    /// the first sub-task.
    void start() override;

    // --- recipe walk
    /// Performs the current sub-task; when the main task is exhausted, fades
    /// (fadeScreen set) or switches to the next main task; holds at main task 0
    /// without a fade; does nothing once the recipe is finished.
    void NextTask();
    /// Performs the current sub-task object by its action type.
    void PerformAction();
    /// The current sub-task is done: counts it and goes on.
    void TaskCompleted();
    /// Ends the current main task: hides its panel, shows the next one, and with
    /// callNext performs its first sub-task. Past the last main task it asks for
    /// the finishing scene.
    void MainTaskCompleted(bool callNext);
    /// Covers the screen, switches the main task under cover and goes on.
    virtual void FadeScreen() = 0;
    /// Slides the current sub-task object out to world x 5 and hides it there.
    void MoveItemOut();

    // --- oven: door, then timer dial, then temperature dial, then baking
    /// An object was placed into the oven: the open door becomes clickable and
    /// both needles go back to 0.
    void Oven_Working();
    /// true: the open door was clicked and closes (the open door stops taking
    /// clicks until the next Oven_Working, the timer dial becomes clickable, next
    /// hint); false: the door opens. Plays "OvenDoor".
    void OvenDoorClicked(bool isDoorOpen);
    /// true: the timer dial turns to -180 and then arms the temperature dial;
    /// false: the temperature dial turns to -140 and then the baking starts.
    void OvenTimmerClicked(bool isTimerClicked);
    /// Bakes the current sub-task object: light on, baked look fades in, the
    /// timer needle runs back; then the door opens, the object comes out and
    /// leaves, and the sub-task is completed.
    void StartOvenWorking();

    // --- other controls
    /// Grows the current sub-task object's first child to y scale 1; the
    /// sub-task itself is ended by another report.
    void RollerBtnClicked();
    /// Counts the current sub-task as done without performing the next one: it
    /// becomes current where it stands.
    void PaperAdded();

    // --- queries
    /// The recipe field of the scene's manager.
    virtual std::vector<SubTaskDetails>& recipe() = 0;
    virtual const std::vector<SubTaskDetails>& recipe() const = 0;
    /// True once the last main task is done.
    bool recipeFinished() const { return mainTaskCounter >= static_cast<int>(recipe().size()); }
    /// The current sub-task's descriptor, or null (recipe finished, main task
    /// exhausted, or a missing object; the latter logs).
    MyActionType* currentSubTask() const;
    engine::SceneObject* currentSubTaskObject() const;
    /// recipe[main].subTaskObjects[sub], or null with an error line naming what is missing.
    MyActionType* subTask(int main, int sub) const;

protected:
    /// The recipe field's name in scene data, for log lines.
    virtual const char* recipeName() const = 0;
    /// Sets the class's instance to this sequencer.
    virtual void publishInstance() = 0;
    /// Scene-specific steps of the first frame, before the first NextTask.
    virtual void onFirstFrame() {}
    /// Runs just before NextTask starts the fader.
    virtual void beforeFade() {}
    /// The recipe is done: ask for the finishing scene.
    virtual void finishRecipe() = 0;
    /// A move_Click object has been armed at the end of its slide.
    virtual void afterMoveClickArmed() {}
    /// Fades in the baked look of `baking` (its child images).
    virtual void fadeInBakedLook(engine::SceneObject& baking) = 0;
    /// How long the timer needle runs back while baking.
    virtual float bakeSeconds() const = 0;
    /// The baked object is about to come out of the oven.
    virtual void onBakingDone(engine::SceneObject& /*baked*/) {}
    /// The roller's layer started to grow (its tween is `grow`).
    virtual void onRollerPressed(engine::Tween /*grow*/) {}

    /// Arms a sub-task object: enables its button, plays its default clip.
    void arm(engine::SceneObject& o);
    /// The fader's image, or null with an error line.
    engine::Image* faderImage() const;
    /// The timer needle has run back: the door opens and the baked object comes out.
    void endOfBaking();
    /// Slides an object's local x to its descriptor's scenePos.
    engine::Tween slideIn(MyActionType& d);
    /// Logs an error naming this sequencer and what is missing.
    void missing(const std::string& what) const;

    /// Fields and operations both managers bind, after their recipe field.
    template <class T>
    static void bindCore(engine::Binder<T>& b) {
        b.field("screenFader", &SceneSequencer::screenFader);
        b.field("ovenDoorOpen", &SceneSequencer::ovenDoorOpen);
        b.field("ovenDoorClose", &SceneSequencer::ovenDoorClose);
        b.field("ovenTimmerBtn", &SceneSequencer::ovenTimmerBtn);
        b.field("ovenTemperatureBtn", &SceneSequencer::ovenTemperatureBtn);
        b.field("timmerNeedle", &SceneSequencer::timmerNeedle);
        b.field("temperatureNeedle", &SceneSequencer::temperatureNeedle);
        b.field("ovenLight", &SceneSequencer::ovenLight);
        b.field("subTaskCounter", &SceneSequencer::subTaskCounter);
        b.field("mainTaskCounter", &SceneSequencer::mainTaskCounter);
        b.field("moldCounter", &SceneSequencer::moldCounter);
        b.op("NextTask", &SceneSequencer::NextTask);
        b.op("PerformAction", &SceneSequencer::PerformAction);
        b.op("TaskCompleted", &SceneSequencer::TaskCompleted);
        b.op("MainTaskCompleted", &SceneSequencer::MainTaskCompleted);
        b.op("FadeScreen", &SceneSequencer::FadeScreen);
        b.op("MoveItemOut", &SceneSequencer::MoveItemOut);
        b.op("Oven_Working", &SceneSequencer::Oven_Working);
        b.op("OvenDoorClicked", &SceneSequencer::OvenDoorClicked);
        b.op("OvenTimmerClicked", &SceneSequencer::OvenTimmerClicked);
        b.op("StartOvenWorking", &SceneSequencer::StartOvenWorking);
        b.op("RollerBtnClicked", &SceneSequencer::RollerBtnClicked);
        b.op("PaperAdded", &SceneSequencer::PaperAdded);
    }

private:
    void nudgeFirstObjectOfMainTask1(float x);
};

}  // namespace tasks
