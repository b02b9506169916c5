/*
 * Runs every tween as a record that holds a handle to its object, the values it goes between and
 * its timing. The public calls append a record to a waiting list and return a Tween carrying its
 * id, through which later settings find the record again. Each step moves the waiting records into
 * the main list, advances the live ones by the frame time, writes the eased values to their
 * targets and then erases the dead. Completions run in the middle of a step, so records are only
 * marked dead while the list is walked. Objects and components are looked up afresh at each use,
 * so a tween does not keep its target alive.
 */
#include "runtime/tween/tween_engine.h"

#include <algorithm>
#include <cmath>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/image.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas with the same curvature. The first reaches 1 at t = 1/2.75 (about 0.364), where
// 7.5625·t² is exactly the hit. The next three are centred on 1.5/d, 2.25/d and 2.625/d and dip to
// 0.75, 0.9375 and 0.984375, so each bounce is a quarter as deep as the one before.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in-curve: the in-curve over the first half, mirrored over the second.
template <class In>
float inOut(float t, In in) {
    // With a square in-curve, t = 0.25 gives 0.5²/2 = 0.125 and t = 0.75 gives 1 − 0.125 = 0.875.
    // The halves meet at 0.5 only when the in-curve gives 1 at 1.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

}  // namespace

// Expects t from 0 to 1: several curves raise 1 − t to a fractional power or take a root, which
// has no real value past the end. The result itself may leave that range, as the back, elastic,
// spring and punch curves do, so callers must not assume it is a fraction. Most out-curves are the
// in-curve turned round: 1 − in(1 − t).
float applyEase(Ease ease, float t) {
    // Sets how far the back curves pull away first. The in-curve is negative until u = back/(back
    // + 1), about 0.63, and reaches about −0.1, a tenth of the distance.
    constexpr float back = 1.70158f;
    auto inBack = [](float u) { return (back + 1) * u * u * u - back * u * u; };
    // The plain power would give 2^-10, about 0.001, at u = 0, a small jump at the start, so zero
    // is returned outright.
    auto inExpo = [](float u) { return u <= 0 ? 0.0f : std::pow(2.0f, 10 * u - 10); };
    // The clamp keeps rounding from handing sqrt a negative number, which would turn the value
    // into NaN.
    auto inCirc = [](float u) { return 1 - std::sqrt(std::max(0.0f, 1 - u * u)); };
    auto inElastic = [](float u) {
        // Both ends are returned outright because the decaying sine does not reach 0 at the start.
        if (u <= 0) return 0.0f;
        if (u >= 1) return 1.0f;
        return -std::pow(2.0f, 10 * u - 10) * std::sin((10 * u - 10.75f) * (2 * kPi / 3));
    };
    auto inBounce = [](float u) { return 1 - outBounce(1 - u); };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::Default:
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return inOut(t, [](float u) { return u * u; });
        case Ease::InCubic: return power(t, 3);
        case Ease::OutCubic: return 1 - power(1 - t, 3);
        case Ease::InOutCubic: return inOut(t, [](float u) { return power(u, 3); });
        case Ease::InQuart: return power(t, 4);
        case Ease::OutQuart: return 1 - power(1 - t, 4);
        case Ease::InOutQuart: return inOut(t, [](float u) { return power(u, 4); });
        case Ease::InQuint: return power(t, 5);
        case Ease::OutQuint: return 1 - power(1 - t, 5);
        case Ease::InOutQuint: return inOut(t, [](float u) { return power(u, 5); });
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo: return inExpo(t);
        case Ease::OutExpo: return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo: return inOut(t, inExpo);
        case Ease::InCirc: return inCirc(t);
        case Ease::OutCirc: return 1 - inCirc(1 - t);
        case Ease::InOutCirc: return inOut(t, inCirc);
        case Ease::InBounce: return inBounce(t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut(t, inBounce);
        case Ease::InBack: return inBack(t);
        case Ease::OutBack: return 1 - inBack(1 - t);
        case Ease::InOutBack:
            return inOut(t, [](float u) {
                // inOut halves the in-curve and so would halve its dip. The larger constant
                // doubles the dip to about 0.2 first, which leaves about a tenth of the distance
                // after halving.
                constexpr float c = back * 1.525f;
                return (c + 1) * u * u * u - c * u * u;
            });
        case Ease::InElastic: return inElastic(t);
        case Ease::OutElastic: return 1 - inElastic(1 - t);
        case Ease::InOutElastic: return inOut(t, inElastic);
        // Past the target and back a few times, settling on it.
        case Ease::Spring: return 1 - std::pow(1 - t, 2.2f) * std::cos(t * kPi * 4.5f);
        // Out towards the target and back, wobbling down to the start.
        case Ease::Punch: return std::sin(t * kPi * 4) * std::pow(1 - t, 2.0f);
    }
    return t;
}

