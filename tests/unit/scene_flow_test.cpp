// Scene changes through the loading scene, the splash timer, and the screen
// ratio maths the first scene uses.
#include <gtest/gtest.h>

#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "shell/aspect_ratio.h"
#include "shell/interaction_helpers.h"
#include "shell/scene_flow.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {

using engine::Log;
using shell::LoadingScreen;

class SceneFlowTest : public testsupport::EngineTest {
protected:
    SceneFlowTest() {
        engine.buildTable().load(testsupport::fixture("flow/build.json"));
        LoadingScreen::midpointRequest(engine) = [this] {
            ++midpoints;
            midpointAt = engine.time().time;
        };
    }

    int midpoints = 0;
    double midpointAt = -1;
};

TEST_F(SceneFlowTest, LoadingBarFillsInTwoHalvesThenOpensTheStoredScene) {
    engine.loadSceneNow(engine.buildTable().byIndex(0)->path, 0, "0.Home");
    shell::LoadScene::LoadingScreenActivate(engine, 4);
    EXPECT_EQ(LoadingScreen::_sceneIndex(engine), 4);
    step();
    ASSERT_EQ(engine.currentSceneName(), "1.LoadingScene");
    const double opened = engine.time().time;
    const auto* bar = engine.find("Bar")->getComponent<engine::Image>();

    stepSeconds(1.0f);
    EXPECT_NEAR(bar->fillAmount, 0.25f, 0.02f) << "linear: a quarter after 1 s";
    stepSeconds(1.1f);
    EXPECT_EQ(midpoints, 1);
    EXPECT_NEAR(midpointAt - opened, 2.0, 1.5 / 60) << "the midpoint request comes as the second half starts";
    stepSeconds(1.0f);
    EXPECT_NEAR(bar->fillAmount, 0.75f, 0.03f);
    EXPECT_EQ(engine.currentSceneIndex(), 1) << "still loading before 4 s";
    stepSeconds(1.0f);
    EXPECT_EQ(engine.currentSceneIndex(), 4);
    EXPECT_EQ(midpoints, 1) << "exactly once per visit";
}

TEST_F(SceneFlowTest, EveryVisitStartsTheBarAgainAndHomeGoesThroughLoading) {
    LoadingScreen::midpointRequest(engine) = nullptr;
    engine.loadSceneNow(engine.buildTable().byIndex(4)->path, 4, "4.Sponge");
    engine.find("Sponge")->addComponent<shell::LoadScene>()->LoadHome();
    step();
    ASSERT_EQ(engine.currentSceneIndex(), 1);
    EXPECT_EQ(engine.find("Bar")->getComponent<engine::Image>()->fillAmount, 0.0f);
    stepSeconds(2.1f);
    EXPECT_TRUE(Log::contains("loading midpoint: no ad request is attached"));
    stepSeconds(2.0f);
    EXPECT_EQ(engine.currentSceneIndex(), 0);
}

TEST_F(SceneFlowTest, SplashOpensItsSceneDirectlyAfterSeventeenSeconds) {
    engine.loadSceneNow(engine.buildTable().byIndex(6)->path, 6, "6.Splash");
    stepSeconds(16.9f);
    EXPECT_EQ(engine.currentSceneIndex(), 6);
    stepSeconds(0.2f);
    EXPECT_EQ(engine.currentSceneIndex(), 4) << "directly, without the loading scene";
}

TEST_F(SceneFlowTest, MyButtonSendsItsCallWithAnArgumentUnlessMinusOne) {
    testsupport::registerProbes();
    struct Case {
        int parameterInt;
        const char* method;
        const char* heard;
    };
    const Case cases[] = {{-1, "Poke", "Poke"}, {0, "Count", "Count 0"}, {7, "Count", "Count 7"}};
    for (const Case& c : cases) {
        engine::SceneObject* target = engine.createObject("Target");
        auto* probe = target->addComponent<testsupport::Probe>();
        engine::SceneObject* o = engine.createObject("Button");
        o->addComponent<engine::BoxCollider>();
        auto* button = o->addComponent<shell::MyButton>();
        button->targetObject = engine::ObjectRef(target);
        button->methodName = c.method;
        button->parameterInt = c.parameterInt;
        harness.press(o->position().xy());
        step();
        harness.release();
        step();
        EXPECT_EQ(probe->countOf(c.heard), 1) << c.parameterInt;
        o->destroy();
        target->destroy();
        step();
    }
}

TEST(AspectRatio, SmallWholeRatiosOfScreenSizes) {
    struct Case {
        int w, h;
        float x, y;
    };
    const Case cases[] = {
        {1920, 1080, 16, 9}, {1080, 1920, 9, 16}, {1080, 2340, 6, 13}, {1170, 2532, 61, 132},
        {720, 1280, 9, 16},  {1200, 1920, 5, 8},  {1536, 2048, 3, 4},  {100, 100, 1, 1},
    };
    for (const Case& c : cases) {
        const engine::Vec2 r = shell::AspectRatio::GetAspectRatio(c.w, c.h);
        EXPECT_EQ(r.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.y) << c.w << "x" << c.h;
    }
    EXPECT_FLOAT_EQ(shell::AspectRatio::GetAspectRatio(1080, 1920).x / 16.0f, 0.5625f);
}

TEST(AspectRatio, DebugFormsLogTheSearch) {
    Log::setEcho(false);
    Log::clear();
    shell::AspectRatio::GetAspectRatio(1920, 1080, true);
    shell::AspectRatio::GetAspectRatio(engine::Vec2{1080.5f, 1920}, true);
    shell::AspectRatio::GetAspectRatio(1080, 1920, false);
    EXPECT_TRUE(Log::contains("Aspect ratio is 16:9 (Resolution: 1920x1080)"));
    EXPECT_TRUE(Log::contains("(Resolution: 1080.5x1920)"));
    EXPECT_EQ(Log::count("Aspect ratio is"), 2);
}

}  // namespace
