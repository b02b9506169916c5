#include "app/play_script.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/data_file.h"
#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/render/camera.h"
#include "runtime/render/ui.h"
#include "runtime/testing/harness.h"
#include "shell/grown_ups_gate.h"

namespace app {

using Kind = PlayStep::Kind;
using engine::excerpt;

namespace {

std::vector<std::string> tokenize(const std::string& line, const std::string& where) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw std::runtime_error(where + ": a quote is not closed");
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '#') ++end;
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

enum class Number { Fine, OutOfRange, NotANumber };

/// A whole token read as a number; a finite number of any size that does not fit a
/// double, and inf or nan, are "out of range", never a number of seconds or a point.
Number parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    if (p != end || s.empty()) return Number::NotANumber;
    if (ec == std::errc::result_out_of_range) return Number::OutOfRange;
    if (ec != std::errc()) return Number::NotANumber;
    return std::isfinite(out) ? Number::Fine : Number::OutOfRange;
}

/// "x,y" is a world point when both halves are numbers; anything else names an object.
Target parseTarget(const std::string& token, const std::function<void(const std::string&)>& fail) {
    Target t;
    const size_t comma = token.find(',');
    double x = 0, y = 0;
    if (comma != std::string::npos) {
        const Number nx = parseNumber(token.substr(0, comma), x), ny = parseNumber(token.substr(comma + 1), y);
        if (nx != Number::NotANumber && ny != Number::NotANumber) {
            if (nx != Number::Fine || ny != Number::Fine || std::abs(x) > kFarthestPlayPoint ||
                std::abs(y) > kFarthestPlayPoint)
                fail(fmt::format("'{}' is not a point of the world (x and y from -{} to {})", excerpt(token),
                                 kFarthestPlayPoint, kFarthestPlayPoint));
            t.point = {static_cast<float>(x), static_cast<float>(y)};
            return t;
        }
    }
    t.name = token;
    return t;
}

/// Steps that act on the game; the log checks look at what came after the last one.
bool isAction(Kind k) {
    switch (k) {
        case Kind::Tap:
        case Kind::Drag:
        case Kind::Hold:
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::Back:
        case Kind::AnswerGate: return true;
        case Kind::Wait:
        case Kind::WaitFor:
        case Kind::WaitLog:
        case Kind::WaitLogClock:
        case Kind::Expect: return false;
    }
    return false;
}

std::string describe(const Target& t) {
    return t.name ? fmt::format("'{}'", excerpt(*t.name)) : fmt::format("({:.2f}, {:.2f})", t.point.x, t.point.y);
}

}  // namespace