namespace {

// What a record reads at its start and writes at each step. A new kind needs a case in both
// readStart and apply. The one-axis kinds are separate from the whole-vector ones so that an x
// tween and a y tween can run on one object without overwriting each other.
enum class Kind : uint8_t {
    Move,
    MoveX,
    MoveY,
    LocalMove,
    LocalMoveX,
    LocalMoveY,
    LocalRotate,
    Scale,
    ScaleX,
    ScaleY,
    Jump,
    Fade,
    Fill,
    Float,
    Timer,
};

// The shortest turn from one angle to another, in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of the difference, so both sides need folding. From 350 to 10 the
    // difference is −340, which becomes a turn of +20; from 0 to 360 it is 0. An exact half turn
    // comes out as +180 whichever way it was asked.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

// Float sums of frame steps land a hair short of round durations (60 × 1/60 < 1).
constexpr float kTimeSlack = 1e-5f;

}  // namespace

struct TweenEngine::Impl {
    struct FloatAccess {
        // Called when the tween starts, to read the value it leaves from.
        std::function<float()> get;
        std::function<void(float)> set;
    };

    struct Record {
        uint64_t id = 0;
        // A handle, not a pointer, so the object may be destroyed while the tween waits or runs.
        Handle object;
        uint64_t component = 0;      // serial; 0 for transform tweens and timers
        uint32_t componentHint = 0;  // where the component last was in its object's list
        Kind kind = Kind::Timer;
        Ease ease = Ease::Default;
        Loop loop = Loop::None;
        // Flipped at each turn of a PingPong as well, but only ToAndFro reads it.
        bool returning = false;  // a ToAndFro on its way back
        // Cleared by end() alone. A dead record stays in its list until the end of the next step,
        // so whoever finds one must check this first.
        bool alive = true;
        bool started = false;
        float delay = 0;
        float duration = 0;
        // Counts the delay first; once the tween starts, the delay is taken off and it counts the
        // time within the current lap.
        float elapsed = 0;
        int jumps = 0;
        float power = 0;
        Vec3 from, to;  // single-axis and scalar tweens use x only
        std::unique_ptr<FloatAccess> access;
        std::function<void()> onComplete;
    };

    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    // Both sorted by id: new tweens are appended to `added` and join `tweens`
    // at the start of the next step, so a step never grows the vector it walks.
    std::vector<Record> tweens;
    std::vector<Record> added;
    // Ids start at 1, which leaves 0 for a default-made Tween.
    uint64_t nextId = 0;
    // The number of records with alive set, in both lists. It is kept by make() and end(), since
    // the list sizes also include dead records.
    size_t live = 0;
    bool stepping = false;

    Record* find(uint64_t id) {
        for (auto* list : {&tweens, &added}) {
            // A binary search works because ids only grow, new records go at the back, and both
            // the merge and the erase in step() keep the order. The result may be dead, and it
            // points into a vector, so use it before anything can add a tween.
            auto it =
                std::lower_bound(list->begin(), list->end(), id, [](const Record& r, uint64_t v) { return r.id < v; });
            if (it != list->end() && it->id == id) return &*it;
        }
        return nullptr;
    }

    // The reference is good only until the next call, which may move the vector's storage; callers
    // finish setting the record up, or copy its id, at once. A negative duration becomes 0, which
    // makes the tween finish on the step that starts it.
    Record& make(Handle object, uint64_t component, Kind kind, Vec3 to, float duration) {
        Record& r = added.emplace_back();
        r.id = ++nextId;
        r.object = object;
        r.component = component;
        r.kind = kind;
        r.to = to;
        r.duration = std::max(duration, 0.0f);
        ++live;
        return r;
    }

    void end(Record& r) {
        // Ending twice must not lower the count twice, as live is unsigned and would wrap round.
        if (!r.alive) return;
        r.alive = false;
        --live;
    }

