// The named-argument tween facility: move, rotate and scale an object to or
// from target values, with the settings given as a table of named values, so
// that scene authors (through the tween helpers) and scene events can set up a
// tween from data. It runs on the tween engine (tween_engine.h).
//
//   NamedTweens::moveTo(cherry, {{"y", 0.3f}, {"time", 1.2f}, {"islocal", true},
//                                {"easetype", EaseType::easeInOutSine}, {"looptype", LoopType::pingPong}});
//
// Names and the values they take:
//   "x", "y", "z"   number   target value on that axis; axes not named keep the
//                            value they have when the tween is made
//   "time"          number   seconds (default 1; not negative)
//   "delay"         number   seconds before it starts (default 0; not negative)
//   "easetype"      EaseType or its name, e.g. "easeOutBounce" (default linear)
//   "looptype"      LoopType or its name: none, loop (start over), pingPong
//                   (back and forth), toAndFro (there and back once) (default none)
//   "islocal"       bool     move and rotate: in the parent's space (default false:
//                            world space); scale is always the object's own
//
// A to-tween goes from the object's current value to the given one. A from-tween
// gives the object the given value at once and tweens it back to the value it
// had. Rotations are Euler degrees and turn the shortest way (a turn to 360
// from 0 does not move; loop a turn by one symmetry step instead).
//
// An unknown name, a name given twice, a value of the wrong type or a negative
// time is refused: an error line names the operation, the object and the word,
// and no tween is made (the returned Tween is inactive).
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/field_codec.h"
#include "runtime/tween/tween_engine.h"

namespace engine {

class SceneObject;

/// The facility's easing curves.
enum class EaseType {
    linear,
    spring,
    punch,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
};

enum class LoopType { none, loop, pingPong, toAndFro };

template <>
struct EnumNames<EaseType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"linear", 0},         {"spring", 1},          {"punch", 2},
        {"easeInQuad", 3},     {"easeOutQuad", 4},     {"easeInOutQuad", 5},
        {"easeInCubic", 6},    {"easeOutCubic", 7},    {"easeInOutCubic", 8},
        {"easeInQuart", 9},    {"easeOutQuart", 10},   {"easeInOutQuart", 11},
        {"easeInQuint", 12},   {"easeOutQuint", 13},   {"easeInOutQuint", 14},
        {"easeInSine", 15},    {"easeOutSine", 16},    {"easeInOutSine", 17},
        {"easeInExpo", 18},    {"easeOutExpo", 19},    {"easeInOutExpo", 20},
        {"easeInCirc", 21},    {"easeOutCirc", 22},    {"easeInOutCirc", 23},
        {"easeInBounce", 24},  {"easeOutBounce", 25},  {"easeInOutBounce", 26},
        {"easeInBack", 27},    {"easeOutBack", 28},    {"easeInOutBack", 29},
        {"easeInElastic", 30}, {"easeOutElastic", 31}, {"easeInOutElastic", 32},
    };
};
template <>
struct EnumNames<LoopType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"none", 0}, {"loop", 1}, {"pingPong", 2}, {"toAndFro", 3}};
};

/// The tween engine's curve for a facility curve.
Ease toEase(EaseType type);
Loop toLoop(LoopType type);

/// One named value of a tween's table.
struct TweenArg {
    using Value = std::variant<float, int, bool, std::string, EaseType, LoopType>;
    std::string name;
    Value value;
};
using TweenArgs = std::vector<TweenArg>;

class NamedTweens {
public:
    static Tween moveTo(SceneObject& o, const TweenArgs& args);
    static Tween moveFrom(SceneObject& o, const TweenArgs& args);
    static Tween rotateTo(SceneObject& o, const TweenArgs& args);
    static Tween rotateFrom(SceneObject& o, const TweenArgs& args);
    static Tween scaleTo(SceneObject& o, const TweenArgs& args);
    static Tween scaleFrom(SceneObject& o, const TweenArgs& args);
};

}  // namespace engine