namespace {

// Deep enough for scripts made of scripts; a script that includes itself stops here.
constexpr int kMaxIncludeDepth = 8;
// What all the includes of one script may hold together: a script that includes
// itself on many lines would otherwise read it a number of times that grows as
// the power of the depth.
constexpr size_t kMostIncludedBytes = engine::kDataFileLimit;

/// A script's text; only a small regular file is read. `where` names the including line, if any.
std::string readScript(const std::string& file, const std::string& where) {
    std::string error;
    const std::optional<std::string> text = engine::readRegularFile(file, engine::kDataFileLimit, error);
    if (!text) throw std::runtime_error((where.empty() ? "" : where + ": ") + file + ": " + error);
    return *text;
}

void parseInto(PlayScript& script, const std::string& text, const std::string& file, int depth, size_t& included) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = fmt::format("{}:{}", file, number);
        const auto tok = tokenize(line, where);
        if (tok.empty()) continue;
        const std::function<void(const std::string&)> fail = [&](const std::string& what) {
            throw std::runtime_error(fmt::format("{}: {}", where, what));
        };
        auto seconds = [&](const std::string& s) {
            double d = 0;
            if (parseNumber(s, d) != Number::Fine || d < 0 || d > kLongestPlayStep)
                fail(fmt::format("'{}' is not a number of seconds from 0 to {}", excerpt(s), kLongestPlayStep));
            return static_cast<float>(d);
        };
        auto target = [&](const std::string& token) { return parseTarget(token, fail); };
        PlayStep step;
        step.file = file;
        step.line = number;
        const std::string& verb = tok[0];
        const size_t n = tok.size();
        if (verb == "wait") {
            if (n != 2) fail("wait takes a number of seconds");
            step.kind = Kind::Wait;
            step.seconds = seconds(tok[1]);
        } else if (verb == "wait-for" || verb == "wait-log" || verb == "wait-log-clock") {
            if (n < 2 || n > 3) fail(verb + " takes a name and an optional timeout");
            step.kind = verb == "wait-for" ? Kind::WaitFor : verb == "wait-log" ? Kind::WaitLog : Kind::WaitLogClock;
            step.text = tok[1];
            step.seconds = n == 3 ? seconds(tok[2]) : 30.0f;
        } else if (verb == "tap" || verb == "press") {
            if (n != 2) fail(verb + " takes one target");
            step.kind = verb == "tap" ? Kind::Tap : Kind::Press;
            step.target = target(tok[1]);
        } else if (verb == "drag" || verb == "move") {
            // drag T to A [to B ...] [over S]   |   move A [over S]
            size_t i = 1;
            step.kind = verb == "drag" ? Kind::Drag : Kind::Move;
            step.seconds = 0.5f;
            if (step.kind == Kind::Drag) {
                if (n < 4) fail("drag takes: TARGET to TARGET [to TARGET ...] [over S]");
                step.target = target(tok[1]);
                i = 2;
                while (i + 1 < n && tok[i] == "to") {
                    step.path.push_back(target(tok[i + 1]));
                    i += 2;
                }
            } else {
                if (n < 2) fail("move takes a target");
                step.path.push_back(target(tok[1]));
                i = 2;
            }
            if (i + 1 < n && tok[i] == "over") {
                step.seconds = seconds(tok[i + 1]);
                i += 2;
            }
            if (i != n || step.path.empty()) fail("expected: drag TARGET to TARGET [to TARGET ...] [over S]");
        } else if (verb == "hold") {
            if (n != 3 && n != 5) fail("hold takes: TARGET SECONDS [to TARGET]");
            step.kind = Kind::Hold;
            step.target = target(tok[1]);
            step.seconds = seconds(tok[2]);
            if (n == 5) {
                if (tok[3] != "to") fail("hold takes: TARGET SECONDS [to TARGET]");
                step.path.push_back(target(tok[4]));
            }
        } else if (verb == "release" || verb == "back") {
            if (n != 1) fail(verb + " takes nothing");
            step.kind = verb == "release" ? Kind::Release : Kind::Back;
        } else if (verb == "answer-gate") {
            if (n != 1) fail("answer-gate takes nothing");
            step.kind = Kind::AnswerGate;
        } else if (verb == "expect") {
            if (n != 2) fail("expect takes one quoted text");
            step.kind = Kind::Expect;
            step.text = tok[1];
        } else if (verb == "include") {
            if (n != 2) fail("include takes one script file");
            if (depth >= kMaxIncludeDepth)
                fail(fmt::format("includes nest deeper than {} (does a script include itself?)", kMaxIncludeDepth));
            const std::string inner = (std::filesystem::path(file).parent_path() / tok[1]).string();
            const std::string innerText = readScript(inner, where);
            included += innerText.size();
            if (included > kMostIncludedBytes)
                fail(fmt::format("the included scripts hold more than {} MB in all (does a script include itself?)",
                                 kMostIncludedBytes >> 20));
            parseInto(script, innerText, inner, depth + 1, included);
            continue;
        } else {
            fail("unknown step '" + excerpt(verb) + "'");
        }
        script.steps.push_back(std::move(step));
    }
}

}  // namespace

PlayScript parsePlayScript(const std::string& text, const std::string& file) {
    PlayScript script{file, {}};
    size_t included = 0;
    parseInto(script, text, file, 0, included);
    return script;
}

