// Small components that close recipe steps from outside the bowl handlers.
//
//   CompleteCheck             on a moving tool (a piping bag, the rolling pin):
//                             counts the check points it has touched; when all
//                             are touched it sends `nextEvent` to `nextObj` and
//                             stops "Creaming"
//   TempCollision_Bed1        on the sugar box: loads the spoon named exactly
//                             "Sugar_Spon" (enables the image on its first child)
//   CustumAnimationCompleted  on the plate of the sponge-cake scene (and, later,
//                             on the dough pieces): its operations are called by
//                             the end events of the cutting clips
//
// Scene data:
//   { "type": "CompleteCheck", "nextObj": "toppings", "nextEvent": "MaskingComplete",
//     "completeCheckGO": "checkPoints" }
//   { "type": "TempCollision_Bed1" }
//   { "type": "CustumAnimationCompleted" }   with a clip event "CakeCuttingCompleted"
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref_codec.h"
#include "platform/core/type_registry.h"

namespace bowl {

class CompleteCheck : public engine::Component {
public:
    int triggeredObjs = 0;           ///< check points touched since the last completion
    engine::ObjectRef nextObj;       ///< receives nextEvent
    std::string nextEvent;           ///< operation called on nextObj, without argument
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

class CustumAnimationCompleted : public engine::Component {
public:
    static constexpr float kCakeTimerSeconds = 1.0f;

    /// End of the sponge cake's cutting clip: stops "CakeCutting", celebrates,
    /// and completes the sub-task 1 s later (the sequencer's object as the timer).
    void CakeCuttingCompleted();
    static void bind(engine::Binder<CustumAnimationCompleted>& b);
};

}  // namespace bowl
