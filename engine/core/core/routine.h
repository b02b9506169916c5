// Timed routines as C++20 coroutines. A component member function that returns
// Routine may `co_await WaitSeconds{0.2f}`, `co_await WaitUntil{[&]{ return done; }}`
// or `co_await NextFrame{}`. Start it with Component::startRoutine: it runs at
// once up to its first wait, then resumes on the main thread in the frame's
// routine step. It ends quietly when its component or object goes away, or when
// the object is hidden.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        float waitSeconds = 0;
        std::function<bool()> waitCondition;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    promise_type& promise() { return handle_.promise(); }
    /// Runs the routine up to its next wait.
    void resume() {
        if (!done()) handle_.resume();
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Waits this many seconds of game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().waitCondition = nullptr;
    }
    void await_resume() const noexcept {}
};

/// Waits until the condition holds (tested once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().waitSeconds = 0;
        h.promise().waitCondition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

/// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitSeconds = 1e-4f;  // any time step at all
        h.promise().waitCondition = nullptr;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
