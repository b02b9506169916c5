// Drag_Clamp: the bed-cake scene's mixer machine (see clamp_mixer.h for the
// mixing). It slides along the fixed world line y = -0.3, x in [-0.5, 1.45];
// while it is held the mixing particles play inside its bowl, and as the batter
// fades in, the two egg images fade out (white, alpha 1 - batter alpha). It
// hands back to the bowl's Collision_Bed.
//
// Scene data:
//   { "type": "Drag_Clamp", "hasMixingAnim": true, "mainMixSprite": "batter",
//     "egg_1": "yolk1", "egg_2": "yolk2",
//     "mixingSprite": ["sprites/mix1.svg", "sprites/mix2.svg"], "collisionScript": "bowl" }
#pragma once

#include "drag/clamp_mixer.h"

namespace drag {

class Drag_Clamp : public ClampMixer {
public:
    engine::ComponentRef<engine::Image> egg_2;  ///< egg images in the bowl, fading out as the batter fades in
    engine::ComponentRef<engine::Image> egg_1;

    static constexpr float kMinX = -0.5f;
    static constexpr float kMaxX = 1.45f;
    static constexpr float kY = -0.3f;

    static void bind(engine::Binder<Drag_Clamp>& b);

protected:
    engine::Vec2 onLine(engine::Vec3 p) const override;
    void onGrab() override;
    void afterFadeStep(float batterAlpha) override;
    void onRelease() override;
};

}  // namespace drag
