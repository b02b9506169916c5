// The log's bounded history, whose history hears it, and what a play script's
// log checks may see.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/play_script.h"
#include "runtime/physics/collider.h"
#include "support/engine_fixture.h"

namespace {

using engine::Log;

// Logs "ding N" when pressed, and "echo N" 0.2 s later.
struct Bell : engine::Component {
    int rung = 0;
    void onPointerDown() override {
        Log::infof("ding {}", ++rung);
        invoke("Echo", 0.2f);
    }
    void Echo() { Log::infof("echo {}", rung); }
    static void bind(engine::Binder<Bell>& b) {
        b.name("Bell");
        b.op("Echo", &Bell::Echo);
    }
};

class PlayLogTest : public testsupport::EngineTest {
protected:
    PlayLogTest() {
        engine::TypeRegistry::global().add<Bell>();
        engine::SceneObject* bell = engine.createObject("Bell");
        bell->addComponent<engine::BoxCollider>();
        bell->addComponent<Bell>();
        step();
    }
    std::optional<std::string> run(const std::string& text) {
        return app::runPlayScript(app::parsePlayScript(text, "t.play"), engine, harness);
    }
};

TEST_F(PlayLogTest, ChecksSeeOnlyWhatCameAfterTheLastAction) {
    struct Case {
        const char* what;
        const char* script;
        const char* failure;  // empty: the script runs through
    };
    const Case cases[] = {
        {"before any action, the whole run", "expect \"ready\"\n", ""},
        {"checks after one action share what it caused, across waits",
         "tap Bell\nwait 0.5\nexpect \"ding 1\"\nwait-log \"echo 1\" 0.1\nexpect \"ding 1\"\n", ""},
        {"a line that arrives while waiting", "tap Bell\nwait-log \"echo 1\" 1\n", ""},
        {"expect: a line from before the last action", "tap Bell\ntap Bell\nexpect \"ding 1\"\n",
         "t.play:3: no log line since the last action contains \"ding 1\" (the nearest: \"ding 2\")"},
        {"wait-log: a line from before the last action", "tap Bell\nwait 0.5\ntap Bell\nwait-log \"echo 1\" 0.5\n",
         "t.play:4: no log line with \"echo 1\" since the last action, within 0.5 s (the nearest: \"echo 2\")"},
        {"nothing near", "tap Bell\nexpect \"bong 1\"\n",
         "t.play:2: no log line since the last action contains \"bong 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        Log::info("ready");
        engine.find("Bell")->getComponent<Bell>()->rung = 0;
        const auto failure = run(c.script);
        EXPECT_EQ(failure.value_or(""), c.failure);
        harness.stepSeconds(0.5f);  // let the last echo ring out
    }
}

TEST_F(PlayLogTest, TheHistoryKeepsTheLatestLinesAndTheNumberingGoesOn) {
    const uint64_t start = Log::written();
    Log::info("the first line");
    for (size_t i = 0; i < Log::kHistoryLines; ++i) Log::infof("filler {}", i);
    Log::info(std::string(Log::kKeptLineBytes - 1, 'x') + "\xC3\xA9 the end of a long line");

    EXPECT_EQ(Log::entries().size(), Log::kHistoryLines);
    EXPECT_EQ(Log::written(), start + Log::kHistoryLines + 2);
    EXPECT_FALSE(Log::contains("the first line")) << "the oldest line made room";
    EXPECT_TRUE(Log::containsSince(start, "filler 1")) << "a mark older than the history reads what is kept";
    EXPECT_FALSE(Log::containsSince(Log::written() - 1, "filler"));
    const std::string& last = Log::entries().back().text;
    EXPECT_LT(last.size(), Log::kKeptLineBytes + 16) << "a long line is kept in part";
    EXPECT_EQ(last.substr(Log::kKeptLineBytes - 1, 1), " ") << "cut before the two-byte letter, not through it";
    EXPECT_FALSE(Log::contains("the end of a long line"));
}

// A history hears the log while it is kept (a test's own inside the program's);
// the one kept before hears the lines again once it goes.
TEST(LogKeeping, TheHistoryKeptLastHearsTheLinesAndTheOneBeforeComesBack) {
    engine::LogHistory outer, inner;
    const bool echo = Log::echoing();
    Log::setEcho(false);
    {
        const Log::Keeping keepOuter(outer);
        Log::info("first");
        {
            const Log::Keeping keepInner(inner);
            Log::info("second");
            EXPECT_TRUE(Log::contains("second"));
            EXPECT_FALSE(Log::contains("first")) << "the inner history starts empty";
        }
        Log::info("third");
        EXPECT_TRUE(Log::contains("first"));
        EXPECT_FALSE(Log::contains("second"));
        EXPECT_EQ(Log::written(), 2u);
    }
    EXPECT_EQ(inner.written(), 1u);
    ASSERT_EQ(outer.entries().size(), 2u);
    EXPECT_EQ(outer.entries().back().text, "third");
    Log::setEcho(echo);
}

TEST_F(PlayLogTest, AClockWaitSeesALineThatTakesClockTimeWhereAGameTimeWaitRunsOut) {
    // Work done elsewhere (a download) reports after 300 ms of the clock; a
    // headless frame takes far less, so a quarter second of game time (15
    // frames) has gone by long before.
    auto later = [this] {
        std::thread([work = engine.outsideWorkShared()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            work->post([] { Log::info("arrived from afar"); });
        }).detach();
    };
    later();
    EXPECT_EQ(run("wait-log \"arrived from afar\" 0.25\n").value_or(""),
              "t.play:1: no log line with \"arrived from afar\" since the last action, within 0.25 s");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    harness.step();  // the first report arrives here, late
    Log::clear();
    later();
    EXPECT_EQ(run("wait-log-clock \"arrived from afar\" 10\n").value_or(""), "");
    EXPECT_EQ(run("wait-log-clock \"never\" 0.05\n").value_or(""),
              "t.play:1: no log line with \"never\" since the last action, within 0.05 s of the clock");
}

TEST(Log, TheEchoOfAHugeLineIsCutLikeTheHistory) {
    Log::setEcho(true);
    ::testing::internal::CaptureStderr();
    Log::error(std::string(50u << 20, 'T'));
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    Log::setEcho(false);
    EXPECT_LT(echoed.size(), Log::kKeptLineBytes + 32) << "50 MB in a line must not reach stderr whole";
    EXPECT_EQ(echoed.substr(0, 12), "[error] TTTT");
}

}  // namespace
