// Numbers and files from the command line and from play scripts: what is not a
// finite number in range is refused with the flag or the line, never wrapped or
// clamped into something else; a play script is read only from a small regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/play_script.h"
#include "runtime/testing/harness.h"
#include "support/data_dir.h"

namespace {

std::optional<std::string> parse(std::vector<std::string> args, app::Options& o) {
    return app::parseCommandLine(args, o);
}

TEST(CommandLine, NumbersMustBeFiniteAndInRange) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the message; nullptr: accepted
    };
    const Case cases[] = {
        {{"--seconds", "2.5"}, nullptr},
        {{"--seconds", "86400"}, nullptr},
        {{"--frames", "0"}, nullptr},
        {{"--frames", "5184000"}, nullptr},
        {{"--seconds", "40000000"}, "--seconds needs a number of seconds from 0 to 86400, not '40000000'"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds from 0 to 86400, not 'inf'"},
        {{"--seconds", "nan"}, "not 'nan'"},
        {{"--seconds", "1e30"}, "not '1e30'"},
        {{"--seconds", "1e400"}, "not '1e400'"},
        {{"--seconds", "-1"}, "not '-1'"},
        {{"--at", "nan"}, "--at needs a number of seconds"},
        {{"--frames", "4294967300"}, "--frames needs a whole number of frames from 0 to 5184000, not '4294967300'"},
        {{"--frames", "5184001"}, "not '5184001'"},
        {{"--frames", "2.5"}, "--frames needs a whole number"},
        {{"--until-scene", "-1"}, "--until-scene needs a build index, not '-1'"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--ads-fill", "nan"}, "--ads-fill needs a share between 0 and 1"},
        {{"--seconds"}, "--seconds needs a number of seconds from 0 to 86400"},
    };
    for (const Case& c : cases) {
        app::Options o;
        const auto error = parse(c.args, o);
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        if (!c.error) {
            EXPECT_FALSE(error) << *error;
        } else {
            ASSERT_TRUE(error);
            EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        }
    }
    app::Options o;
    ASSERT_FALSE(parse({"--seconds", "2.5", "--frames", "7"}, o));
    EXPECT_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.frames, 7);
}

TEST(CommandLine, EchoedWordsAreShort) {
    const std::string huge(1 << 20, 'x');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--" + huge}, {"--seconds", huge}, {"--size", huge}, {"--ads", huge}}) {
        app::Options o;
        const auto error = parse(args, o);
        ASSERT_TRUE(error);
        EXPECT_LT(error->size(), 200u) << error->substr(0, 80);
    }
}

TEST(PlayScript, TimesAndPointsMustBeFiniteAndInRange) {
    struct Case {
        const char* line;
        const char* error;  // the whole message after "t.play:2: "; nullptr: accepted
    };
    const Case cases[] = {
        {"wait 0", nullptr},
        {"wait 3600", nullptr},
        {"drag Egg to 1,2 over 0.8", nullptr},
        {"tap 0.5,-2", nullptr},
        {"tap -10000,10000", nullptr},
        {"drag 0,0 to 1,1 over 30000000", "'30000000' is not a number of seconds from 0 to 3600"},
        {"wait inf", "'inf' is not a number of seconds from 0 to 3600"},
        {"wait nan", "'nan' is not a number of seconds from 0 to 3600"},
        {"wait 1e400", "'1e400' is not a number of seconds from 0 to 3600"},
        {"wait -0.5", "'-0.5' is not a number of seconds from 0 to 3600"},
        {"wait 3600.5", "'3600.5' is not a number of seconds from 0 to 3600"},
        {"hold Mixer 1e30", "'1e30' is not a number of seconds from 0 to 3600"},
        {"wait-for Egg nan", "'nan' is not a number of seconds from 0 to 3600"},
        {"tap inf,0", "'inf,0' is not a point of the world (x and y from -10000 to 10000)"},
        {"drag Egg to 0,nan", "'0,nan' is not a point of the world (x and y from -10000 to 10000)"},
        {"move 1e400,1", "'1e400,1' is not a point of the world (x and y from -10000 to 10000)"},
        {"tap 10001,0", "'10001,0' is not a point of the world (x and y from -10000 to 10000)"},
        {"answer-gate", nullptr},
        {"answer-gate 7 2 9", "answer-gate takes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("# first line\n") + c.line + "\n";
        if (!c.error) {
            EXPECT_NO_THROW(app::parsePlayScript(text, "t.play"));
            continue;
        }
        try {
            app::parsePlayScript(text, "t.play");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("t.play:2: ") + c.error);
        }
    }
    // A name with a comma that is not two numbers is still a name.
    const auto script = app::parsePlayScript("tap Egg,Bowl\n", "t.play");
    ASSERT_TRUE(script.steps[0].target.name);
    EXPECT_EQ(*script.steps[0].target.name, "Egg,Bowl");
}

