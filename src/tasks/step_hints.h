// StepHints: a pointing hand that shows the child what to do at every step the
// recipe waits for, beside the recipe's own hint sequence (IndicationHandler,
// which the oven, the roller and the bowl step forward at their moments).
//
// Each entry names a sub-task object and the move that finishes it: a tap or a
// hold on one object, or a drag along a path of objects (the ingredient, the
// places it must pass, its target). While that sub-task object is current and
// the object to touch is ready (shown, at rest, armed: a button that takes
// taps or a collider that is on), the hand waits a moment, then taps there or
// travels the path, again and again. It goes while the child's finger is down,
// while one of the recipe's own hints shows, and as soon as the step is done
// or the object is taken. Of several entries for one sub-task object, the
// first whose object is ready is shown (the second egg once the first is in;
// the mixer once the beater has brought it). A skipped step simply leaves its
// entry behind: the hand never points at the wrong place. A hold is shown by
// its own hand when the scene has one (pressed and staying down), else by the
// tapping one.
//
// Scene data:
//   { "type": "StepHints", "sequencer": "seq", "hand": "stepHand", "holdHand": "holdHand",
//     "steps": [ { "step": "card", "path": ["card"] },
//                { "step": "spoon", "path": ["spoon", "sugarBox", "bowl"] },
//                { "step": "beater", "path": ["mixer"], "hold": true } ] }
#pragma once

#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "tasks/scene_sequencer.h"

namespace tasks {

/// One move the child makes while `step` is the current sub-task object.
struct StepHint {
    engine::ObjectRef step;               ///< the sub-task object
    std::vector<engine::ObjectRef> path;  ///< what to touch first, then where to drag it through
    bool hold = false;                    ///< press and hold (the mixer) rather than tap
    static void bind(engine::Binder<StepHint>& b);
};

class StepHints : public engine::Component {
public:
    engine::ComponentRef<SceneSequencer> sequencer;
    engine::ObjectRef hand;      ///< its origin is the fingertip; hidden at rest
    engine::ObjectRef holdHand;  ///< optional: the hand for holds, pressing and staying down
    std::vector<StepHint> steps;
    float waitSeconds = 1.0f;  ///< of readiness before the hand shows

    static constexpr float kRestSeconds = 0.5f;     ///< at each end of a drag
    static constexpr float kSegmentSeconds = 0.7f;  ///< from one place of the path to the next

    void update() override;

    /// The entry shown now, or null.
    const StepHint* shown() const { return shown_; }

    static void bind(engine::Binder<StepHints>& b);

private:
    const StepHint* readyEntry() const;
    bool ready(const StepHint& h) const;
    bool recipeHintShowing() const;
    void place(engine::SceneObject& hand, const StepHint& h) const;
    /// The hand that shows this entry.
    engine::SceneObject* handFor(const StepHint& h) const;

    const StepHint* shown_ = nullptr;
    float readyFor_ = 0;  ///< seconds the entry has been ready
};

}  // namespace tasks
