// The order of one frame, as engine.h writes it down; the paused frame; and the
// children a persistent object lends to the scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/routine.h"
#include "runtime/physics/collider.h"
#include "runtime/tween/tween_engine.h"
#include "support/engine_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

std::vector<std::string> g_heard;
void note(std::string what) { g_heard.push_back(std::move(what)); }

// Notes the moments it hears as "<role> <moment>". Objects made before the
// recorded frame keep their own first frames and frame steps quiet.
struct FrameRecorder : engine::Component {
    std::string role;
    bool quietFrames() const { return role == "hero" || role == "doomed"; }
    void say(const std::string& m) const { note(role + " " + m); }

    void awake() override {
        if (role == "newcomer") say("wakes");
    }
    void start() override {
        if (!quietFrames()) say("start");
    }
    void update() override {
        if (!quietFrames()) say("update");
    }
    void onPointerDown() override { say("pointer down"); }
    void onPointerUp() override { say("pointer up"); }
    void onTriggerEnter(engine::Collider&) override { say("trigger enter"); }
    void onSceneUnload() override { say("scene unload"); }
    void onDestroy() override { say("destroy"); }
    void onApplicationPause(bool paused) override { say(paused ? "paused" : "resumed"); }
    void Ring() { say("delayed call"); }

    static void bind(engine::Binder<FrameRecorder>& b) {
        b.name("FrameRecorder");
        b.field("role", &FrameRecorder::role);
        b.op("Ring", &FrameRecorder::Ring);
    }
};

struct NotingSystem : engine::System {
    explicit NotingSystem(std::string n) : name(std::move(n)) {}
    void step(float) override { note(name); }
    std::string name;
};

engine::Routine routineAfterAFrame(FrameRecorder* r) {
    co_await engine::NextFrame{};
    r->say("routine");
}

class FrameOrderTest : public testsupport::EngineTest {
protected:
    FrameOrderTest() {
        engine::TypeRegistry::global().add<FrameRecorder>();
        for (auto [phase, name] :
             {std::pair{engine::Phase::Animation, "animation"}, std::pair{engine::Phase::Particles, "particles"},
              std::pair{engine::Phase::Draw, "drawing"}})
            engine.addSystem(phase, std::make_shared<NotingSystem>(name));
    }
    ~FrameOrderTest() override { g_heard.clear(); }

    FrameRecorder* recorder(const char* name, const char* role, Vec3 at = {}) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(at);
        auto* r = o->addComponent<FrameRecorder>();
        r->role = role;
        return r;
    }
    /// A hero with a trigger, and another trigger far off; one frame run, unrecorded.
    void buildWorld() {
        hero = recorder("Hero", "hero");
        hero->object().addComponent<engine::BoxCollider>();
        other = engine.createObject("Other");
        other->setPosition({5, 0, 0});
        other->addComponent<engine::BoxCollider>();
        step();
        g_heard.clear();
    }
    /// Work of every kind, due in the next frame.
    void queueWork() {
        harness.press({-0.3f, 0});  // on the hero, clear of the other trigger
        hero->invoke("Ring", 0);
        hero->startRoutine(routineAfterAFrame(hero));
        engine.outsideWork().post([] { note("outside completion"); });
        engine.tweens().timer(hero->object(), 0).onComplete([] { note("tween"); });
    }

    FrameRecorder* hero = nullptr;
    SceneObject* other = nullptr;
};

TEST_F(FrameOrderTest, OneFrameRunsEveryMomentInTheWrittenOrder) {
    buildWorld();
    recorder("Latecomer", "latecomer");
    recorder("Doomed", "doomed")->object().destroy();
    queueWork();
    other->setPosition({0.8f, 0, 0});  // now overlapping the hero
    engine.loadSceneFile(testsupport::fixture("frame_next.json"));

    step();
    const std::vector<std::string> frame = {
        "hero pointer down",  // 1. input
        "latecomer start",    // 2. first frames
        "latecomer update",   // 3. frame steps
        "hero delayed call",
        "hero routine",        // 4. delayed calls, routines
        "outside completion",  // 5. outside completions
        "tween",               // 6. tweens
        "animation",           // 7.
        "hero trigger enter",  // 8. triggers
        "particles",           // 9.
        "doomed destroy",      // 10. destruction, then the scene change:
        "hero scene unload",
        "latecomer scene unload",  //     the old scene hears it is going,
        "hero destroy",
        "latecomer destroy",  //     goes,
        "newcomer wakes",     //     and the new one wakes;
        "newcomer start",     // 11. its first frames before ...
        "drawing",            // 12. ... it is drawn
    };
    EXPECT_EQ(g_heard, frame);

    g_heard.clear();
    step();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"newcomer update", "animation", "particles", "drawing"}))
        << "the newcomer's first frame ran once";
}

