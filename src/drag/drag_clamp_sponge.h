// Drag_Clamp_Sponge: the mixer machine of the sponge-cake scene. It slides only
// along a horizontal line over the bowl. Holding it drives the mixing, counted
// in held frames (moving or not): every 20 frames the batter image mirrors
// itself and, while it is not yet opaque, fades in by twice the frame time;
// once it is opaque the bowl's earlier layers (myItems 0 to 5 of its bowl
// handler) are hidden and every fifth such step shows the next mixing sprite on
// the batter image. After the last sprite, the next release hands back to the
// bowl handler. Releasing early keeps the progress; the next grab resumes it.
//
// The bowl handler shows the mixer (a "Beater" arriving in the bowl) and hides
// it again when it hands back.
//
// Scene data:
//   { "type": "Drag_Clamp_Sponge", "yPos": 0.4, "xMinPos": -1, "xMaxPos": 1.5,
//     "hasMixingAnim": true, "mainMixSprite": "batter",
//     "mixingSprite": ["sprites/mix1.svg", "sprites/mix2.svg"], "collisionScript": "bowl" }
// The mixer's own clip player (if any) plays its current clip while held; the
// sounds are "Blender" (held) through the sound registry.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/ref_codec.h"
#include "platform/core/type_registry.h"
#include "platform/render/image.h"

namespace bowl {
class Collision_Sponge;
}

namespace drag {

class Drag_Clamp_Sponge : public engine::Component {
public:
    // --- authored
    float yPos = 0;     ///< world y while dragged
    float xMinPos = 0;  ///< world x range while dragged (inclusive)
    float xMaxPos = 0;
    bool hasMixingAnim = false;  ///< mixing still to run; cleared by the last sprite
    engine::ComponentRef<engine::Image> mainMixSprite;  ///< the batter image in the bowl
    std::vector<engine::AssetRef> mixingSprite;         ///< shown in order once the batter is opaque
    engine::ComponentRef<bowl::Collision_Sponge> collisionScript;  ///< the bowl handler to hand back to

    // --- progress; never reset
    bool isMixingCompleted = false;
    int tempTimeCounter = 0;      ///< held frames counted
    int changeSpriteCounter = 0;  ///< mixing steps that found the batter opaque
    int spriteCounter = 0;        ///< next index in mixingSprite
    int tempScale = 1;            ///< the batter image's current mirror, 1 or -1
    bool singleTime = false;      ///< the bowl's layers 0 to 5 are hidden

    engine::Vec3 screenPoint{0, 0, 0};  ///< z: depth of the pointer conversion
    engine::Vec3 offset{};

    static constexpr int kFramesPerStep = 20;
    static constexpr int kStepsPerSprite = 5;
    static constexpr int kHiddenLayers = 6;

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    /// One held frame of mixing (the drag calls it while hasMixingAnim is set).
    void PlayMixingAnimation();
    /// Hands back to the bowl handler at once.
    void MixingCompleted();

    static void bind(engine::Binder<Drag_Clamp_Sponge>& b);

private:
    /// Hides the bowl's layers 0 to 5; false (logged) when the bowl lacks them.
    bool hideBowlLayers();
};

}  // namespace drag
