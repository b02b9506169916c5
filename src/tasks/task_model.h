// The recipe model. A recipe scene lays out an ordered list of main tasks
// (SubTaskDetails); each names its panel and its sub-task objects, and every
// sub-task object carries a MyActionType that says how the sequencer brings it
// into play and what a target does with it once it has arrived.
//
// Scene data:
//   { "type": "MyActionType", "actionTypes": "collision", "afterCollisionTasks": "particles",
//     "scenePos": 0, "afterCollisionPosition": [0, 1.2], "zRotation": -35, "targets": ["bowl"] }
//
// `targets` names the targets that may take the object over. Left empty, any
// target may; otherwise a target not in the list leaves the object alone, and
// its returning drag slides it back when it is let go. Every target handler asks
// mayBeTakenBy() before it touches the object, so that a child who drops the
// batter on the oven, or the baked cake back into the oven, cannot stall the recipe.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/component.h"
#include "core/field_codec.h"
#include "core/math.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace tasks {

/// How the sequencer performs a sub-task object, and so who ends the sub-task.
enum class ActionTypes : int32_t {
    none = 0,        ///< not performed ("Task Not Define"); another part reports completion
    click = 1,       ///< armed where it stands: button enabled, default clip played
    move = 2,        ///< slid in after 0.3 s; the sequencer completes it when the slide ends
    collision = 3,   ///< slid in; the target reports the arrival
    spoone = 4,      ///< already in the scene, not performed; done after three spoonfuls
    move_Click = 5,  ///< slid in, then armed as for click
};

/// What a target does with an object that has arrived (read by the bowl handlers).
enum class CollisionTasks : int32_t {
    none = 0,       ///< the object just rests inside the target
    animation = 1,  ///< a reaction clip chosen by the object's name
    particles = 2,  ///< pouring: the object's particles play, the content grows
    spoone = 3,     ///< as none
    place = 4,      ///< put into the target (oven, mold)
};

/// The descriptor on every sub-task object; authored, never changed at run time.
class MyActionType : public engine::Component {
public:
    ActionTypes actionTypes = ActionTypes::none;
    CollisionTasks afterCollisionTasks = CollisionTasks::none;
    /// Local x the sequencer slides the object to; y and depth stay as authored.
    float scenePos = 0;
    /// Local position inside the target after arrival.
    engine::Vec2 afterCollisionPosition{};
    /// Local z angle of the arrival tilt (degrees); for an oven placement, the uniform scale.
    float zRotation = 0;
    /// The targets that may take this object over; empty: any target.
    std::vector<engine::ObjectRef> targets;

    /// True when `target` may take this object over: `targets` is empty or lists it.
    bool mayBeTakenBy(const engine::SceneObject& target) const;

    static void bind(engine::Binder<MyActionType>& b);
};

/// One main task of a recipe.
struct SubTaskDetails {
    std::string name;                                                ///< the author's label
    engine::ObjectRef panel;                                         ///< active while this main task runs
    std::vector<engine::ComponentRef<MyActionType>> subTaskObjects;  ///< performed in this order
    bool fadeScreen = false;                                         ///< switch to the next main task under the fader

    static void bind(engine::Binder<SubTaskDetails>& b);
};

}  // namespace tasks

namespace engine {

template <>
struct EnumNames<tasks::ActionTypes> {
    static constexpr std::pair<const char*, int> values[] = {{"none", 0},      {"click", 1},  {"move", 2},
                                                             {"collision", 3}, {"spoone", 4}, {"move_Click", 5}};
};

template <>
struct EnumNames<tasks::CollisionTasks> {
    static constexpr std::pair<const char*, int> values[] = {
        {"none", 0}, {"animation", 1}, {"particles", 2}, {"spoone", 3}, {"place", 4}};
};

}  // namespace engine