TEST_F(FrameOrderTest, APausedFrameRunsOnlyOutsideCompletionsAndDrawing) {
    buildWorld();
    harness.press({-0.3f, 0});
    step();
    ASSERT_EQ(g_heard.front(), "hero pointer down");
    g_heard.clear();

    engine.setApplicationPaused(true);  // an ad covers the game, the finger still down
    EXPECT_TRUE(engine.applicationPaused());
    EXPECT_EQ(g_heard, std::vector<std::string>{"hero paused"});
    g_heard.clear();
    harness.release();  // the finger lifts over the ad ...
    queueWork();        // ... and taps it again
    const float time = engine.time().time;
    step(3);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"outside completion", "drawing", "drawing", "drawing"}));
    EXPECT_EQ(engine.time().time, time) << "game time stands still";

    g_heard.clear();
    engine.outsideWork().post([this] { engine.setApplicationPaused(false); });  // the ad's close callback
    step();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hero resumed", "drawing"}));

    g_heard.clear();
    step();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hero pointer up", "hero delayed call", "hero routine", "tween",
                                                 "animation", "particles", "drawing"}))
        << "the press held before the pause ends; the tap over the ad never reaches the game";
}

TEST_F(FrameOrderTest, BorrowedChildrenGoHomeBeforeTheirBorrowerGoes) {
    SceneObject* lender = engine.createObject("Lender");
    lender->markPersistent();
    lender->setPosition({-3, 1, 0});
    const char* names[] = {"Effect", "Loose", "Gift", "Back", "Passed"};
    for (const char* n : names) {
        SceneObject* c = engine.createObject(n, lender);
        c->setLocalPosition({1, 2, 0});
        c->setLocalScale({0.5f, 0.5f, 1});
    }
    SceneObject* bowl = engine.createObject("Bowl");
    bowl->setPosition({3, -2, 0});
    bowl->setLocalScale({2, 2, 1});
    SceneObject* plate = engine.createObject("Plate");
    auto child = [&](const char* n) { return lender->findChild(n); };
    SceneObject* effect = child("Effect");
    SceneObject* gift = child("Gift");
    SceneObject* back = child("Back");
    SceneObject* passed = child("Passed");
    const engine::ObjectRef giftRef(gift);

    effect->setParent(bowl);
    effect->setLocalPosition({0, 0.71f, 0});
    child("Loose")->setParent(nullptr);  // to the scene's root
    gift->setParent(bowl);
    gift->destroy();  // the scene may destroy what it borrowed
    back->setParent(bowl);
    back->setParent(lender);  // the lender took it back itself
    passed->setParent(bowl);
    passed->setParent(plate);  // handed on inside the scene
    plate->destroy();
    step();
    EXPECT_EQ(passed->parent(), lender) << "a borrower destroyed mid-scene gives it back";
    EXPECT_FALSE(giftRef) << "destroyed on purpose, it stays destroyed";

    engine.loadSceneFile(testsupport::fixture("frame_next.json"));
    step();
    std::vector<std::string> home;
    for (SceneObject* c : lender->children()) home.push_back(c->name());
    // Back in the places they left; "Back" is where the lender itself put it.
    EXPECT_EQ(home, (std::vector<std::string>{"Effect", "Loose", "Passed", "Back"}));
    for (SceneObject* c : lender->children()) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->localPosition().x, 1);
        EXPECT_EQ(c->localPosition().y, 2);
        EXPECT_EQ(c->localScale().x, 0.5f);
    }
    EXPECT_EQ(engine.loanCount(), 0u);
    EXPECT_EQ(engine.findAll("Bowl").size(), 0u);
}

}  // namespace