    // The live target object, or nullptr when it is gone or going.
    SceneObject* resolveObject(const Record& r) const {
        SceneObject* o = engine.resolve(r.object);
        return o && !o->destroyed() ? o : nullptr;
    }

    static Component* resolveComponent(SceneObject& o, Record& r) {
        const auto& list = o.components();
        // Tries the remembered place first and falls back to a search by serial, since the place
        // changes when components before it come or go. A component marked as removed but still
        // listed counts as gone.
        if (r.componentHint < list.size() && list[r.componentHint]->serial() == r.component)
            return list[r.componentHint]->removed() ? nullptr : list[r.componentHint].get();
        for (uint32_t i = 0; i < list.size(); ++i) {
            if (list[i]->serial() != r.component) continue;
            r.componentHint = i;
            return list[i]->removed() ? nullptr : list[i].get();
        }
        return nullptr;
    }

    // Start values are read here, when the delay is over.
    static void readStart(Record& r, SceneObject& o, Component* c) {
        switch (r.kind) {
            case Kind::Move:
            case Kind::Jump: r.from = o.position(); break;
            case Kind::MoveX: r.from.x = o.position().x; break;
            // The y value goes into from.x, to match the factory calls, which put a single target
            // value in to.x whatever its axis.
            case Kind::MoveY: r.from.x = o.position().y; break;
            case Kind::LocalMove: r.from = o.localPosition(); break;
            case Kind::LocalMoveX: r.from.x = o.localPosition().x; break;
            case Kind::LocalMoveY: r.from.x = o.localPosition().y; break;
            case Kind::LocalRotate: r.from = o.localRotation(); break;
            case Kind::Scale: r.from = o.localScale(); break;
            case Kind::ScaleX: r.from.x = o.localScale().x; break;
            case Kind::ScaleY: r.from.x = o.localScale().y; break;
            case Kind::Fade: r.from.x = static_cast<Image*>(c)->color.a; break;
            case Kind::Fill: r.from.x = static_cast<Image*>(c)->fillAmount; break;
            case Kind::Float: r.from.x = r.access->get(); break;
            case Kind::Timer: break;
        }
    }

    // `v` with its x (axis 0) or y (axis 1) replaced: the one-coordinate tweens.
    static Vec3 withAxis(Vec3 v, int axis, float value) {
        (axis == 0 ? v.x : v.y) = value;
        return v;
    }

    // Writes the value at eased progress e; `last` writes the end value exactly.
    static void apply(Record& r, SceneObject& o, Component* c, float e, bool last) {
        // Using the target itself on the last write avoids the rounding of lerp. The vector kinds
        // do not use this value.
        const float x = last ? r.to.x : lerp(r.from.x, r.to.x, e);
        switch (r.kind) {
            case Kind::Move: o.setPosition(last ? r.to : lerp(r.from, r.to, e)); break;
            // The other coordinates are read again at each write, so changes made to them by
            // something else during the tween are kept.
            case Kind::MoveX: o.setPosition(withAxis(o.position(), 0, x)); break;
            case Kind::MoveY: o.setPosition(withAxis(o.position(), 1, x)); break;
            case Kind::LocalMove: o.setLocalPosition(last ? r.to : lerp(r.from, r.to, e)); break;
            case Kind::LocalMoveX: o.setLocalPosition(withAxis(o.localPosition(), 0, x)); break;
            case Kind::LocalMoveY: o.setLocalPosition(withAxis(o.localPosition(), 1, x)); break;
            case Kind::LocalRotate: {
                // Each axis turns the shortest way; the end is the angle as asked.
                if (last) {
                    o.setLocalRotation(r.to);
                    break;
                }
                const Vec3 turn{shortestTurn(r.from.x, r.to.x), shortestTurn(r.from.y, r.to.y),
                                shortestTurn(r.from.z, r.to.z)};
                // From 350 to 10 the turn is +20, so halfway the object stands at 360. The final
                // write above then sets 10, not 370.
                o.setLocalRotation(r.from + turn * e);
                break;
            }
            case Kind::Scale: o.setLocalScale(last ? r.to : lerp(r.from, r.to, e)); break;
            case Kind::ScaleX: o.setLocalScale(withAxis(o.localScale(), 0, x)); break;
            case Kind::ScaleY: o.setLocalScale(withAxis(o.localScale(), 1, x)); break;
            case Kind::Jump: {
                if (last) {
                    o.setPosition(r.to);
                    break;
                }
                // The hops follow the eased progress too, so each hop is a parabola
                // over the ground it covers: height 4·power·s·(1−s) within a hop.
                Vec3 p = lerp(r.from, r.to, e);
                // With 2 jumps of power 3, e = 0.25 gives hops = 0.5 and s = 0.5, the top of the
                // first hop: 4·3·0.5·0.5 = 3 above the path. At e = 0.5, s is 0 and the object is
                // on the path. The clamp stops a curve that overshoots from starting an extra hop.
                const float hops = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(r.jumps);
                const float s = hops - std::floor(hops);
                p.y += 4 * r.power * s * (1 - s);
                o.setPosition(p);
                break;
            }
            case Kind::Fade: static_cast<Image*>(c)->color.a = x; break;
            case Kind::Fill: static_cast<Image*>(c)->fillAmount = x; break;
            case Kind::Float: r.access->set(x); break;
            case Kind::Timer: break;
        }
    }

