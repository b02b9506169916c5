/*
 * Turns a table of named arguments into a tween of an object's position, rotation or scale. The
 * public functions pick the kind of value and pass on to tweenTo or tweenFrom. Both first have
 * read check the whole table, so a refused one is logged, leaves the object untouched and yields
 * an empty Tween. A "to" call animates from the present value to the one given; a "from" call
 * jumps to the given value and animates back. The helpers current, set and start must agree on
 * which space, local or world, a value is in.
 */
#include "runtime/tween/named_tweens.h"

#include <array>
#include <optional>
#include <string_view>

#include "runtime/engine.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace engine {

// The enum's numeric value is the index, so the table must keep the order in which EaseType
// numbers its curves.
Ease toEase(EaseType type) {
    static constexpr std::array<Ease, 33> kCurves = {
        Ease::Linear,    Ease::Spring,     Ease::Punch,        Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad,
        Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
        Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InSine,  Ease::OutSine,  Ease::InOutSine,
        Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,
        Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,  Ease::InBack,  Ease::OutBack,  Ease::InOutBack,
        Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    };
    const auto i = static_cast<size_t>(type);
    // A value outside the table, including a negative one, which wraps to a huge index, falls back
    // to Linear.
    return i < kCurves.size() ? kCurves[i] : Ease::Linear;
}

Loop toLoop(LoopType type) {
    switch (type) {
        case LoopType::none: return Loop::None;
        case LoopType::loop: return Loop::Restart;
        case LoopType::pingPong: return Loop::PingPong;
        case LoopType::toAndFro: return Loop::ToAndFro;
    }
    // Reached only by a value cast from outside the enum; it plays once, without looping.
    return Loop::None;
}

namespace {

enum class What { Move, Rotate, Scale };

// The initial values stand for whatever names the table leaves out.
struct Settings {
    // Optional, so that an axis given as 0 differs from one not given, which keeps the object's
    // own value.
    std::optional<float> axis[3];
    float time = 1;
    float delay = 0;
    EaseType ease = EaseType::linear;
    LoopType loop = LoopType::none;
    bool local = false;
};

// Used for refusal messages, so strings come out in quotes and the text "1" can be told from the
// number 1.
std::string describe(const TweenArg::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return "\"" + x + "\"";
            else if constexpr (std::is_same_v<T, EaseType> || std::is_same_v<T, LoopType>) {
                for (const auto& [name, value] : EnumNames<T>::values)
                    if (value == static_cast<int>(x)) return name;
                // An enum value without a listed name is shown as its number.
                return std::to_string(static_cast<int>(x));
            } else {
                return fmt::format("{}", x);
            }
        },
        v);
}

// Accepts a float or an int, so 2 and 2.0f mean the same. A bool is a separate alternative of the
// variant and is refused, not read as 0 or 1.
std::optional<float> number(const TweenArg::Value& v) {
    if (const float* f = std::get_if<float>(&v)) return *f;
    if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return std::nullopt;
}

// Takes either the enum value itself or its exact, case-sensitive name; a plain int is not
// accepted.
template <class E>
std::optional<E> named(const TweenArg::Value& v) {
    if (const E* e = std::get_if<E>(&v)) return *e;
    if (const std::string* s = std::get_if<std::string>(&v))
        for (const auto& [name, value] : EnumNames<E>::values)
            if (*s == name) return static_cast<E>(value);
    return std::nullopt;
}

// Reads the table; on a refusal logs why and returns nothing.
std::optional<Settings> read(const char* op, What what, const SceneObject& o, const TweenArgs& args) {
    Settings s;
    std::vector<std::string_view> seen;
    // Returning nullopt from here lets each check log and leave read in one statement.
    auto refuse = [&](const std::string& why) {
        Log::errorf("NamedTweens {} on '{}': {}; no tween made", op, o.name(), why);
        return std::nullopt;
    };
    for (const TweenArg& a : args) {
        // A repeated name is refused, so the result never depends on which entry came last. The
        // views in seen point into args, which outlives them.
        for (std::string_view n : seen)
            if (n == a.name) return refuse("\"" + a.name + "\" is given twice");
        seen.push_back(a.name);
        auto wrong = [&](const char* takes) {
            return refuse("\"" + a.name + "\" takes " + takes + ", not " + describe(a.value));
        };
        if (a.name == "x" || a.name == "y" || a.name == "z") {
            const auto v = number(a.value);
            if (!v) return wrong("a number");
            // The letters are consecutive, so 'x', 'y' and 'z' give 0, 1 and 2.
            s.axis[a.name[0] - 'x'] = *v;
        } else if (a.name == "time" || a.name == "delay") {
            const auto v = number(a.value);
            if (!v) return wrong("a number of seconds");
            // Zero is allowed for both time and delay.
            if (*v < 0) return wrong("seconds that are not negative");
            (a.name == "time" ? s.time : s.delay) = *v;
        } else if (a.name == "easetype") {
            const auto v = named<EaseType>(a.value);
            if (!v) return wrong("an ease type such as linear or easeInOutSine");
            s.ease = *v;
        } else if (a.name == "looptype") {
            const auto v = named<LoopType>(a.value);
            if (!v) return wrong("a loop type: none, loop, pingPong or toAndFro");
            s.loop = *v;
        } else if (a.name == "islocal" && what != What::Scale) {
            const bool* b = std::get_if<bool>(&a.value);
            if (!b) return wrong("true or false");
            s.local = *b;
        } else {
            // For a scale, islocal ends up here too: scale is handled only in local space, and the
            // list of known names leaves it out.
            return refuse("unknown name \"" + a.name + "\" (known: x, y, z, time, delay, easetype, looptype" +
                          (what == What::Scale ? ")" : ", islocal)"));
        }
    }
    return s;
}

