// Completions posted from other threads run on the main thread, in the frame's
// own step, and only while their owner lives.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/engine.h"
#include "core/outside_work.h"
#include "core/scene_object.h"
#include "support/engine_fixture.h"

namespace {

using testsupport::EngineTest;

class OutsideWorkTest : public EngineTest {};

TEST_F(OutsideWorkTest, AStormFromWorkerThreadsRunsWholeAndInOrderOnTheMainThread) {
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                engine.outsideWork().post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
        });
    // Frames go on while the workers post.
    for (int frame = 0; frame < 50; ++frame) step();
    for (auto& w : workers) w.join();
    step();
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(engine.outsideWork().pendingCount(), 0u);
}

TEST_F(OutsideWorkTest, ACompletionWhoseOwnerDiedIsDroppedUnrun) {
    engine::SceneObject* alive = engine.createObject("Alive");
    engine::SceneObject* doomed = engine.createObject("Doomed");
    int ranAlive = 0, ranDoomed = 0;
    engine::ObjectRef aliveRef(alive), doomedRef(doomed);
    std::thread([&] {
        engine.outsideWork().post(aliveRef, [&] { ++ranAlive; });
        engine.outsideWork().post(doomedRef, [&] { ++ranDoomed; });
    }).join();
    doomed->destroy();
    step();  // the destruction at the end of this frame comes after the outside step
    step();
    EXPECT_EQ(ranAlive, 1);
    EXPECT_EQ(ranDoomed, 1) << "the owner was still alive in the frame's outside step";

    std::thread([&] { engine.outsideWork().post(doomedRef, [&] { ++ranDoomed; }); }).join();
    step();
    EXPECT_EQ(ranDoomed, 1) << "a completion of a dead owner must not run";
}

TEST_F(OutsideWorkTest, ACompletionThatPostsAgainLeavesTheRepostForTheNextFrame) {
    std::vector<std::string> order;
    engine.outsideWork().post([&] {
        order.push_back("first");
        engine.outsideWork().post([&] { order.push_back("reposted"); });
    });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "reposted"}));
}

TEST(OutsideWorkLifetime, PostsAfterTheEngineHasGoneAreDroppedSafely) {
    std::shared_ptr<engine::OutsideWork> queue;
    int ran = 0;
    {
        engine::Engine e;
        queue = e.outsideWorkShared();
        queue->post([&] { ++ran; });
    }
    std::thread([&] { queue->post([&] { ++ran; }); }).join();
    EXPECT_EQ(queue->pendingCount(), 0u);
    EXPECT_EQ(queue->runPending(), 0u);
    EXPECT_EQ(ran, 0);
}

}  // namespace
