// The command line explains itself: a line per flag with its default, the
// version, log levels chosen by --log (the terminal of a window gets warnings
// and errors, a headless run what happens), the drivers' chatter kept for
// --log debug.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "app/app.h"
#include "app/command_line.h"
#include "app/driver_chatter.h"
#include "core/log.h"
#include "support/run_app.h"

namespace {

using engine::Log;
using engine::LogLevel;
using testsupport::runApp;

// Holds the help text and the parser to one table: each flag listed here must have exactly one
// line in usage() and must be accepted by parseCommandLine with the value beside it. A new flag
// needs a row here to be covered.
TEST(CommandLineHelp, EveryFlagHasALineOfItsOwnThatTheParserKnows) {
    // Flags with the value the parser needs after them.
    const std::pair<const char*, const char*> flags[] = {
        {"--scene", "0"},
        {"--headless", nullptr},
        {"--fullscreen", nullptr},
        {"--renderer", "opengles2"},
        {"--size", "800x600"},
        {"--seconds", "1"},
        {"--frames", "1"},
        {"--play", "x.play"},
        {"--until-scene", "1"},
        {"--screenshot", "x.png"},
        {"--at", "1"},
        {"--dump", nullptr},
        {"--data-dir", "d"},
        {"--assets", "a"},
        {"--seed", "1"},
        {"--log", "info"},
        {"--ads", "none"},
        {"--ads-init-fails", nullptr},
        {"--ads-fill", "1"},
        {"--ads-load-seconds", "1"},
        {"--feed", "none"},
        {"--installed", "a.b"},
        {"--check-feed", "u"},
        {"--parse-feed", "f"},
        {"--version", nullptr},
        {"--help", nullptr},
    };
    std::istringstream text(app::usage());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (const auto& [flag, value] : flags) {
        SCOPED_TRACE(flag);
        // The character after the flag matters: with it, "  --ads " does not match the line of
        // "--ads-fill". The comma form covers a line that goes on with something else right after
        // the flag.
        const std::string start = std::string("  ") + flag + " ";
        const std::string startComma = std::string("  ") + flag + ",";
        int found = 0;
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0 || line.rfind(startComma, 0) == 0) {
                ++found;
                // The longest flag here, --ads-load-seconds, takes 20 characters with its indent,
                // so a line of more than 30 has to hold something besides the flag.
                EXPECT_GT(line.size(), 30u) << "a word on what it does: " << line;
            }
        // Zero means the flag is not explained, two that it is listed twice.
        EXPECT_EQ(found, 1) << app::usage();
        // Fresh options for each flag, so that no flag is judged in the light of an earlier one;
        // nullopt from the parser means accepted.
        app::Options o;
        std::vector<std::string> args{flag};
        if (value) args.emplace_back(value);
        EXPECT_EQ(app::parseCommandLine(args, o), std::nullopt);
    }
    // The defaults that are not obvious are given.
    const std::string all = app::usage();
    // These are looked for in the whole text, not on the line of their flag, so rewording a
    // default in usage() means changing it here too.
    for (const char* d : {"default 5489", "default: warning in a window, info headless", "720x1280 headless",
                          "~/.local/share/sprinkle", "(default 1)", "(default 2)"})
        EXPECT_NE(all.find(d), std::string::npos) << d;
}

TEST(CommandLineHelp, TheNewFlagsParseAndTheirMistakesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the message; nullptr: accepted
        // Empty when --log was not given, which keeps "not asked for" apart from a chosen level;
        // the default differs between a window and a headless run.
        std::optional<LogLevel> level;
        bool fullscreen, version, sizeGiven;
    };
    // "warn" is accepted although the error message offers "warning", capitals are refused, and a
    // bare --log gets the message without the "not '...'" part.
    const Case cases[] = {
        {{}, nullptr, std::nullopt, false, false, false},
        {{"--log", "debug"}, nullptr, LogLevel::Debug, false, false, false},
        {{"--log", "info"}, nullptr, LogLevel::Info, false, false, false},
        {{"--log", "warn"}, nullptr, LogLevel::Warning, false, false, false},
        {{"--log", "error"}, nullptr, LogLevel::Error, false, false, false},
        {{"--log", "loud"}, "--log needs error, warning, info or debug, not 'loud'", std::nullopt, false, false, false},
        {{"--log", "DEBUG"}, "not 'DEBUG'", std::nullopt, false, false, false},
        {{"--log"}, "--log needs error, warning, info or debug", std::nullopt, false, false, false},
        {{"--fullscreen", "--size", "900x600"}, nullptr, std::nullopt, true, false, true},
        {{"--version"}, nullptr, std::nullopt, false, true, false},
    };
    for (const Case& c : cases) {
        // The label is built from the first two arguments at most; the empty case needs its own
        // text because front() on an empty vector is undefined.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)")
                                    : c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        app::Options o;
        const auto err = app::parseCommandLine(c.args, o);
        if (c.error) {
            // ASSERT rather than EXPECT, since the next line dereferences err.
            ASSERT_TRUE(err.has_value());
            EXPECT_NE(err->find(c.error), std::string::npos) << *err;
            continue;
        }
        // The message is evaluated only when the assertion fails, which is when err holds a value,
        // so *err is valid there.
        ASSERT_EQ(err, std::nullopt) << *err;
        EXPECT_EQ(o.logLevel, c.level);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.sizeGiven, c.sizeGiven);
    }
}

