// The machinery shared by the clip player (Animation) and the Animator: one clip
// running on one object. It binds the clip's curves to the object's descendants
// and components, writes their values as time passes, and fires the clip's events
// exactly once per pass.
//
// A step first writes every curve at the step's end time, then fires the events
// that the step passed over, in order: an event's changes have the last word in
// that frame. An event may stop or restart the clip, disable or remove its player,
// or destroy the object: the step then ends at once and touches nothing more.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/anim/clip.h"
#include "core/component.h"

namespace engine {

class ClipPlayback {
public:
    /// Starts `clip` from time 0 (its events at 0 fire on the next step).
    void start(std::shared_ptr<const AnimationClip> clip, SceneObject& root);
    /// Stops and rewinds; the object keeps the values last written.
    void stop();
    /// Forgets the clip altogether.
    void clear();

    bool playing() const { return playing_; }
    /// The clip running, or the one that ran last (a finished "once" clip stays here).
    const AnimationClip* clip() const { return clip_.get(); }
    /// Seconds into the current pass.
    float time() const { return time_; }
    /// Passes played so far, the current one's fraction included (a finished
    /// "once" clip reads 1).
    double normalizedTime() const;

    /// Advances by dt seconds of clip time on behalf of `host` (whose object is
    /// the animated object and receives the events).
    void advance(Component& host, float dt);

private:
    // One curve of the current clip bound to a live target.
    struct Bound {
        const ClipCurve* curve = nullptr;
        ObjectRef object;
        ComponentRef<Component> component;
        enum class Mode { Scalar, Vector, Step } mode = Mode::Step;
        std::vector<nlohmann::json> canonical;  // whole-field keys as the field writes them back
        bool prepared = false;
        bool dead = false;      // refused once, with a log line; never written again
        bool reported = false;  // a missing target was logged
    };

    // The bindings of each clip this playback has run, kept so that a clip that
    // plays again reuses its checked bindings (and logs its problems once).
    struct Binding {
        std::shared_ptr<const AnimationClip> clip;
        std::vector<Bound> bound;
    };

    void bind(SceneObject& root);
    void resolve(Bound& b, size_t index, SceneObject& root);
    bool prepare(Bound& b, size_t index, Component& target);
    void write(Bound& b, size_t index, float t);
    void writeField(Bound& b, size_t index, Component& target, float t);
    void refuse(Bound& b, size_t index, const std::string& why);
    bool fire(const ClipEvent& e, SceneObject& o);

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Binding> bindings_;
    size_t current_ = 0;  // index into bindings_ of clip_
    bool playing_ = false;
    float time_ = 0;
    size_t nextEvent_ = 0;
    int64_t passes_ = 0;
    uint64_t generation_ = 0;  // moves on with every start and stop, so a step can tell it was cut short
};

}  // namespace engine
