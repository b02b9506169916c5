/*
 * Runs a controller's state machine on one object. setBool(), getBool(), play() and the step go
 * through ready(), which loads the controller on demand and resets values_, state_ and playback_
 * when the controller field changes. advance() then takes at most one transition, enters its
 * target and moves the clip on. state_ is an index into the controller's states, -1 before a state
 * is entered, or -2 when the controller was refused.
 */
#include "runtime/anim/animator.h"

#include "runtime/anim/animator_controller.h"
#include "runtime/anim/clip.h"
#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

void Animator::bind(Binder<Animator>& b) {
    b.name("Animator");
    b.field("controller", &Animator::controller);
    b.op("Play", &Animator::Play);
}

// Loads the controller named by the field (again, if the field changed) and
// resets the parameters to its defaults. `quiet`: an animator made in code gets
// its controller after it is added, so an empty one is no error yet.
bool Animator::ready(bool quiet) {
    if (controller_ && loadedFrom_ == controller) return true;
    if (!controller_ && loadedFrom_ == controller && state_ == -2) return false;  // refused before: logged once
    loadedFrom_ = controller;
    controller_ = animationSystem().library().controller(controller);
    values_.clear();
    state_ = -1;
    playback_.clear();
    if (!controller_) {
        if (controller.empty()) {
            if (!quiet) logError("no controller");
            return false;  // asked again once a controller is set
        }
        state_ = -2;
        return false;
    }
    // values_ runs parallel to the controller's parameters, so an index from findParameter() or
    // from a condition fits both.
    for (const auto& p : controller_->parameters) values_.push_back(p.defaultValue);
    return true;
}

void Animator::onEnable() {
    AnimatedComponent::onEnable();
    // Enters the default state only when there is none yet, so enabling again resumes the old
    // state at its clip position.
    if (ready(true) && state_ < 0) enter(controller_->defaultState);
}

void Animator::enter(size_t state) {
    state_ = static_cast<int>(state);
    const AnimatorState& s = controller_->states[state];
    if (s.clip)
        playback_.start(s.clip, object());
    else
        playback_.clear();
}

std::string Animator::currentState() const {
    if (!controller_ || state_ < 0) return {};
    return controller_->states[static_cast<size_t>(state_)].name;
}

void Animator::setBool(std::string_view name, bool value) {
    if (!ready()) return;
    const int p = controller_->findParameter(name);
    if (p < 0) {
        logErrorf("{} has no parameter '{}'", controller_->file, name);
        return;
    }
    values_[static_cast<size_t>(p)] = value;
}

bool Animator::getBool(std::string_view name) {
    if (!ready()) return false;
    const int p = controller_->findParameter(name);
    if (p < 0) {
        logErrorf("{} has no parameter '{}'", controller_->file, name);
        return false;
    }
    return values_[static_cast<size_t>(p)];
}

bool Animator::play(std::string_view state) {
    if (!ready()) return false;
    const int s = controller_->findState(state);
    if (s < 0) {
        logErrorf("{} has no state '{}'", controller_->file, state);
        return false;
    }
    enter(static_cast<size_t>(s));
    return true;
}

// Every condition must match; an empty list passes and leaves the exit time to decide. With
// exitTime 0.5 the state may be left once half a pass of its clip has played.
bool Animator::holds(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions)
        if (values_[c.parameter] != c.value) return false;
    return !t.hasExitTime || playback_.normalizedTime() >= t.exitTime;
}

void Animator::advance(float dt) {
    if (!ready(true)) return;
    // Reached when the controller was set or changed after onEnable(), as ready() then leaves
    // state_ at -1.
    if (state_ < 0) enter(controller_->defaultState);
    // Any-state transitions first, then the current state's; one per step.
    const AnimatorTransition* taken = nullptr;
    // The check on the target keeps a lasting condition from restarting the same state on each
    // step.
    for (const auto& t : controller_->transitions)
        if (t.from < 0 && static_cast<int>(t.to) != state_ && holds(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const auto& t : controller_->transitions)
            if (t.from == state_ && holds(t)) {
                taken = &t;
                break;
            }
    if (taken) enter(taken->to);
    // Reads state_ after any transition, so a newly entered clip already advances in this step, at
    // the new state's speed: dt 0.02 at speed 0.5 moves it 0.01 seconds.
    playback_.advance(*this, dt * controller_->states[static_cast<size_t>(state_)].speed);
}

}  // namespace engine
