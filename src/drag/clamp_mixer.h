// ClampMixer: the mixer machine both recipe scenes share (Drag_Clamp_Sponge,
// Drag_Clamp). It slides only along a line over its bowl, and holding it drives
// the mixing, counted in held frames (moving or not): every 20 frames the
// batter image mirrors itself and, while it is not yet opaque, fades in by
// twice the frame time; once it is opaque the bowl's layers 0 to 5 are hidden
// and every fifth such step shows the next mixing sprite on the batter image.
// After the last sprite, the next release hands back to the bowl. Releasing
// early keeps the progress; the next grab resumes it.
//
// Holding shows how far the mixing has come: an optional `progressFill` image's
// fill amount follows mixingProgress(), its "Whirl" child (the beaters' blur)
// shows while it is held, and its own "Hint" child (see showOwnHint) goes while
// it is held and comes back on an early release.
//
// A scene's mixer says where the line is and what else it does on grab, after
// a fade step and on release.
#pragma once

#include <string>
#include <vector>

#include "drag/mixer_bowl.h"
#include "core/component.h"
#include "core/field_codec.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/image.h"

namespace drag {

class ClampMixer : public engine::Component {
public:
    // --- authored
    bool hasMixingAnim = false;                         ///< mixing still to run; cleared by the last sprite
    engine::ComponentRef<engine::Image> mainMixSprite;  ///< the batter image in the bowl
    std::vector<engine::AssetRef> mixingSprite;         ///< shown in order once the batter is opaque
    engine::ComponentRef<MixerBowl> collisionScript;    ///< the bowl handler to hand back to
    engine::ComponentRef<engine::Image> progressFill;   ///< optional: filled as the mixing goes on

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
    /// The fade's share of mixingProgress: at 60 frames a second the fade takes
    /// about 600 held frames, three sprites 300 more.
    static constexpr float kFadeShare = 2.0f / 3.0f;
    /// A tap on the mixer (a press let go at once) still whirrs this long, so
    /// that the tap is heard; a new press in the meantime carries it on.
    static constexpr float kShortestWhirrSeconds = 0.35f;

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    /// One held frame of mixing (the drag calls it while hasMixingAnim is set).
    void PlayMixingAnimation();
    /// Hands back to the bowl handler at once.
    void MixingCompleted();
    /// Stops "Blender" (on release, or kShortestWhirrSeconds after a short press).
    void StopWhirr();
    /// How far the mixing has come, 0 to 1 (1 once the last sprite is shown):
    /// the batter's fade, then the sprite steps. For showing only; the mixing
    /// itself counts frames as above.
    float mixingProgress() const;

protected:
    /// Where the mixer may be for the pointer's world point `p` (x and y; depth stays p's).
    virtual engine::Vec2 onLine(engine::Vec3 p) const = 0;
    /// After the own clip starts on a grab, before "Blender".
    virtual void onGrab() {}
    /// After a fade step raised the batter's alpha to `batterAlpha`.
    virtual void afterFadeStep(float /*batterAlpha*/) {}
    /// On release, after a possible hand-back, before "Blender" stops.
    virtual void onRelease() {}

    template <class T>
    static void bindCore(engine::Binder<T>& b) {
        b.field("hasMixingAnim", &ClampMixer::hasMixingAnim);
        b.field("mainMixSprite", &ClampMixer::mainMixSprite);
        b.field("mixingSprite", &ClampMixer::mixingSprite);
        b.field("collisionScript", &ClampMixer::collisionScript);
        b.field("progressFill", &ClampMixer::progressFill);
        b.op("PlayMixingAnimation", &ClampMixer::PlayMixingAnimation);
        b.op("MixingCompleted", &ClampMixer::MixingCompleted);
        b.op("StopWhirr", &ClampMixer::StopWhirr);
    }

private:
    double pressedAt_ = 0;
    /// Hides the bowl's layers 0 to 5; false (logged) when the bowl lacks them.
    bool hideBowlLayers();
    void showProgress();
    /// What PlayMixingAnimation does on every 20th held frame.
    void mixingStep();
};

}  // namespace drag
