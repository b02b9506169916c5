/*
 * Turns clip time into values on live objects. Starting a clip looks up a target for each curve
 * and tests whole-field keys on the real component; each step then samples the curves, writes
 * transforms, active flags or fields, and calls the operations of the events it reached. Field
 * values go straight in as floats where the field offers that, otherwise through its JSON loader.
 * The generation counter ties it together: starting or stopping raises it, and a step compares it
 * after calls that can run other code. A clip must be started before stepping has any effect.
 */
#include "runtime/anim/clip_playback.h"
#include "core/excerpt.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/field_codec.h"
#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

namespace {

// A looping clip stepped over more passes than this at once skips the events of
// the passes beyond it: only a stalled frame gets there.
constexpr int kMaxPassesPerStep = 64;

// Walks down one name at a time, and an empty path gives the root itself. Among children with
// equal names the first wins, with no second try if the rest of the path fails below it. Null
// means some name had no match.
SceneObject* findByPath(SceneObject& root, std::string_view path) {
    SceneObject* at = &root;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        SceneObject* next = nullptr;
        for (SceneObject* child : at->children())
            if (child->name() == name) {
                next = child;
                break;
            }
        at = next;
        // "Shell/Left" leaves "Left" after the first turn; a last name has no slash and leaves an
        // empty path, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// Matches the exact type by the address of its TypeInfo and passes over components already marked
// removed. With several of one type, the first is taken.
Component* findComponent(SceneObject& o, const TypeInfo& type) {
    for (const auto& c : o.components())
        if (!c->removed() && &c->type() == &type) return c.get();
    return nullptr;
}

// Whole numbers do not count as floats here, so an array such as [1, 2] gives false. The empty
// check is needed because all_of is true for an empty range.
bool allFloats(const nlohmann::json& v) {
    return v.is_array() && !v.empty() &&
           std::all_of(v.begin(), v.end(), [](const nlohmann::json& x) { return x.is_number_float(); });
}

}  // namespace

// ------------------------------------------------------------------ control

void ClipPlayback::start(std::shared_ptr<const AnimationClip> clip, SceneObject& root) {
    // Raised before anything else, so a step that is under way when one of its events starts a
    // clip sees the change, even if the new clip is null.
    ++generation_;
    if (!clip) {
        clear();
        return;
    }
    clip_ = std::move(clip);
    playing_ = true;
    time_ = 0;
    nextEvent_ = 0;
    passes_ = 0;
    bind(root);
}

void ClipPlayback::stop() {
    ++generation_;
    playing_ = false;
    time_ = 0;
    nextEvent_ = 0;
    passes_ = 0;
}

// The entries in bindings_ stay, and each shares ownership of its clip, so playing the same clip
// object later finds its checked bindings again.
void ClipPlayback::clear() {
    stop();
    clip_.reset();
}

// A loop of length 2 that is 0.5 s into its fourth pass gives 3 + 0.25 = 3.25. A clip without
// length would divide by zero, so it reads 0 while playing and 1 afterwards.
double ClipPlayback::normalizedTime() const {
    if (!clip_) return 0;
    if (clip_->length <= 0) return playing_ ? 0 : 1;
    return static_cast<double>(passes_) + time_ / clip_->length;
}

// ------------------------------------------------------------------ binding

void ClipPlayback::bind(SceneObject& root) {
    // Clips are matched by pointer, not by name or file: another AnimationClip object with the
    // same contents gets bindings of its own.
    auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.clip == clip_; });
    if (it == bindings_.end()) {
        Binding fresh{clip_, {}};
        fresh.bound.resize(clip_->curves.size());
        // These raw pointers lead into the clip's own curve vector, which stays alive because the
        // Binding holds the clip.
        for (size_t i = 0; i < clip_->curves.size(); ++i) fresh.bound[i].curve = &clip_->curves[i];
        bindings_.push_back(std::move(fresh));
        it = bindings_.end() - 1;
    }
    // Kept as an index because a later push_back may move the bindings.
    current_ = static_cast<size_t>(it - bindings_.begin());
    // Targets may have come or gone since the last play: look again for the lost ones.
    for (size_t i = 0; i < it->bound.size(); ++i) resolve(it->bound[i], i, root);
}

