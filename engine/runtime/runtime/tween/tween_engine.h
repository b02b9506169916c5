// The tween engine: animates a value over a duration, with an optional delay,
// an ease and a completion step. Tweens live in one registry keyed by target
// (an object's transform, or a component such as an Image), which is safe to
// change while it runs: a completion may start or kill tweens. A completion runs
// once; a kill never runs it; a tween whose target dies ends without it.
//
//   engine.tweens().localMoveX(obj, 1200, 1.0f).delay(0.3f).onComplete([] { ... });
//
// Start values are read when a tween starts (after its delay). Rotations use the
// fast mode: the shortest way, never beyond 360 degrees.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/handle.h"
#include "core/math.h"

namespace engine {

class Engine;
class SceneObject;
class Component;
class Image;

/// Easing curves. Default is the engine's default ease (out-quad). Every curve
/// runs from 0 at t = 0 to 1 at t = 1, except Punch, which kicks towards the
/// target and wobbles back to 0 (a punch tween ends where it started).
enum class Ease {
    Default,
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    Spring,
    Punch,
};
float applyEase(Ease ease, float t);

/// What a tween does when it reaches its end.
///   None      it completes
///   Restart   it jumps back to its start value and runs again, for ever
///   PingPong  it runs back to its start value, then forth again, for ever
///   ToAndFro  it runs back to its start value once, then completes
/// A looping tween never completes; kill it (or its object) to end it. A tween
/// of no duration does not loop.
enum class Loop { None, Restart, PingPong, ToAndFro };

class TweenEngine;

/// A handle to a running tween, for chaining its settings. Settings apply only
/// while the tween has not started (delay and ease) or not finished.
class Tween {
public:
    Tween() = default;
    Tween& delay(float seconds);
    Tween& ease(Ease e);
    Tween& loop(Loop mode);
    Tween& onComplete(std::function<void()> step);
    /// True until it completes or is killed.
    bool active() const;
    /// Ends it; runs the completion only when `complete` is true (after jumping to the end).
    void kill(bool complete = false);
    uint64_t id() const { return id_; }

private:
    friend class TweenEngine;
    Tween(TweenEngine* e, uint64_t id) : engine_(e), id_(id) {}
    TweenEngine* engine_ = nullptr;
    uint64_t id_ = 0;
};

class TweenEngine {
public:
    explicit TweenEngine(Engine& engine);
    ~TweenEngine();

    // --- transform tweens (target: the object's transform)
    Tween moveTo(SceneObject& o, Vec3 worldTarget, float duration);
    Tween moveX(SceneObject& o, float worldX, float duration);
    Tween moveY(SceneObject& o, float worldY, float duration);
    Tween localMoveTo(SceneObject& o, Vec3 localTarget, float duration);
    Tween localMoveX(SceneObject& o, float x, float duration);
    Tween localMoveY(SceneObject& o, float y, float duration);
    /// Local Euler rotation in fast mode (each axis the shortest way).
    Tween localRotateTo(SceneObject& o, Vec3 eulerDegrees, float duration);
    Tween scaleTo(SceneObject& o, Vec3 scale, float duration);
    Tween scaleX(SceneObject& o, float x, float duration);
    Tween scaleY(SceneObject& o, float y, float duration);
    /// Jumps to a world position: x/y/z go there, y also hops `jumps` times
    /// up to `power` above the straight path.
    Tween jumpTo(SceneObject& o, Vec3 worldTarget, float power, int jumps, float duration);

    // --- component tweens (target: the component)
    Tween fade(Image& image, float alpha, float duration);
    Tween fillTo(Image& image, float amount, float duration);
    /// Any float of a component, read and written through the two functions.
    Tween floatTo(Component& target, std::function<float()> get, std::function<void(float)> set, float to,
                  float duration);
    /// A plain timer keyed by the object: only a delay and a completion.
    Tween timer(SceneObject& o, float duration);

    /// Kills every transform tween of the object (and with includeComponents, the
    /// tweens of its components too). Returns how many were killed.
    int kill(SceneObject& o, bool complete = false, bool includeComponents = false);
    int kill(Component& target, bool complete = false);

    /// Advances every tween by dt; tweens made during this step start next step.
    void step(float dt);
    size_t count() const;
    int countOf(const SceneObject& o) const;

private:
    friend class Tween;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