// Runs the game in an offscreen window too (a GL renderer: see .ci/run).
TEST(AppTerminal, GetsTheLevelTheRunAsksFor) {
    struct Case {
        const char* what;
        const char* args;
        // 0 for a run that ends normally, 2 for a refused command line, which also prints the
        // usage.
        int exitCode;
        // Parts of the output that must and must not appear. "0.56" is hidden without its level
        // tag, so it would be caught under any level; a 720x1280 screen gives 720 / 1280 = 0.5625.
        std::vector<std::string> shown, hidden;
    };
    // The splash logs its screen ratio and the empty house splash at debug level.
    const Case cases[] = {
        {"version", "--version", 0, {}, {"[info]"}},
        {"a window: warnings and errors", "--scene 6 --frames 3", 0, {}, {"[info]", "[debug]", "0.56"}},
        {"a window asking for info",
         "--scene 6 --frames 3 --log info",
         0,
         {"[info]  Scene opened: 6.Splash"},
         {"[debug]"}},
        {"headless: what happens",
         "--headless --scene 6 --frames 3",
         0,
         {"[info]  Scene opened: 6.Splash"},
         {"[debug]", "0.56", "False"}},
        {"headless, debug",
         "--headless --scene 6 --frames 3 --log debug",
         0,
         {"[info]  Scene opened: 6.Splash", "[debug] 0.56", "[debug] False", "[debug] kids"},
         {}},
        {"headless, errors only", "--headless --scene 6 --frames 3 --log error", 0, {}, {"[info]"}},
        {"a bad level",
         "--headless --log loud",
         2,
         {"--log needs error, warning, info or debug, not 'loud'", "usage:"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runApp(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        for (const std::string& s : c.shown) EXPECT_TRUE(r.says(s)) << s << "\n" << r.output;
        for (const std::string& s : c.hidden) EXPECT_FALSE(r.says(s)) << s << "\n" << r.output;
    }
    const auto v = runApp("--version");
    // regex_match has to cover the whole output, so --version may print this one line and nothing
    // before or after it.
    EXPECT_TRUE(std::regex_match(v.output, std::regex(R"(sprinkle \d+\.\d+\.\d+ \(build [^ ()]+\)\n)"))) << v.output;
}

// While a DriverChatter(true) lives, text written straight to stderr goes to the log as debug
// lines starting "driver: ", and the log's own echo still reaches the terminal.
TEST(CommandLineHelp, DriverChatterBecomesDebugLinesAndTheGamesOwnLinesStillShow) {
    Log::clear();
    // Capturing starts before the chatter is made, so that what it lets through to the terminal
    // lands in the captured text.
    testing::internal::CaptureStderr();
    // The echo settings belong to the whole process, so they are saved here and put back for the
    // tests that follow.
    const LogLevel before = Log::echoLevel();
    const bool echoed = Log::echoing();
    Log::setEcho(true);
    Log::setEchoLevel(LogLevel::Warning);
    {
        // The inner scope ends the chatter before anything is checked; by then even the last line,
        // which has no newline, must be in the log.
        app::DriverChatter chatter(true);
        std::fprintf(stderr, "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
        Log::warning("No sound: nothing to play on");
        Log::info("a line for the log only");
        std::fprintf(stderr, "error: XDG_RUNTIME_DIR is invalid");  // no newline at its end
    }
    Log::setEchoLevel(before);
    // Has to be read before the next line restores the saved setting, or it would test that
    // instead.
    EXPECT_TRUE(Log::echoing()) << "the echo is as it was";
    Log::setEcho(echoed);
    const std::string terminal = testing::internal::GetCapturedStderr();
    // An exact comparison: the info line is below the warning level, and neither driver line may
    // show.
    EXPECT_EQ(terminal, "[warn]  No sound: nothing to play on\n");
    EXPECT_TRUE(
        Log::contains("driver: ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default", LogLevel::Debug));
    // The word "error" in a driver's text does not raise its level.
    EXPECT_TRUE(Log::contains("driver: error: XDG_RUNTIME_DIR is invalid", LogLevel::Debug));
    EXPECT_TRUE(Log::contains("a line for the log only", LogLevel::Info));

    testing::internal::CaptureStderr();
    {
        app::DriverChatter left(false);  // asked to leave stderr alone (--log debug)
        std::fprintf(stderr, "ALSA lib said this\n");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ALSA lib said this\n");
}

}  // namespace