    // Whether reaching the end starts another lap.
    static bool loops(const Record& r) {
        // A zero-length lap would have no progress to compute, and the lap arithmetic in advance()
        // divides by the duration.
        if (r.duration <= 0) return false;
        if (r.loop == Loop::ToAndFro) return !r.returning;
        return r.loop == Loop::Restart || r.loop == Loop::PingPong;
    }

    // The value at the end of the curve, exactly: the target, or for a curve that
    // comes back (a punch) the start.
    static void writeEnd(Record& r, SceneObject& o, Component* c) {
        const float e = applyEase(r.ease, 1.0f);
        // A curve that ends on 1 gets the target as it was given. Punch ends on 0, so it goes
        // through the interpolation, which gives the start value back.
        if (e == 1.0f)
            apply(r, o, c, 1.0f, true);
        else
            apply(r, o, c, e, false);
    }

    // Resolves the target; a dead target ends the tween quietly.
    bool target(Record& r, SceneObject*& o, Component*& c) {
        o = resolveObject(r);
        c = nullptr;
        if (o && r.component) c = resolveComponent(*o, r);
        // A component tween needs both its object and its component; transform tweens and timers
        // need only the object.
        if (!o || (r.component && !c)) {
            end(r);
            return false;
        }
        return true;
    }

    // Advances one tween; runs its completion when it has just finished.
    void advance(Record& r, float dt) {
        SceneObject* o;
        Component* c;
        // Checked before the delay is counted, so a tween whose object dies while it waits is
        // ended too.
        if (!target(r, o, c)) return;
        r.elapsed += dt;
        if (!r.started) {
            if (r.elapsed + kTimeSlack < r.delay) return;
            r.started = true;
            // Time beyond the delay goes to the tween. With a delay of 0.3 and steps of 0.25, it
            // starts on the second step with 0.2 already run, so chained timings do not drift with
            // the frame rate.
            r.elapsed = std::max(r.elapsed - r.delay, 0.0f);
            readStart(r, *o, c);
        }
        // The slack grows with durations above one second, as rounding in the sum does: 10 seconds
        // allow 1e-4. A duration of 0 is last at once, so the division below is not reached with
        // it.
        bool last = r.elapsed + kTimeSlack * std::max(1.0f, r.duration) >= r.duration;
        if (last && loops(r)) {
            // The end of a lap: the value turns round (or starts over) and the
            // time left over runs on the next lap.
            const float over = std::fmod(std::max(r.elapsed - r.duration, 0.0f), r.duration);
            if (r.loop != Loop::Restart) {
                // Going back is an ordinary run with the ends exchanged, so the ease applies from
                // the start again on the way back. Restart leaves the ends alone and jumps.
                std::swap(r.from, r.to);
                r.returning = !r.returning;
            }
            r.elapsed = over;
            last = false;
        }
        if (last)
            writeEnd(r, *o, c);
        else
            apply(r, *o, c, applyEase(r.ease, r.elapsed / r.duration), false);
        if (!last) return;
        // Ended before the completion runs, so inside it active() is already false and the counts
        // leave this tween out.
        end(r);
        if (r.onComplete) {
            // Moved out first: the completion may kill or start tweens.
            std::function<void()> done = std::move(r.onComplete);
            r.onComplete = nullptr;
            done();
        }
    }

