// Operations reached by name: messages, delayed calls and timed routines.
#include <gtest/gtest.h>

#include "core/routine.h"
#include "runtime/render/camera.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

using engine::Log;
using engine::SceneObject;
using testsupport::CountEcho;
using testsupport::Probe;

namespace {

class OperationsTest : public testsupport::EngineTest {
protected:
    OperationsTest() { testsupport::registerProbes(); }
};

TEST_F(OperationsTest, MessageWithIntReachesEveryComponentThatHasTheOperation) {
    SceneObject* o = engine.createObject("Bowl");
    auto* probe = o->addComponent<Probe>();
    auto* echo = o->addComponent<CountEcho>();
    o->addComponent<engine::Camera>();  // has no Count: skipped silently
    EXPECT_EQ(o->sendMessage("Count", 0), 2);
    EXPECT_EQ(probe->lastInt, 0);
    EXPECT_EQ(echo->received, 0);
    EXPECT_FALSE(Log::contains("", engine::LogLevel::Error));
}

TEST_F(OperationsTest, MessageWithoutReceiverLogsAnErrorAndGoesOn) {
    SceneObject* o = engine.createObject("Bowl");
    o->addComponent<Probe>();
    EXPECT_EQ(o->sendMessage("Explode"), 0);
    EXPECT_TRUE(Log::contains("SendMessage Explode has no receiver!", engine::LogLevel::Error));
    step();  // the run goes on
}

TEST_F(OperationsTest, ArgumentMustFitTheOperation) {
    auto* probe = engine.createObject("O")->addComponent<Probe>();
    EXPECT_FALSE(probe->call("Count"));    // Count wants an int
    EXPECT_FALSE(probe->call("Poke", 3));  // Poke takes nothing
    EXPECT_TRUE(Log::contains("Probe.Count does not take no argument"));
    EXPECT_TRUE(Log::contains("Probe.Poke does not take an int"));
    EXPECT_TRUE(probe->moments.empty() || probe->moments.back() != "Poke");
}

TEST_F(OperationsTest, DelayedCallFiresOnTheFrameItIsDueAndCanBeCancelled) {
    auto* probe = engine.createObject("O")->addComponent<Probe>();
    probe->invoke("Count", 0.5f, 7);
    probe->invoke("Poke", 0.5f);
    probe->cancelInvoke("Poke");
    step(29);  // 29/60 s: not yet
    EXPECT_EQ(probe->countOf("Count 7"), 0);
    step(1);
    EXPECT_EQ(probe->countOf("Count 7"), 1);
    EXPECT_EQ(probe->countOf("Poke"), 0);
    step(60);
    EXPECT_EQ(probe->countOf("Count 7"), 1) << "fires once";
}

TEST_F(OperationsTest, DelayedCallEndsQuietlyWithItsObject) {
    SceneObject* o = engine.createObject("O");
    auto* probe = o->addComponent<Probe>();
    probe->invoke("Poke", 0.1f);
    o->destroy();
    step(30);
    EXPECT_FALSE(Log::contains("", engine::LogLevel::Error));
}

TEST_F(OperationsTest, DelayedCallOfUnknownOperationIsAnError) {
    auto* probe = engine.createObject("O")->addComponent<Probe>();
    probe->invoke("Nope", 0.1f);
    EXPECT_TRUE(Log::contains("Probe.Nope couldn't be called", engine::LogLevel::Error));
}

// A component whose routine waits for time, then for a flag.
struct Waiter : engine::Component {
    std::vector<std::string> log;
    bool go = false;
    engine::Routine run() {
        log.push_back("begin");
        co_await engine::WaitSeconds{0.2f};
        log.push_back("after 0.2 s at frame " + std::to_string(engine().time().frameCount));
        co_await engine::WaitUntil{[this] { return go; }};
        log.push_back("go");
    }
    static void bind(engine::Binder<Waiter>& b) { b.name("Waiter"); }
};

TEST_F(OperationsTest, RoutineWaitsForSecondsThenForACondition) {
    engine::TypeRegistry::global().add<Waiter>();
    auto* w = engine.createObject("W")->addComponent<Waiter>();
    w->startRoutine(w->run());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    step(12);
    ASSERT_EQ(w->log.size(), 2u);
    EXPECT_EQ(w->log[1], "after 0.2 s at frame 12");
    step(5);
    EXPECT_EQ(w->log.size(), 2u);
    w->go = true;
    step();
    EXPECT_EQ(w->log.back(), "go");
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(OperationsTest, RoutineEndsWhenItsObjectIsHiddenOrDestroyed) {
    engine::TypeRegistry::global().add<Waiter>();
    SceneObject* a = engine.createObject("A");
    SceneObject* b = engine.createObject("B");
    auto* wa = a->addComponent<Waiter>();
    auto* wb = b->addComponent<Waiter>();
    wa->startRoutine(wa->run());
    wb->startRoutine(wb->run());
    a->setActive(false);
    b->destroy();
    step(30);
    EXPECT_EQ(wa->log.size(), 1u);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

}  // namespace