// Overlays the given axes on v: (1, 2, 3) with only y = 5 becomes (1, 5, 3).
Vec3 withAxes(Vec3 v, const Settings& s) {
    if (s.axis[0]) v.x = *s.axis[0];
    if (s.axis[1]) v.y = *s.axis[1];
    if (s.axis[2]) v.z = *s.axis[2];
    return v;
}

// The value a tween of this kind works on, in its space.
Vec3 current(What what, const SceneObject& o, bool local) {
    switch (what) {
        case What::Move: return local ? o.localPosition() : o.position();
        case What::Rotate: {
            // Only z has a world form here; x and y stay local in both cases, and set and start
            // treat them the same way.
            Vec3 r = o.localRotation();
            if (!local) r.z = o.rotationZ();
            return r;
        }
        case What::Scale: return o.localScale();
    }
    return {};
}

// The inverse of current: a value read there and passed here with the same local flag puts the
// object back as it was. With a parent turned 30, a world z of 90 is stored as a local 60.
void set(What what, SceneObject& o, bool local, Vec3 v) {
    switch (what) {
        case What::Move: local ? o.setLocalPosition(v) : o.setPosition(v); break;
        case What::Rotate: {
            // A world turn is the local one plus the parents'.
            if (!local && o.parent()) v.z -= o.parent()->rotationZ();
            o.setLocalRotation(v);
            break;
        }
        case What::Scale: o.setLocalScale(v); break;
    }
}

Tween start(What what, SceneObject& o, const Settings& s, Vec3 target) {
    TweenEngine& tweens = o.engine().tweens();
    Tween t;
    switch (what) {
        case What::Move: t = s.local ? tweens.localMoveTo(o, target, s.time) : tweens.moveTo(o, target, s.time); break;
        case What::Rotate:
            // The tween runs on local rotation, so a world target is converted first: 45 under a
            // parent at 90 becomes -45. The parent's turn is read once, so if the parent rotates
            // later, the end angle in the world shifts with it.
            if (!s.local && o.parent()) target.z -= o.parent()->rotationZ();
            t = tweens.localRotateTo(o, target, s.time);
            break;
        case What::Scale: t = tweens.scaleTo(o, target, s.time); break;
    }
    t.delay(s.delay).ease(toEase(s.ease)).loop(toLoop(s.loop));
    return t;
}

// The target is fixed at the call, before any delay: axes not named aim at the value they have
// now.
Tween tweenTo(const char* op, What what, SceneObject& o, const TweenArgs& args) {
    const auto s = read(op, what, o, args);
    if (!s) return {};
    return start(what, o, *s, withAxes(current(what, o, s->local), *s));
}

Tween tweenFrom(const char* op, What what, SceneObject& o, const TweenArgs& args) {
    const auto s = read(op, what, o, args);
    if (!s) return {};
    // Must be read before set overwrites it, as it is the tween's destination. An object at x = 2
    // given x = 10 jumps to 10 and travels back to 2.
    const Vec3 had = current(what, o, s->local);
    set(what, o, s->local, withAxes(had, *s));
    // The jump has already happened, so during a delay the object waits at the given value, not at
    // its old one.
    return start(what, o, *s, had);
}

}  // namespace

// The name passed as text serves only the log line of a refusal.
Tween NamedTweens::moveTo(SceneObject& o, const TweenArgs& a) { return tweenTo("moveTo", What::Move, o, a); }
Tween NamedTweens::moveFrom(SceneObject& o, const TweenArgs& a) { return tweenFrom("moveFrom", What::Move, o, a); }
Tween NamedTweens::rotateTo(SceneObject& o, const TweenArgs& a) { return tweenTo("rotateTo", What::Rotate, o, a); }
Tween NamedTweens::rotateFrom(SceneObject& o, const TweenArgs& a) {
    return tweenFrom("rotateFrom", What::Rotate, o, a);
}
Tween NamedTweens::scaleTo(SceneObject& o, const TweenArgs& a) { return tweenTo("scaleTo", What::Scale, o, a); }
Tween NamedTweens::scaleFrom(SceneObject& o, const TweenArgs& a) { return tweenFrom("scaleFrom", What::Scale, o, a); }

}  // namespace engine