void ClipPlayback::resolve(Bound& b, size_t index, SceneObject& root) {
    if (b.dead) return;
    const ClipCurve& curve = *b.curve;
    // A target that is still held is kept even if it was renamed since; the path is walked only
    // when the reference is empty.
    if (!b.object) {
        b.object = findByPath(root, curve.path);
        // The old component belonged to the lost object, so it has to be looked up anew on the one
        // just found.
        b.component = {};
        if (!b.object) {
            if (!b.reported)
                Log::errorf("clip '{}' ({}): curve {} ({}): '{}' has no object at the path '{}'", clip_->name,
                            clip_->file, index, curve.property, root.name(), curve.path);
            b.reported = true;
            return;
        }
    }
    if (curve.channel != ClipChannel::Field || b.component) return;
    Component* c = findComponent(*b.object.get(), *curve.type);
    if (!c) {
        if (!b.reported)
            Log::errorf("clip '{}' ({}): curve {} ({}): object '{}' has no {} component", clip_->name, clip_->file,
                        index, curve.property, b.object->name(), curve.type->name);
        b.reported = true;
        return;
    }
    // The component is stored only once the keys have passed, so write() skips the field of a
    // curve whose check failed. A replacement component found later reuses the earlier check.
    if (!b.prepared && !prepare(b, index, *c)) return;
    b.component = c;
}

// Setting dead makes both resolve() and write() pass over the curve from now on, which keeps the
// log to one line per curve.
void ClipPlayback::refuse(Bound& b, size_t index, const std::string& why) {
    b.dead = true;
    Log::errorf("clip '{}' ({}): curve {} ({}): {}", clip_->name, clip_->file, index, b.curve->property, why);
}

// Checks the keys against a live component of the curve's type: each key is
// written once and read back, which both validates it and gives its canonical
// form (a colour written "#ff8800" reads back as four numbers), and the field's
// own value is put back afterwards.
bool ClipPlayback::prepare(Bound& b, size_t index, Component& target) {
    const ClipCurve& curve = *b.curve;
    void* self = curve.type->self(&target);
    SaveContext save;
    const nlohmann::json original = curve.field->save(self, save);
    b.prepared = true;
    // For a part, only the field's shape needs checking: a field that saves as three floats takes
    // parts 0 to 2 and refuses part 3. No key is written in this case.
    if (curve.part >= 0) {
        if (!allFloats(original) || static_cast<size_t>(curve.part) >= original.size()) {
            refuse(b, index,
                   fmt::format("{}.{} has no numeric part {} (its value is {})", curve.type->name, curve.field->name,
                               curve.property.substr(curve.property.rfind('.') + 1), excerpt(original)));
            return false;
        }
        b.mode = Bound::Mode::Scalar;
        return true;
    }
    LoadContext load(clip_->file);
    b.canonical.clear();
    for (size_t k = 0; k < curve.values.size(); ++k) {
        load.setObject(fmt::format("curve {} ({}) key {}", index, curve.property, k));
        try {
            curve.field->load(self, curve.values[k], load);
            b.canonical.push_back(curve.field->save(self, save));
        } catch (const SceneError& e) {
            // The component gets its own value back before the curve is given up. A failure here
            // is swallowed so that the message logged is the one about the bad key.
            try {
                curve.field->load(self, original, load);
            } catch (const SceneError&) {
            }
            b.dead = true;
            Log::errorf("clip '{}': {}", clip_->name, e.what());
            return false;
        }
    }
    try {
        curve.field->load(self, original, load);
    } catch (const SceneError&) {
    }
    const auto& first = b.canonical.front();
    // The saved form decides how keys blend: 0.5 and 1.0 give Scalar, float arrays of one size
    // give Vector. Whole numbers, strings, bools and arrays of differing sizes give Step, because
    // no value between two keys would suit them.
    if (std::all_of(b.canonical.begin(), b.canonical.end(), [](const auto& v) { return v.is_number_float(); }))
        b.mode = Bound::Mode::Scalar;
    else if (std::all_of(b.canonical.begin(), b.canonical.end(),
                         [&](const auto& v) { return allFloats(v) && v.size() == first.size(); }))
        b.mode = Bound::Mode::Vector;
    else
        b.mode = Bound::Mode::Step;
    return true;
}

