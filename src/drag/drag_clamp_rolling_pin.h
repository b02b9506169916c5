// Drag_Clamp_RollingPin: the rolling pin of the bed-cake shaping stage. It
// follows the pointer inside a world rectangle (inclusive at both ends) and,
// with canFlip, flips its picture upside down every flippingSpeed seconds of
// dragging, as if it rolled. Holding it is what rolls the dough: the press
// enables the dough's animator, the release disables it again, so the rolling
// clip advances only while the pin is held. A release after the rolling clip
// has ended turns the pin's collider off and moves the shaping sequence on,
// once. The shaping controller does both; the pin reaches it by operation name
// (DoughAnimationWorking, RollingPinLetGo).
//
// The press also stops the pin's own hint clip and hides its first child (the
// hint hand). "Creaming" sounds while the pin is held.
//
// Scene data:
//   { "type": "Drag_Clamp_RollingPin", "min_x": -1.6, "max_x": 1.6, "min_y": -2.2, "max_y": 0.2,
//     "canFlip": true, "flippingSpeed": 0.2 }
#pragma once

#include "core/component.h"
#include "core/type_registry.h"

namespace drag {

class Drag_Clamp_RollingPin : public engine::Component {
public:
    float min_x = 0;  ///< the world rectangle the pin moves in
    float max_x = 0;
    float min_y = 0;
    float max_y = 0;
    bool canFlip = false;               ///< flip the picture while dragging
    float flippingSpeed = 0.2f;         ///< seconds of dragging between two flips
    float tempSpeed = 0;                ///< time left to the next flip; not reset between drags
    engine::Vec3 screenPoint{0, 0, 0};  ///< z: depth of the pointer conversion
    engine::Vec3 offset{};

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    static void bind(engine::Binder<Drag_Clamp_RollingPin>& b);

private:
    /// Upside down: a world sprite's flipY, else (an interface image) the object's y scale.
    void flip();
};

}  // namespace drag
