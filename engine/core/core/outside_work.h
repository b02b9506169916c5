// Work that finishes outside the frame loop (a download on a worker thread, an
// ad network's callback) reaches the game only through this queue: any thread
// may post a completion, and the engine runs every posted completion on the
// main thread, in the frame's own "outside completions" step (see engine.h).
//
// A completion posted with an owner is held by a generation-checked reference:
// if the owner has died by the time the step runs, the completion is dropped
// quietly, like any other deferred work. Completions run in the order they were
// posted; one posted while the step runs waits for the next frame, so that a
// completion that posts again cannot keep the frame from ending.
//
// Workers keep the queue alive with `Engine::outsideWorkShared()`: once the
// engine has gone the queue is closed, and later posts are dropped unrun.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "core/scene_object.h"

namespace engine {

class OutsideWork {
public:
    /// Any thread. Runs `completion` on the main thread in the next outside
    /// completions step, only if `owner` is still alive then. Build the
    /// reference on the main thread (when the work starts) and pass it along.
    void post(ObjectRef owner, std::function<void()> completion);
    /// Any thread. Runs `completion` on the main thread in the next step,
    /// whatever has happened since; it must check what it relies on itself.
    void post(std::function<void()> completion);

    /// Main thread, once a frame (the engine calls it). Returns how many ran.
    size_t runPending();
    /// Any thread: completions waiting for the next step.
    size_t pendingCount() const;
    /// Drops every waiting completion unrun, and every later post (the engine
    /// going away).
    void close();

private:
    struct Entry {
        bool owned;
        ObjectRef owner;
        std::function<void()> completion;
    };
    mutable std::mutex mutex_;
    bool closed_ = false;
    std::vector<Entry> pending_;
    std::vector<Entry> running_;  // kept between frames so its storage is reused
};

}  // namespace engine