// ------------------------------------------------------------------ writing

void ClipPlayback::write(Bound& b, size_t index, float t) {
    if (b.dead) return;
    SceneObject* o = b.object.get();
    if (!o) return;
    const ClipCurve& c = *b.curve;
    // Starts from the current vector and replaces a single axis, so curves for x and y of the same
    // object add up instead of undoing each other.
    auto setPart = [&](Vec3 v, int i) {
        const float x = c.sampleNumber(t);
        (i == 0 ? v.x : i == 1 ? v.y : v.z) = x;
        return v;
    };
    switch (c.channel) {
        case ClipChannel::PositionX: o->setLocalPosition(setPart(o->localPosition(), 0)); break;
        case ClipChannel::PositionY: o->setLocalPosition(setPart(o->localPosition(), 1)); break;
        case ClipChannel::PositionZ: o->setLocalPosition(setPart(o->localPosition(), 2)); break;
        case ClipChannel::RotationX: o->setLocalRotation(setPart(o->localRotation(), 0)); break;
        case ClipChannel::RotationY: o->setLocalRotation(setPart(o->localRotation(), 1)); break;
        case ClipChannel::RotationZ: o->setLocalRotation(setPart(o->localRotation(), 2)); break;
        case ClipChannel::ScaleX: o->setLocalScale(setPart(o->localScale(), 0)); break;
        case ClipChannel::ScaleY: o->setLocalScale(setPart(o->localScale(), 1)); break;
        case ClipChannel::ScaleZ: o->setLocalScale(setPart(o->localScale(), 2)); break;
        case ClipChannel::Active: o->setActive(c.values[c.stepIndex(t)].get<bool>()); break;
        case ClipChannel::Field:
            if (Component* target = b.component.get()) writeField(b, index, *target, t);
            break;
    }
}

// Tries the direct float route first; when the field lacks it or setFloats returns false, control
// falls through to building a JSON value and loading that.
void ClipPlayback::writeField(Bound& b, size_t index, Component& target, float t) {
    const ClipCurve& c = *b.curve;
    void* self = c.type->self(&target);
    nlohmann::json value;
    if (c.part >= 0 && c.field->getFloats && c.field->setFloats) {
        // One part of a field of floats, written straight.
        float v[4];
        const size_t n = c.field->getFloats(self, v);
        if (static_cast<size_t>(c.part) >= n) return;
        v[c.part] = c.sampleNumber(t);
        if (c.field->setFloats(self, v, n)) return;
    }
    if (c.part >= 0) {
        SaveContext save;
        // The whole field is read back first so that its other parts keep their present values.
        value = c.field->save(self, save);
        if (!value.is_array() || static_cast<size_t>(c.part) >= value.size()) return;
        value[static_cast<size_t>(c.part)] = c.sampleNumber(t);
    } else if (b.mode == Bound::Mode::Step) {
        // Uses the form the field itself saved in prepare(), not the key as written in the clip.
        value = b.canonical[c.stepIndex(t)];
    } else {
        const auto [i, f] = c.segment(t);
        const nlohmann::json& from = b.canonical[i];
        // With keys 1 and 0 at 0 s and 2 s, time 0.5 gives i = 0 and f = 0.25, so the result is
        // 0.75. At the last key i + 1 would run past the end; the cap makes both ends the same
        // key.
        const nlohmann::json& to = b.canonical[std::min(i + 1, b.canonical.size() - 1)];
        // Fields of floats are written straight, as their JSON would have written them.
        if (c.field->setFloats && (b.mode == Bound::Mode::Scalar || from.size() <= 4)) {
            float v[4];
            size_t n = 1;
            if (b.mode == Bound::Mode::Scalar) {
                v[0] = lerp(from.get<float>(), to.get<float>(), f);
            } else {
                n = from.size();
                for (size_t k = 0; k < n; ++k) v[k] = lerp(from[k].get<float>(), to[k].get<float>(), f);
            }
            if (c.field->setFloats(self, v, n)) return;
        }
        if (b.mode == Bound::Mode::Scalar) {
            value = lerp(from.get<float>(), to.get<float>(), f);
        } else {
            value = nlohmann::json::array();
            for (size_t k = 0; k < from.size(); ++k) value.push_back(lerp(from[k].get<float>(), to[k].get<float>(), f));
        }
    }
    LoadContext load(clip_->file);
    try {
        c.field->load(self, value, load);
    } catch (const SceneError& e) {
        // A value the field rejects while playing kills the curve, otherwise the same error would
        // be logged on every step.
        refuse(b, index, e.what());
    }
}

