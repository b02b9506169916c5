// Decorative motion without code: a helper on an object plays one tween of the
// named-argument facility (platform/tween/named_tweens.h) on the object's first
// frame, as its fields say. Scene events may call PlayTween again.
//
//   TweenMoveHelper    moves it to (or from) EndPoint's x and y, keeping z
//   TweenRotateHelper  turns it to (or from) EndingRotation, Euler degrees
//   TweenScaleHelper   scales it to (or from) EndPoint's x and y, keeping z
//
// A from-tween puts the object at the given value and glides it back to where
// the scene placed it; with loopType pingPong it swings between the two for ever.
//
// The move helpers also share a one-time routine: the first move helper of the
// whole run to reach its frame step (whatever its playOnce) moves there once,
// without looping, and then settles where it stands. A helper with playOnce set
// does not play on its first frame, so it moves only if it is that first one.
//
// Scene data:
//   { "type": "TweenMoveHelper", "EndPoint": [0, 0.25], "islocal": true, "time": 1.2,
//     "EaseType": "easeInOutSine", "loopType": "pingPong" }
//   { "type": "TweenRotateHelper", "EndingRotation": [0, 0, 72], "time": 3, "loopType": "loop" }
//   { "type": "TweenScaleHelper", "EndPoint": [1.1, 1.1], "time": 0.6, "loopType": "pingPong" }
#pragma once

#include "core/component.h"
#include "core/type_registry.h"
#include "runtime/tween/named_tweens.h"

namespace finish {

/// The fields every helper has, in scene-data order.
class TweenHelper : public engine::Component {
public:
    engine::EaseType EaseType = engine::EaseType::linear;  ///< "easetype"
    engine::LoopType loopType = engine::LoopType::none;    ///< "looptype"
    float time = 1;                                        ///< "time", seconds
    float delay = 0;                                       ///< "delay", seconds

protected:
    template <class T>
    static void bindShared(engine::Binder<T>& b) {
        b.field("EaseType", &TweenHelper::EaseType);
        b.field("loopType", &TweenHelper::loopType);
        b.field("time", &TweenHelper::time);
        b.field("delay", &TweenHelper::delay);
    }
};

class TweenMoveHelper : public TweenHelper {
public:
    enum class ToTransform { MoveTo, MoveFrom };
    ToTransform toTransform = ToTransform::MoveTo;
    engine::Vec3 EndPoint{0, 0, 0};  ///< x and y are used
    bool playOnce = false;           ///< true: no tween on the first frame
    bool islocal = false;            ///< positions in the parent's space

    /// The one-time routine is still to run; shared by every move helper of the
    /// run and cleared by the first one that runs it.
    static bool& playTweenForOnce(engine::Engine& engine);

    void start() override;
    void update() override;
    void PlayTween();
    static void bind(engine::Binder<TweenMoveHelper>& b);

private:
    engine::Routine PlayTweenForOnce();
    engine::Tween move(const engine::TweenArgs& args);
};

class TweenRotateHelper : public TweenHelper {
public:
    enum class ToTransform { RotateTo, RotateFrom };
    ToTransform toTransform = ToTransform::RotateTo;
    engine::Vec3 EndingRotation{0, 0, 0};

    void start() override { PlayTween(); }
    void PlayTween();
    static void bind(engine::Binder<TweenRotateHelper>& b);
};

class TweenScaleHelper : public TweenHelper {
public:
    enum class ToTransform { ScaleTo, ScaleFrom };
    ToTransform toTransform = ToTransform::ScaleTo;
    engine::Vec3 EndPoint{0, 0, 0};  ///< x and y are used

    void start() override { PlayTween(); }
    void PlayTween();
    static void bind(engine::Binder<TweenScaleHelper>& b);
};

}  // namespace finish

namespace engine {
template <>
struct EnumNames<finish::TweenMoveHelper::ToTransform> {
    static constexpr std::pair<const char*, int> values[] = {{"MoveTo", 0}, {"MoveFrom", 1}};
};
template <>
struct EnumNames<finish::TweenRotateHelper::ToTransform> {
    static constexpr std::pair<const char*, int> values[] = {{"RotateTo", 0}, {"RotateFrom", 1}};
};
template <>
struct EnumNames<finish::TweenScaleHelper::ToTransform> {
    static constexpr std::pair<const char*, int> values[] = {{"ScaleTo", 0}, {"ScaleFrom", 1}};
};
}  // namespace engine
