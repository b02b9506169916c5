// The animator: runs an animator controller (animator_controller.h) on its
// object: one state at a time, each playing its clip with the same curves and
// events as the clip player, moving between states on bool parameters.
//
//   { "type": "Animator", "controller": "clips/dough.controller.json" }
//
// It enters the default state when it first becomes active and enabled.
// Entering a state plays its clip from the start. Disabling the animator (or
// hiding its object) freezes it where it is; enabling it again resumes there.
// Parameters set while it is frozen take effect when it resumes. Transitions are
// checked at the start of each animation step, before the clip advances.
//
// Operations by name: Play(string state name).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/animation_system.h"
#include "runtime/anim/clip_playback.h"
#include "core/field_codec.h"

namespace engine {

template <class T>
class Binder;
struct AnimatorController;
struct AnimatorTransition;

class Animator : public AnimatedComponent {
public:
    AssetRef controller;

    /// Sets a bool parameter. Logs when the controller has no such parameter.
    void setBool(std::string_view name, bool value);
    /// A bool parameter's value; logs and reads false when there is none.
    bool getBool(std::string_view name);
    /// Enters the named state at once, from the start of its clip.
    bool play(std::string_view state);

    /// The current state's name (empty before the first state or without a controller).
    std::string currentState() const;
    bool isInState(std::string_view state) const { return currentState() == state; }
    /// True while the current state's clip runs (a finished "once" clip is not running).
    bool isPlaying() const { return playback_.playing(); }
    /// Passes of the current state's clip played so far (see ClipPlayback::normalizedTime).
    double normalizedTime() const { return playback_.normalizedTime(); }

    void onEnable() override;
    void advance(float dt) override;
    static void bind(Binder<Animator>& b);

private:
    void Play(const std::string& state) { play(state); }
    bool ready(bool quiet = false);
    void enter(size_t state);
    bool holds(const AnimatorTransition& t) const;

    ClipPlayback playback_;
    std::shared_ptr<const AnimatorController> controller_;
    AssetRef loadedFrom_;
    std::vector<bool> values_;
    int state_ = -1;
};

}  // namespace engine
