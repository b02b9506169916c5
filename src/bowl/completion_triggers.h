// Small components that close recipe steps from outside the bowl handlers.
//
//   CompleteCheck             on a moving tool (a piping bag, the rolling pin):
//                             counts the check points it has touched; when all
//                             are touched it sends `nextEvent` to `nextObj` and
//                             stops "Creaming"
//   TempCollision_Bed1        on the sugar box: loads the spoon named exactly
//                             "Sugar_Spon" (enables the image on its first child)
//   CustumAnimationCompleted  on the plate of the sponge-cake scene and on the
//                             dough pieces of the bed cake ("Dow", "DowFinal",
//                             "DowBedSide_1" to "_3"): the knife dropped on a
//                             piece starts its cut; its operations are called by
//                             the end events of the rolling and cutting clips, and
//                             tell the shaping controller (finish/) by operation
//                             name: DoughRolled, NextTask
//
// Scene data:
//   { "type": "CompleteCheck", "nextObj": "toppings", "nextEvent": "MaskingComplete",
//     "completeCheckGO": "checkPoints" }
//   { "type": "TempCollision_Bed1" }
//   { "type": "CustumAnimationCompleted" }   with a clip event "CakeCuttingCompleted"
#pragma once

#include <string>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace bowl {

class CompleteCheck : public engine::Component {
public:
    int triggeredObjs = 0;      ///< check points touched since the last completion
    engine::ObjectRef nextObj;  ///< receives nextEvent
    std::string nextEvent;      ///< operation called on nextObj, without argument
    /// Parent of the check points. Two of its children are not check points, so
    /// childCount − 2 touches complete it.
    engine::ObjectRef completeCheckGO;

    /// A check point (an object with a box collider) touched the tool: its box
    /// collider goes off, so that it counts once.
    void onTriggerEnter(engine::Collider& other) override;
    static void bind(engine::Binder<CompleteCheck>& b);
};

class TempCollision_Bed1 : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
    static void bind(engine::Binder<TempCollision_Bed1>& b);
};

/// The dough pieces (dough_cutting.cpp), by their children:
///   "Dow"        an Animator with the bool "KnifeCutting" (its cutting state);
///                child 4 the cut line, child 5 where the knife cuts
///   the others   an Animation whose current clip is the cut; child 1 the cut
///                line, child 2 the knife that the clip moves; an Image that
///                fades out when the cut is done, leaving the piece
class CustumAnimationCompleted : public engine::Component {
public:
    static constexpr float kCakeTimerSeconds = 1.0f;
    static constexpr float kKnifeToCutSeconds = 0.5f;
    static constexpr float kSheetFadeSeconds = 0.2f;

    /// The knife ("Knife") dropped on a dough piece: it loses its drag and
    /// collider and moves to the cut; "Dow" then runs its animator's cut (the
    /// sound starts when the knife arrives), the other pieces their current clip
    /// (the sound starts at once). "Yes Trigger" on the log for any contact.
    void onTriggerEnter(engine::Collider& other) override;

    /// End of the dough's rolling clip: the rolling pin may now be let go.
    void DoughAnimationCompleted();
    /// End of the first cut of "Dow": the shaping goes on.
    void DoughCuttingCompleted();
    /// End of a shape or bed-back cut: the sheet fades, leaving the piece.
    void DoughShapeCompleted();

    /// End of the sponge cake's cutting clip: stops "CakeCutting", celebrates,
    /// and completes the sub-task 1 s later (the sequencer's object as the timer).
    void CakeCuttingCompleted();
    static void bind(engine::Binder<CustumAnimationCompleted>& b);
};

}  // namespace bowl