TEST(PlayScript, EchoedWordsAreShort) {
    const std::string huge(1 << 20, 'x');
    const std::string hugeNumber(1 << 20, '9');
    for (const std::string& line : {huge, "wait " + huge, "tap 1," + hugeNumber}) {
        try {
            app::parsePlayScript(line + "\n", "t.play");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_LT(std::string(e.what()).size(), 200u);
        }
    }
}

TEST(PlayScript, OnlyASmallRegularFileIsRead) {
    namespace fs = std::filesystem;
    const testsupport::DataDir folder;  // a folder of this run's own
    const fs::path dir = folder.path();
    const std::string fifo = (dir / "fifo.play").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dir / "big.play").string();
    {
        std::ofstream out(big);
        const std::string line = "wait 0\n";
        for (size_t written = 0; written <= (4u << 20); written += line.size()) out << line;
    }
    struct Case {
        std::string file;
        const char* error;
    };
    const Case cases[] = {
        {fifo, "is not a regular file"},         // would wait for a writer for ever
        {"/dev/zero", "is not a regular file"},  // would read until memory runs out
        {dir.string(), "is a folder"},
        {big, "is too large"},
        {(dir / "missing.play").string(), "cannot be opened (no such file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            app::loadPlayScript(c.file);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file + ": " + c.error), std::string::npos) << e.what();
        }
    }
}

TEST(PlayScript, IncludesThatFanOutStopSoon) {
    // Each of eight scripts includes the next ten times: the last would be read 10^8 times.
    const testsupport::DataDir folder;
    const std::string padding = "# " + std::string(1000, '-') + "\n";
    for (int level = 0; level <= 8; ++level) {
        std::ofstream out(folder.path() + "/level" + std::to_string(level) + ".play");
        out << padding;
        for (int i = 0; i < 10 && level < 8; ++i) out << "include level" << level + 1 << ".play\n";
        if (level == 8) out << "wait 0\n";
    }
    try {
        app::loadPlayScript(folder.path() + "/level0.play");
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("the included scripts hold more than 4 MB in all"), std::string::npos)
            << e.what();
    }
}

TEST(PathWalk, StepsEvenlyAlongThePathAndEndsAtItsEnd) {
    using engine::Vec2;
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        int frames;
        std::vector<Vec2> expected;  // the point after each step
    };
    const Case cases[] = {
        {"one segment", {{0, 0}, {4, 0}}, 4, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"round a corner", {{0, 0}, {2, 0}, {2, 2}}, 4, {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"a zero-length corner", {{0, 0}, {2, 0}, {2, 0}, {2, 2}}, 2, {{2, 0}, {2, 2}}},
        {"no steps still reach the end", {{0, 0}, {3, 3}}, 0, {{3, 3}}},
        {"a single point", {{1, 1}}, 2, {{1, 1}, {1, 1}}},
        {"standing still", {{1, 1}, {1, 1}}, 2, {{1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PathWalk walk(c.points, c.frames);
        ASSERT_EQ(walk.frames(), static_cast<int>(c.expected.size()));
        for (int f = 1; f <= walk.frames(); ++f) {
            const Vec2 p = walk.at(f);
            EXPECT_NEAR(p.x, c.expected[f - 1].x, 1e-5f) << "step " << f;
            EXPECT_NEAR(p.y, c.expected[f - 1].y, 1e-5f) << "step " << f;
        }
    }
    // Asked out of order, it still answers right.
    engine::PathWalk walk({{0, 0}, {2, 0}, {2, 2}}, 4);
    EXPECT_NEAR(walk.at(4).y, 2, 1e-5f);
    EXPECT_NEAR(walk.at(1).x, 1, 1e-5f);
}

TEST(PathWalk, ALongGestureHoldsOnlyItsCorners) {
    // A day-long walk: each step is worked out as it is asked for.
    engine::PathWalk walk({{0, 0}, {1, 1}}, std::numeric_limits<int>::max());
    EXPECT_EQ(walk.frames(), std::numeric_limits<int>::max());
    EXPECT_NEAR(walk.at(walk.frames() / 2).x, 0.5f, 1e-3f);
    EXPECT_EQ(engine::Harness::secondsToFrames(std::numeric_limits<float>::infinity()),
              std::numeric_limits<int>::max());
    EXPECT_EQ(engine::Harness::secondsToFrames(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(engine::Harness::secondsToFrames(4e7f), std::numeric_limits<int>::max()) << "no wrap to a negative count";
}

}  // namespace
