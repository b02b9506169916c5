/*
 * Plays the game as a finger would: it finds a named object's place on screen, checks that a press
 * there would reach it, and feeds pointer events to the engine's input. Events and frames are
 * separate, so the gestures put a step after each event to let the game react before the next one.
 * Drags follow a PathWalk, which spreads a line of points evenly over a number of frames.
 */
#include "runtime/testing/harness.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics.h"
#include "runtime/render/camera.h"
#include "runtime/render/ui.h"

namespace engine {

// Sends the event only; the caller must step for a frame to run with it.
void Harness::press(Vec2 world) { engine_.input().pointerDown(worldToScreen(engine_, {world, 0})); }
void Harness::moveTo(Vec2 world) { engine_.input().pointerMove(worldToScreen(engine_, {world, 0})); }
// Lifts at the pointer's last position, so a drag ends where its last move left it.
void Harness::release() { engine_.input().pointerUp(engine_.input().pointerPosition()); }
void Harness::backKey() {
    engine_.input().backKey();
    step();
}

namespace {
bool hasEnabledCollider(const SceneObject& o) {
    const Collider* c = o.getComponent<Collider>();
    return c && c->isActiveAndEnabled();
}
}  // namespace

// Looks in the same order as pressOn, so the point given is the one a press on that name would
// use. Overlay and interface points are found on screen and turned back into world positions.
std::optional<Vec2> Harness::pointOf(std::string_view name) const {
    const SceneObject* o = engine_.find(name);
    if (!o) {
        if (auto overlay = engine_.input().overlay())
            if (const std::optional<Vec2> s = overlay->pointOf(name)) return screenToWorld(engine_, *s).xy();
        return std::nullopt;
    }
    // An enabled collider takes precedence: such an object is treated as part of the world even if
    // it also has a place in the interface.
    if (!hasEnabledCollider(*o))
        if (const std::optional<Vec2> s = uiCentreOf(engine_, *o)) return screenToWorld(engine_, *s).xy();
    return pressPointOf(*o);
}

// Nothing is pressed unless the target would receive it; otherwise `lastError_` says what was in
// the way. On success the pointer is left down, and the caller has to step and release.
bool Harness::pressOn(std::string_view name) {
    SceneObject* o = engine_.find(name);
    if (!o) {
        // A part of an overlay over the game (a full-screen ad's close button).
        if (auto overlay = engine_.input().overlay())
            if (const std::optional<Vec2> s = overlay->pointOf(name)) {
                engine_.input().pointerDown(*s);
                return true;
            }
        lastError_ = fmt::format("no active object named '{}'", excerpt(name));
        return false;
    }
    // An interface element: whatever the interface picks there must be it (or
    // lie inside it), or hand the press to the same button.
    if (!hasEnabledCollider(*o)) {
        if (const std::optional<Vec2> s = uiCentreOf(engine_, *o)) {
            SceneObject* picked = pickUi(engine_, *s);
            if (!picked) {
                lastError_ = fmt::format("nothing to press at '{}' (screen {:.0f}, {:.0f}): it takes no presses",
                                         excerpt(name), s->x, s->y);
                return false;
            }
            const bool same = picked == o || picked->isDescendantOf(o) || uiPressReceiver(picked) == uiPressReceiver(o);
            if (!same) {
                lastError_ = fmt::format("'{}' lies over '{}' at screen ({:.0f}, {:.0f})", excerpt(picked->name()),
                                         excerpt(name), s->x, s->y);
                return false;
            }
            press(screenToWorld(engine_, *s).xy());
            return true;
        }
    }
    const Vec2 p = pressPointOf(*o);
    // The interface takes a press before any collider.
    if (SceneObject* over = pickUi(engine_, worldToScreen(engine_, {p, 0}))) {
        lastError_ =
            fmt::format("'{}' lies over '{}' at ({:.2f}, {:.2f})", excerpt(over->name()), excerpt(name), p.x, p.y);
        return false;
    }
    // The collider found may belong to a child of the named object, which counts as hitting it; a
    // parent's or a stranger's does not.
    Collider* hit = engine_.physics().pick(p);
    if (!hit) {
        lastError_ = fmt::format("nothing to press at '{}' ({:.2f}, {:.2f}): it has no enabled collider", excerpt(name),
                                 p.x, p.y);
        return false;
    }
    SceneObject& target = hit->object();
    if (&target != o && !target.isDescendantOf(o)) {
        lastError_ =
            fmt::format("'{}' lies over '{}' at ({:.2f}, {:.2f})", excerpt(target.name()), excerpt(name), p.x, p.y);
        return false;
    }
    press(p);
    return true;
}

// The step between press and release keeps them in different frames, and the last one lets the
// game handle the release.
bool Harness::tap(std::string_view name) {
    if (!pressOn(name)) return false;
    step();
    release();
    step();
    return true;
}

// Presses whatever is at the point, with no check of what lies there, so it cannot fail.
bool Harness::tap(Vec2 world) {
    press(world);
    step();
    release();
    step();
    return true;
}

// At least one frame, since `at` divides by the count.
PathWalk::PathWalk(std::vector<Vec2> points, int frames) : points_(std::move(points)), frames_(std::max(1, frames)) {
    for (size_t i = 1; i < points_.size(); ++i) total_ += (points_[i] - points_[i - 1]).length();
}

// Positions go by distance, not by point, so the speed is even. With points (0,0), (3,0), (3,4)
// and 7 frames, the total is 7; frame 5 gives d = 5, which passes the first segment (3 long) and
// lies 2 of 4 along the second: (3,2).
Vec2 PathWalk::at(int frame) {
    if (points_.empty()) return {};
    // The last frame returns the end point itself, free of rounding, and a path without length has
    // no segment to divide along.
    if (points_.size() == 1 || total_ <= 0 || frame >= frames_) return points_.back();
    const float d = total_ * static_cast<float>(std::max(frame, 0)) / static_cast<float>(frames_);
    // The walk only goes forward, so the segment under `d` is found from the last one.
    if (frame < lastFrame_) {
        segment_ = 1;
        segmentStart_ = 0;
    }
    lastFrame_ = frame;
    // Stops at the last segment even if rounding puts `d` beyond it; the clamp below then holds
    // the result at its end.
    while (segment_ + 1 < points_.size()) {
        const float len = (points_[segment_] - points_[segment_ - 1]).length();
        if (segmentStart_ + len >= d) break;
        segmentStart_ += len;
        ++segment_;
    }
    const Vec2 a = points_[segment_ - 1], b = points_[segment_];
    const float len = (b - a).length();
    const float t = len > 0 ? (d - segmentStart_) / len : 1.0f;
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

void Harness::moveAlong(std::vector<Vec2> points, float seconds) {
    PathWalk walk(std::move(points), secondsToFrames(seconds));
    // Starts at frame 1 because frame 0 is the start of the path, and ends early once the run has
    // stopped.
    for (int f = 1; f <= walk.frames() && !stopped(); ++f) {
        moveTo(walk.at(f));
        step();
    }
}

bool Harness::drag(std::string_view name, const std::vector<Vec2>& path, float seconds) {
    // Taken before the press, which could change what is on screen. It holds a value whenever
    // pressOn succeeds, as both search the same places.
    const std::optional<Vec2> start = pointOf(name);
    if (!pressOn(name)) return false;
    step();  // the press lands
    std::vector<Vec2> points{*start};
    points.insert(points.end(), path.begin(), path.end());
    // With an empty path the only point is the start, so the pointer rests there for the whole
    // time.
    moveAlong(std::move(points), seconds);
    release();
    step();
    return true;
}

bool Harness::hold(std::string_view name, float seconds) {
    if (!pressOn(name)) return false;
    step();
    // These frames come on top of the one in which the press lands.
    step(secondsToFrames(seconds));
    release();
    step();
    return true;
}

}  // namespace engine
