// Input scripts for headless runs (--play FILE). One step a line; '#' starts a
// comment. A target is an object name (quote names with spaces) or a world
// point "x,y". Times are seconds of game time.
//
//   wait 1.5                       let time pass
//   wait-for Egg [30]              until an active object named Egg exists
//   wait-log "Scene opened" [30]   until a log line since the last action contains the text
//   wait-log-clock "feed: done" [30]   the same, but the timeout is seconds of the clock:
//                                  for what the network does, which a headless run's
//                                  game time (far faster than the clock) would outrun
//   tap Egg | tap 0.5,-2           press and release
//   drag Egg to Bowl [over 0.8]    press on Egg, move to Bowl, release
//   drag Egg to 1,2 to Bowl over 1 ... through several points
//   hold Mixer 3                   press, keep still for 3 s, release
//   hold Mixer 3 to 1,0            press, move there over 3 s while held, release
//   press Egg / move 1,2 [over S] / release    the same in pieces
//   back                           the back key
//   answer-gate                    answers the grown-ups' gate as a grown-up does: reads
//                                  the question on its panel ("seven, two, nine") and taps
//                                  those keys (waiting up to 2 s for it to ask)
//   expect "All done"              fail unless a log line since the last action contains the text
//   include shell_to_sponge.play   the steps of that script here (its path from this script's folder)
//
// `expect` and `wait-log` look only at the log lines written since the last
// action (tap, drag, hold, press, move, release, back) began; before the first
// action, at every line of the run. Waits and checks do not move that point, so
// several checks after one action all see what it caused.
//
// A step that cannot act (no such object, something else lying over it, a
// wait that times out) fails the run. A line that cannot be read (an unknown
// step, a time that is not a number from 0 to kLongestPlayStep seconds, a point
// beyond kFarthestPlayPoint) refuses the whole script with its line number.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/math.h"

namespace engine {
class Engine;
class FrameLoop;
class Harness;
}  // namespace engine

namespace app {

/// The longest time one step may take or wait, in seconds of game time.
constexpr double kLongestPlayStep = 3600;
/// How far from the world's origin a point may lie (the view is 10 units tall).
constexpr double kFarthestPlayPoint = 10000;

struct Target {
    std::optional<std::string> name;
    engine::Vec2 point{};
};

struct PlayStep {
    enum class Kind {
        Wait,
        WaitFor,
        WaitLog,
        WaitLogClock,
        Tap,
        Drag,
        Hold,
        Press,
        Move,
        Release,
        Back,
        AnswerGate,
        Expect
    };
    Kind kind = Kind::Wait;
    std::string file;  ///< the script it was written in (an included one, or the script itself)
    int line = 0;
    Target target;
    std::vector<Target> path;
    float seconds = 0;
    std::string text;
};

struct PlayScript {
    std::string file;
    std::vector<PlayStep> steps;
};

/// Parses a script; throws std::runtime_error "file:line: what" for a bad line.
PlayScript parsePlayScript(const std::string& text, const std::string& file);
/// Reads (a regular file of at most engine::kDataFileLimit bytes) and parses;
/// throws std::runtime_error "file: what".
PlayScript loadPlayScript(const std::string& file);

/// Runs the script through the harness. Returns an error message when a step
/// could not act; stops early (without error) when the harness is stopped.
std::optional<std::string> runPlayScript(const PlayScript& script, engine::Engine& engine, engine::Harness& harness);
/// The same, stepping through `loop` (the app's frame loop, with its hook).
std::optional<std::string> runPlayScript(const PlayScript& script, engine::Engine& engine, engine::FrameLoop& loop);

}  // namespace app
