// Drives an engine the way a player would, for tests and headless play
// scripts: steps frames of 1/60 s (through a FrameLoop, play/frame_loop.h),
// presses, drags and releases by object name or world point. Where objects
// lie and the tree's description are play/object_places.h.
//
// A name may be a world object (the press lands on its collider's centre) or an
// interface element under a canvas, an Image or a Text (the press lands on the
// centre of its box). Either way the press fails when something else would take
// it there: another collider, or an interface element, which takes presses
// before the world. A name may also be a part of the input overlay over the
// game (runtime/input.h), such as a full-screen ad's close button.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "runtime/play/frame_loop.h"
#include "runtime/play/object_places.h"

namespace engine {

class Engine;
class SceneObject;

class Harness {
public:
    /// Drives `engine` with a frame loop of its own.
    explicit Harness(Engine& engine)
        : engine_(engine), ownLoop_(std::make_unique<FrameLoop>(engine)), loop_(*ownLoop_) {}
    /// Drives `engine` through `loop` (the app's, with its hook).
    Harness(Engine& engine, FrameLoop& loop) : engine_(engine), loop_(loop) {}

    /// Called after every frame; returning false stops the run: later steps do nothing.
    void setFrameHook(std::function<bool()> hook) { loop_.setFrameHook(std::move(hook)); }
    bool stopped() const { return loop_.stopped(); }

    void step(int frames = 1) { loop_.step(frames); }
    void stepSeconds(float seconds) { loop_.stepSeconds(seconds); }
    /// Steps until the condition holds or the time runs out; true when it held.
    template <class Pred>
    bool stepUntil(Pred done, float maxSeconds) {
        return loop_.stepUntil(std::move(done), maxSeconds);
    }

    // --- the pointer, in world units. Each call queues input for the next frame.
    void press(Vec2 world);
    void moveTo(Vec2 world);
    void release();

    // --- gestures by object name; false (with a log line) when the object is not
    // there or another collider lies over it.
    bool tap(std::string_view name);
    bool tap(Vec2 world);
    /// Presses on `name`, moves through `path` over `seconds`, releases.
    bool drag(std::string_view name, const std::vector<Vec2>& path, float seconds);
    bool drag(std::string_view name, Vec2 to, float seconds = 0.5f) {
        return drag(name, std::vector<Vec2>{to}, seconds);
    }
    bool hold(std::string_view name, float seconds);
    /// Moves the pointer (pressed or not) from the first point through the rest
    /// over `seconds`, a frame at a time.
    void moveAlong(std::vector<Vec2> points, float seconds);
    void backKey();

    /// Where a press on the object lands, as a world point: its collider's centre;
    /// for an interface element, the world point under the centre of its box;
    /// else its position.
    std::optional<Vec2> pointOf(std::string_view name) const;
    /// Why the last gesture failed.
    const std::string& lastError() const { return lastError_; }

    static int secondsToFrames(float seconds) { return FrameLoop::secondsToFrames(seconds); }

private:
    bool pressOn(std::string_view name);
    Engine& engine_;
    std::unique_ptr<FrameLoop> ownLoop_;
    FrameLoop& loop_;
    std::string lastError_;
};

/// A walk along a polyline in `frames` even steps (at least one), worked out a
/// step at a time: a gesture of any length holds no more than its corners.
class PathWalk {
public:
    PathWalk(std::vector<Vec2> points, int frames);
    int frames() const { return frames_; }
    /// Where the walk is after `frame` steps (1..frames(); the last is the end).
    /// Cheapest when asked in order.
    Vec2 at(int frame);

private:
    std::vector<Vec2> points_;
    int frames_;
    float total_ = 0;
    size_t segment_ = 1;      // the segment of the last point asked for
    float segmentStart_ = 0;  // the length of the path before it
    int lastFrame_ = 0;
};
}  // namespace engine