    // Ends a tween, optionally at its end value with its completion (returned, to run
    // once the caller has finished walking the lists).
    std::function<void()> kill(Record& r, bool complete) {
        if (!r.alive) return {};
        std::function<void()> done;
        if (complete) {
            SceneObject* o;
            Component* c;
            if (!target(r, o, c)) return {};
            writeEnd(r, *o, c);
            done = std::move(r.onComplete);
        }
        // Drops an unused completion now, with whatever it captured, instead of holding it until
        // the record is erased.
        r.onComplete = nullptr;
        end(r);
        return done;
    }

    template <class Match>
    int killWhere(Match match, bool complete) {
        int killed = 0;
        // Completions are collected and run after the walk, because one that starts a tween may
        // move the storage of `added` while it is being walked.
        std::vector<std::function<void()>> completions;
        for (auto* list : {&tweens, &added})
            for (Record& r : *list) {
                if (!r.alive || !match(r)) continue;
                // Counts each live match, including one whose target turns out to be gone.
                ++killed;
                if (auto done = kill(r, complete)) completions.push_back(std::move(done));
            }
        for (auto& done : completions) done();
        return killed;
    }

    void step(float dt) {
        // A nested step would merge and erase records while the outer one still holds a reference
        // into the list.
        if (stepping) {
            Log::error("TweenEngine::step called from inside a tween step; ignored");
            return;
        }
        stepping = true;
        // Time does not run backwards; a negative step counts as 0 but still merges new tweens and
        // starts those with no delay.
        dt = std::max(dt, 0.0f);
        if (!added.empty()) {
            // Every waiting id is higher than those already in the list, so appending keeps it
            // sorted for find().
            tweens.insert(tweens.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
            added.clear();
        }
        // Completions may kill tweens of this list (they are marked, not erased) or
        // start new ones (they go to `added`), so the list keeps its size until here.
        const size_t n = tweens.size();
        for (size_t i = 0; i < n; ++i)
            if (tweens[i].alive) advance(tweens[i], dt);
        std::erase_if(tweens, [](const Record& r) { return !r.alive; });
        stepping = false;
    }
};

// ------------------------------------------------------------------ Tween

Tween& Tween::delay(float seconds) {
    // Ignored once the tween has started, as its elapsed time no longer includes the delay. Like
    // the other settings, it does nothing on a default-made Tween or one whose record is gone, so
    // chains need no checks.
    if (auto* r = engine_ ? engine_->impl_->find(id_) : nullptr; r && r->alive && !r->started)
        r->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::ease(Ease e) {
    if (auto* r = engine_ ? engine_->impl_->find(id_) : nullptr; r && r->alive && !r->started) r->ease = e;
    return *this;
}

Tween& Tween::loop(Loop mode) {
    // Allowed while running, since the mode is read only when a lap ends. Setting None lets a
    // looping tween finish at the end of its current lap.
    if (auto* r = engine_ ? engine_->impl_->find(id_) : nullptr; r && r->alive) r->loop = mode;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> step) {
    // Replaces an earlier completion; it does not add to it.
    if (auto* r = engine_ ? engine_->impl_->find(id_) : nullptr; r && r->alive) r->onComplete = std::move(step);
    return *this;
}

bool Tween::active() const {
    const auto* r = engine_ ? engine_->impl_->find(id_) : nullptr;
    return r && r->alive;
}

void Tween::kill(bool complete) {
    auto* r = engine_ ? engine_->impl_->find(id_) : nullptr;
    if (!r) return;
    // Run last, with the record no longer in use, because the completion may start tweens and move
    // the storage.
    if (auto done = engine_->impl_->kill(*r, complete)) done();
}

// ------------------------------------------------------------------ TweenEngine

TweenEngine::TweenEngine(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here, where Impl is complete, because the unique_ptr has to be able to delete it.
TweenEngine::~TweenEngine() = default;

Tween TweenEngine::moveTo(SceneObject& o, Vec3 worldTarget, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::Move, worldTarget, duration).id);
}
Tween TweenEngine::moveX(SceneObject& o, float worldX, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::MoveX, Vec3(worldX, 0), duration).id);
}
Tween TweenEngine::moveY(SceneObject& o, float worldY, float duration) {
    // The y target travels in the vector's x, where apply() looks for the value of each one-axis
    // kind.
    return Tween(this, impl_->make(o.handle(), 0, Kind::MoveY, Vec3(worldY, 0), duration).id);
}
Tween TweenEngine::localMoveTo(SceneObject& o, Vec3 localTarget, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::LocalMove, localTarget, duration).id);
}
Tween TweenEngine::localMoveX(SceneObject& o, float x, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::LocalMoveX, Vec3(x, 0), duration).id);
}
Tween TweenEngine::localMoveY(SceneObject& o, float y, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::LocalMoveY, Vec3(y, 0), duration).id);
}
Tween TweenEngine::localRotateTo(SceneObject& o, Vec3 eulerDegrees, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::LocalRotate, eulerDegrees, duration).id);
}
Tween TweenEngine::scaleTo(SceneObject& o, Vec3 scale, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::Scale, scale, duration).id);
}
Tween TweenEngine::scaleX(SceneObject& o, float x, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::ScaleX, Vec3(x, 0), duration).id);
}
Tween TweenEngine::scaleY(SceneObject& o, float y, float duration) {
    return Tween(this, impl_->make(o.handle(), 0, Kind::ScaleY, Vec3(y, 0), duration).id);
}
Tween TweenEngine::timer(SceneObject& o, float duration) {
    // Made with component 0, so killing an object's transform tweens also kills its timers.
    return Tween(this, impl_->make(o.handle(), 0, Kind::Timer, Vec3(), duration).id);
}

