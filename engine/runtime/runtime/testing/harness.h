// Drives an engine the way a player would, for tests and headless play
// scripts: steps frames of 1/60 s, presses, drags and releases by object name
// or world point, and describes the object tree.
//
// A name may be a world object (the press lands on its collider's centre) or an
// interface element under a canvas, an Image or a Text (the press lands on the
// centre of its box). Either way the press fails when something else would take
// it there: another collider, or an interface element, which takes presses
// before the world. A name may also be a part of the input overlay over the
// game (input/input.h), such as a full-screen ad's close button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace engine {

class Engine;
class SceneObject;

constexpr float kFrameStep = 1.0f / 60.0f;

class Harness {
public:
    explicit Harness(Engine& engine) : engine_(engine) {}

    /// Called after every frame; returning false stops the run: later steps do nothing.
    void setFrameHook(std::function<bool()> hook) { hook_ = std::move(hook); }
    bool stopped() const { return stopped_; }

    void step(int frames = 1);
    void stepSeconds(float seconds);
    /// Steps until the condition holds or the time runs out; true when it held.
    template <class Pred>
    bool stepUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < secondsToFrames(maxSeconds); ++i) {
            if (done()) return true;
            step();
        }
        return done();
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

    static int secondsToFrames(float seconds);

private:
    bool pressOn(std::string_view name);
    Engine& engine_;
    std::string lastError_;
    std::function<bool()> hook_;
    bool stopped_ = false;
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
/// Where a press on the object lands: its collider's centre, else its position.
Vec2 pressPointOf(const SceneObject& object);
/// The screen point at the centre of an interface element's box, when the
/// object is an Image or Text under an active canvas.
std::optional<Vec2> uiCentreOf(Engine& engine, const SceneObject& object);

/// A rectangle of screen pixels, y down.
struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
/// Where the object lies on the screen: its box collider's rectangle; else, for
/// an interface element under an active canvas, its box's. None for others.
std::optional<ScreenRect> screenRectOf(Engine& engine, const SceneObject& object);

/// The object tree: names, active flags (own / in scene), world positions and
/// the screen rectangles of colliders and interface elements, one line per object.
std::string dumpTree(Engine& engine);

}  // namespace engine
