// Steps an engine in fixed frames of 1/60 s, with a hook after each frame that
// may end the run: the loop of headless runs and play scripts, and of the
// tests' harness (testing/harness.h), which adds a player's gestures.
#pragma once

#include <functional>

namespace engine {

class Engine;

constexpr float kFrameStep = 1.0f / 60.0f;

class FrameLoop {
public:
    explicit FrameLoop(Engine& engine) : engine_(engine) {}

    /// Called after every frame; returning false stops the run: later steps do nothing.
    void setFrameHook(std::function<bool()> hook) { hook_ = std::move(hook); }
    bool stopped() const { return stopped_; }

    void step(int frames = 1);
    void stepSeconds(float seconds) { step(secondsToFrames(seconds)); }
    /// Steps until the condition holds or the time runs out; true when it held.
    template <class Pred>
    bool stepUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < secondsToFrames(maxSeconds); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    static int secondsToFrames(float seconds);

private:
    Engine& engine_;
    std::function<bool()> hook_;
    bool stopped_ = false;
};

}  // namespace engine