Tween TweenEngine::jumpTo(SceneObject& o, Vec3 worldTarget, float power, int jumps, float duration) {
    Impl::Record& r = impl_->make(o.handle(), 0, Kind::Jump, worldTarget, duration);
    r.power = power;
    // At least one hop, so a count of 0 or less still gives an arc.
    r.jumps = std::max(jumps, 1);
    return Tween(this, r.id);
}

Tween TweenEngine::fade(Image& image, float alpha, float duration) {
    // Keyed by the image's serial as well as its object, so the tween ends if the image is removed
    // while the object lives on.
    Impl::Record& r = impl_->make(image.object().handle(), image.serial(), Kind::Fade, Vec3(alpha, 0), duration);
    return Tween(this, r.id);
}

Tween TweenEngine::fillTo(Image& image, float amount, float duration) {
    Impl::Record& r = impl_->make(image.object().handle(), image.serial(), Kind::Fill, Vec3(amount, 0), duration);
    return Tween(this, r.id);
}

Tween TweenEngine::floatTo(Component& target, std::function<float()> get, std::function<void(float)> set, float to,
                           float duration) {
    // Refused here because calling an empty function later, in the middle of a step, would throw.
    // The Tween returned is inactive, and settings chained on it do nothing.
    if (!get || !set) {
        Log::errorf("floatTo on {} (object '{}') needs both a getter and a setter; no tween made", target.typeName(),
                    target.object().name());
        return {};
    }
    Impl::Record& r = impl_->make(target.object().handle(), target.serial(), Kind::Float, Vec3(to, 0), duration);
    // The two functions are called only after the component has been found again, so they may
    // refer to it.
    r.access = std::make_unique<Impl::FloatAccess>(Impl::FloatAccess{std::move(get), std::move(set)});
    return Tween(this, r.id);
}

int TweenEngine::kill(SceneObject& o, bool complete, bool includeComponents) {
    const Handle h = o.handle();
    return impl_->killWhere(
        [h, includeComponents](const Impl::Record& r) {
            // Component 0 marks transform tweens and timers; other serials belong to fades, fills
            // and floats.
            return r.object == h && (includeComponents || r.component == 0);
        },
        complete);
}

int TweenEngine::kill(Component& target, bool complete) {
    const Handle h = target.object().handle();
    const uint64_t serial = target.serial();
    return impl_->killWhere([h, serial](const Impl::Record& r) { return r.object == h && r.component == serial; },
                            complete);
}

void TweenEngine::step(float dt) { impl_->step(dt); }

size_t TweenEngine::count() const { return impl_->live; }

int TweenEngine::countOf(const SceneObject& o) const {
    // Includes tweens still waiting to join and those of the object's components, and walks both
    // lists at each call, unlike count().
    int n = 0;
    for (const auto* list : {&impl_->tweens, &impl_->added})
        for (const auto& r : *list) n += r.alive && r.object == o.handle();
    return n;
}

}  // namespace engine
