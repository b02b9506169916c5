// Drag_Clamp_Sponge: the sponge-cake scene's mixer machine (see clamp_mixer.h
// for the mixing). It slides along the world line y = yPos, x in
// [xMinPos, xMaxPos], and hands back to the bowl's Collision_Sponge.
//
// Scene data:
//   { "type": "Drag_Clamp_Sponge", "yPos": 0.4, "xMinPos": -1, "xMaxPos": 1.5,
//     "hasMixingAnim": true, "mainMixSprite": "batter",
//     "mixingSprite": ["sprites/mix1.svg", "sprites/mix2.svg"], "collisionScript": "bowl" }
// The mixer's own clip player (if any) plays its current clip while held; the
// sound is "Blender" (held) through the sound registry.
#pragma once

#include "drag/clamp_mixer.h"

namespace drag {

class Drag_Clamp_Sponge : public ClampMixer {
public:
    float yPos = 0;     ///< world y while dragged
    float xMinPos = 0;  ///< world x range while dragged (inclusive)
    float xMaxPos = 0;

    static void bind(engine::Binder<Drag_Clamp_Sponge>& b);

protected:
    engine::Vec2 onLine(engine::Vec3 p) const override;
};

}  // namespace drag