namespace {
/// Steps frames until `done` or until `seconds` of the clock have passed, a
/// millisecond's rest between frames so that a headless run does not spin.
template <class Done>
bool stepUntilClock(engine::Harness& h, Done&& done, float seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace

namespace {
/// For a check that failed: the latest line since `mark` holding the longest
/// beginning of `text`, cut at a space (at least its first word), as
/// ` (the nearest: "...")`; empty when no line comes near.
std::string nearest(uint64_t mark, const std::string& text) {
    const auto& lines = engine::Log::entries();
    const uint64_t first = engine::Log::written() - lines.size();
    for (size_t cut = text.rfind(' '); cut != std::string::npos && cut > 0; cut = text.rfind(' ', cut - 1)) {
        const std::string_view begin(text.data(), cut);
        for (size_t i = lines.size(); i-- > 0 && first + i >= mark;)
            if (lines[i].text.find(begin) != std::string::npos)
                return " (the nearest: \"" + excerpt(lines[i].text) + "\")";
    }
    return {};
}

/// The question on the grown-ups' gate's panel, when it is asking.
std::optional<shell::GrownUpsGate::Answer> gateQuestion(engine::Engine& engine) {
    const engine::SceneObject* q = engine.find("GateQuestion");
    const auto* text = q ? q->getComponent<engine::Text>() : nullptr;
    return text ? shell::GrownUpsGate::digitsOf(text->text, engine.services().strings.get()) : std::nullopt;
}

std::optional<std::string> answerGate(engine::Engine& engine, engine::Harness& h) {
    constexpr float kAsksWithin = 2.0f;
    const float reading = static_cast<float>(shell::GrownUpsGate::kReadingSeconds) + 0.2f;
    if (!h.stepUntil([&] { return gateQuestion(engine).has_value() || h.stopped(); }, kAsksWithin))
        return fmt::format("the grown-ups' gate is not asking (closed, or resting) within {} s", kAsksWithin);
    if (h.stopped()) return std::nullopt;
    const shell::GrownUpsGate::Answer answer = *gateQuestion(engine);
    h.stepSeconds(reading);  // a grown-up reads the question first
    for (int digit : answer)
        if (!h.tap("GateKey" + std::to_string(digit))) return h.lastError();
    return std::nullopt;
}
}  // namespace

PlayScript loadPlayScript(const std::string& file) { return parsePlayScript(readScript(file, ""), file); }

std::optional<std::string> runPlayScript(const PlayScript& script, engine::Engine& engine, engine::Harness& h) {
    auto pointOf = [&](const Target& t) -> std::optional<engine::Vec2> {
        if (!t.name) return t.point;
        return h.pointOf(*t.name);
    };
    // The log lines `expect` and `wait-log` may see begin where the last action
    // began (before the first action: at the start of the run).
    uint64_t sinceAction = 0;
    for (const PlayStep& s : script.steps) {
        if (h.stopped()) return std::nullopt;
        if (isAction(s.kind)) sinceAction = engine::Log::written();
        const std::string where = fmt::format("{}:{}", s.file.empty() ? script.file : s.file, s.line);
        auto failed = [&](const std::string& what) {
            return std::optional<std::string>(fmt::format("{}: {}", where, what));
        };
        std::vector<engine::Vec2> path;
        for (const Target& t : s.path) {
            auto p = pointOf(t);
            if (!p) return failed("no active object named " + describe(t));
            path.push_back(*p);
        }
        switch (s.kind) {
            case Kind::Wait: h.stepSeconds(s.seconds); break;
            case Kind::WaitFor:
                if (!h.stepUntil([&] { return engine.find(s.text) != nullptr || h.stopped(); }, s.seconds))
                    return failed(fmt::format("no active object named '{}' within {} s", excerpt(s.text), s.seconds));
                break;
            case Kind::WaitLog:
            case Kind::WaitLogClock: {
                // Each frame looks only at the lines written since the last look.
                uint64_t unread = sinceAction;
                auto arrived = [&] {
                    if (engine::Log::containsSince(unread, s.text)) return true;
                    unread = engine::Log::written();
                    return h.stopped();
                };
                const bool came =
                    s.kind == Kind::WaitLog ? h.stepUntil(arrived, s.seconds) : stepUntilClock(h, arrived, s.seconds);
                if (!came)
                    return failed(fmt::format(
                        "no log line with \"{}\" since the last action, within {} s{}{}", excerpt(s.text), s.seconds,
                        s.kind == Kind::WaitLogClock ? " of the clock" : "", nearest(sinceAction, s.text)));
                break;
            }
            case Kind::Tap:
                if (s.target.name ? !h.tap(*s.target.name) : !h.tap(s.target.point)) return failed(h.lastError());
                break;
            case Kind::Drag:
            case Kind::Hold: {
                if (!s.target.name) {
                    // From a bare point: press there and move.
                    h.press(s.target.point);
                    h.step();
                    std::vector<engine::Vec2> pts{s.target.point};
                    pts.insert(pts.end(), path.begin(), path.end());
                    h.moveAlong(std::move(pts), s.seconds);
                    h.release();
                    h.step();
                    break;
                }
                bool ok = path.empty() ? h.hold(*s.target.name, s.seconds) : h.drag(*s.target.name, path, s.seconds);
                if (!ok) return failed(h.lastError());
                break;
            }
            case Kind::Press: {
                auto p = pointOf(s.target);
                if (!p) return failed("no active object named " + describe(s.target));
                h.press(*p);
                h.step();
                break;
            }
            case Kind::Move: {
                const engine::Vec2 from = engine::screenToWorld(engine, engine.input().pointerPosition()).xy();
                std::vector<engine::Vec2> pts{from};
                pts.insert(pts.end(), path.begin(), path.end());
                h.moveAlong(std::move(pts), s.seconds);
                break;
            }
            case Kind::Release:
                h.release();
                h.step();
                break;
            case Kind::Back: h.backKey(); break;
            case Kind::AnswerGate:
                if (auto error = answerGate(engine, h)) return failed(*error);
                break;
            case Kind::Expect:
                if (!engine::Log::containsSince(sinceAction, s.text))
                    return failed("no log line since the last action contains \"" + excerpt(s.text) + "\"" +
                                  nearest(sinceAction, s.text));
                break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> runPlayScript(const PlayScript& script, engine::Engine& engine, engine::FrameLoop& loop) {
    engine::Harness h(engine, loop);
    return runPlayScript(script, engine, h);
}

}  // namespace app
