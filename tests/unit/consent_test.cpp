// The first scene's consent panel, screen policy and camera aspect.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/screen.h"
#include "runtime/render/camera.h"
#include "runtime/services/settings_store.h"
#include "shell/consent_and_screen.h"
#include "shell/screen_fitting.h"
#include "support/engine_fixture.h"

namespace {

using shell::PotraitKroScreneko;

class ConsentTest : public testsupport::EngineTest {
protected:
    ConsentTest() {
        dir = std::filesystem::path(::testing::TempDir()) / ("consent-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(dir);
        engine.createObject("Main Camera")->addComponent<engine::Camera>();
        panel = engine.createObject("ConsentPanel");
        next = engine.createObject("Menu");
        panel->setActive(false);
        next->setActive(false);
        host = engine.createObject("Start");
        host->setActive(false);
        starter = host->addComponent<PotraitKroScreneko>();
        starter->isConsent = true;
        starter->consentObj = engine::ObjectRef(panel);
        starter->consentNext = engine::ObjectRef(next);
    }
    ~ConsentTest() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    engine::SceneObject *panel, *next, *host;
    PotraitKroScreneko* starter;
};

TEST_F(ConsentTest, PanelIsAskedUntilAcceptedThenSkipped) {
    host->setActive(true);
    EXPECT_TRUE(panel->activeSelf());
    host->setActive(false);
    panel->setActive(false);
    host->setActive(true);
    EXPECT_TRUE(panel->activeSelf()) << "asked again on every activation while not accepted";

    starter->AcceptConsent();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(engine::FileSettingsStore(dir).getInt("Accepted"), 1) << "kept on disk";

    panel->setActive(true);
    next->setActive(false);
    host->setActive(false);
    host->setActive(true);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(ConsentTest, ScreenPolicyFrameRateAndCameraAspect) {
    struct Case {
        int w, h;
        bool neverSleep;
        float aspect;
    };
    const Case cases[] = {{1080, 1920, true, 0.5625f}, {1170, 2532, false, 61.0f / 132.0f}, {1536, 2048, false, 0.75f}};
    for (const Case& c : cases) {
        engine.screen().width = c.w;
        engine.screen().height = c.h;
        engine.screen().targetFrameRate = 30;
        starter->sleepTime_On = c.neverSleep;
        host->setActive(false);
        host->setActive(true);
        EXPECT_EQ(engine.screen().sleep,
                  c.neverSleep ? engine::SleepPolicy::NeverSleep : engine::SleepPolicy::SystemSetting);
        EXPECT_EQ(engine.screen().targetFrameRate, 60);
        EXPECT_FLOAT_EQ(engine::Camera::main(engine)->aspect, c.aspect) << c.w << "x" << c.h;
    }
}

TEST_F(ConsentTest, TickBoxFlipsTheMarkAndTheAcceptButtonTogether) {
    engine::SceneObject* mark = engine.createObject("Tick");
    mark->setActive(false);
    auto* accept = engine.createObject("Accept")->addComponent<engine::Button>();
    accept->interactable = false;
    auto* box = engine.createObject("TickBox")->addComponent<shell::toggleOnOff>();
    box->myToggle = engine::ObjectRef(mark);
    box->accepted = accept;
    box->ToggleClicked();
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_TRUE(accept->interactable);
    box->ToggleClicked();
    EXPECT_FALSE(mark->activeSelf()) << "a second tick restores both";
    EXPECT_FALSE(accept->interactable);
}

TEST_F(ConsentTest, CanvasesOfSomeShapesMatchTheHeight) {
    struct Case {
        int w, h;
        const char* logged;
        bool byHeight;
    };
    const Case cases[] = {
        {1200, 1920, "0.62", true},  // 0.625: 62.5 rounds to even 62
        {1080, 1920, "0.56", false}, {1536, 2048, "0.75", true},  {1440, 2400, "0.6", true},
        {1180, 2000, "0.59", true},  {720, 1080, "0.67", true},   {1220, 2000, "0.61", false},
        {1260, 2000, "0.63", false}, {1480, 2000, "0.74", false}, {1600, 2000, "0.8", false},
    };
    for (const Case& c : cases) {
        engine::Log::clear();
        engine.screen().width = c.w;
        engine.screen().height = c.h;
        engine::SceneObject* canvas = engine.createObject("Canvas");
        auto* scaler = canvas->addComponent<engine::CanvasScaler>();
        auto* fit = engine.createObject("Fit")->addComponent<shell::CameraMultiResolution>();
        fit->canvas1 = scaler;  // canvas2 left empty on purpose
        fit->isGamePlay = true;
        step();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.byHeight ? 1.0f : 0.0f) << c.w << "x" << c.h;
        EXPECT_TRUE(engine::Log::contains(c.logged)) << c.w << "x" << c.h;
        EXPECT_EQ(engine.screen().sleep, engine::SleepPolicy::NeverSleep);
        canvas->destroy();
        fit->object().destroy();
        step();
    }
}

}  // namespace