// ------------------------------------------------------------------ events

bool ClipPlayback::fire(const ClipEvent& e, SceneObject& o) {
    // Like a message: every component that has the operation gets it.
    std::vector<ComponentRef<Component>> receivers;
    // Receivers are gathered before any call because an operation may add or remove components,
    // which would upset a loop over the live list. The references read null for receivers that
    // have gone by their turn.
    for (const auto& c : o.components())
        if (!c->removed() && c->hasOperation(e.operation)) receivers.emplace_back(c.get());
    if (receivers.empty()) {
        Log::errorf("clip '{}' ({}): the event at {:g} s calls '{}', which no component of '{}' has", clip_->name,
                    clip_->file, e.time, e.operation, o.name());
        return false;
    }
    for (const auto& r : receivers)
        if (Component* c = r.get()) c->call(e.operation, e.arg);
    return true;
}

// ------------------------------------------------------------------ stepping

void ClipPlayback::advance(Component& host, float dt) {
    if (!playing_ || !clip_) return;
    const std::shared_ptr<const AnimationClip> hold = clip_;  // an event may start another clip
    const AnimationClip& clip = *hold;
    // A negative step counts as zero, so time never runs backwards.
    dt = std::max(dt, 0.0f);
    float target = time_ + dt;

    // Where this step ends, for the curves.
    float end = target;
    // With length 2 and target 4.5, a loop shows time 0.5 while a "once" clip shows its end at 2.
    // A target of exactly 4 wraps to 0, the loop's first frame.
    if (target >= clip.length) end = clip.wrap == WrapMode::Once ? clip.length : std::fmod(target, clip.length);

    const uint64_t generation = generation_;
    const ComponentRef<Component> self(&host);
    // The order of the tests matters: the reference is compared first, so a destroyed host is not
    // asked whether it is active.
    auto stillOurs = [&] { return self.get() == &host && host.isActiveAndEnabled() && generation_ == generation; };

    SceneObject& root = host.object();
    auto& bound = bindings_[current_].bound;
    for (size_t i = 0; i < bound.size(); ++i) {
        write(bound[i], i, end);
        // Showing or hiding an object runs its moments, which may touch us.
        if (bound[i].curve->channel == ClipChannel::Active && !stillOurs()) return;
    }

    int passes = 0;
    for (;;) {
        const float limit = std::min(target, clip.length);
        while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time <= limit) {
            // The index moves on before the call, so if the event disables the host and cuts the
            // step short, the next step continues with the following event.
            const ClipEvent& e = clip.events[nextEvent_++];
            // Lets an operation that asks for time() see the event's moment rather than the start
            // of the step.
            time_ = std::max(time_, e.time);
            fire(e, root);
            if (!stillOurs()) return;
        }
        // Strictly less, so landing exactly on the length completes the pass.
        if (target < clip.length) {
            time_ = target;
            return;
        }
        if (clip.wrap == WrapMode::Once) {
            // Hold the last frame.
            time_ = clip.length;
            playing_ = false;
            return;
        }
        // With length 2, time 1.5 and a step of 3, target is 4.5: the rest of this pass fires,
        // then a full pass with target 2.5, then events up to 0.5, where time_ ends.
        ++passes_;
        target -= clip.length;
        // Past the limit the remainder drops below one length, so the next turn of the loop is the
        // last.
        if (++passes >= kMaxPassesPerStep) target = std::fmod(target, clip.length);
        time_ = 0;
        nextEvent_ = 0;
    }
}

}  // namespace engine
