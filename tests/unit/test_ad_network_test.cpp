// The desktop test network behind the ad layer: its life cycle as a person sees
// it (initialise, load, banner, an interstitial that covers and pauses the game
// and closes by its button or the back key once the button shows), no fill,
// and a failed initialisation; and, by pixels, that it draws what it says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ads/custom_mediation_ads_manager.h"
#include "core/log.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "runtime/testing/test_ad_overlay.h"
#include "runtime/services/settings_store.h"
#include "support/data_dir.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {

using ads::CustomMediationAdsManager;
using engine::Log;

class TestAdNetworkTest : public testsupport::EngineTest {
protected:
    void install(engine::TestAdSettings settings = {}) {
        testsupport::registerProbes();
        if (!engine.find("Main Camera")) {
            engine::SceneObject* cam = engine.createObject("Main Camera");
            cam->setPosition({0, 0, -10});
            cam->addComponent<engine::Camera>();
        }
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(consentData.path());
        engine.services().settings->setInt("Accepted", 1);  // a grown-up has accepted the consent panel
        network = std::make_shared<engine::TestAdNetwork>(settings);
        network->deliverThrough(engine.outsideWorkShared());
        network->onCovering = [this](bool covering) { engine.setApplicationPaused(covering); };
        engine.services().ads = network;
        overlay = engine::TestAdOverlay::install(engine, network);
        engine.createObject("Ads")->addComponent<CustomMediationAdsManager>();
    }
    ~TestAdNetworkTest() override { engine.setApplicationPaused(false); }
    CustomMediationAdsManager& wrapper() { return *CustomMediationAdsManager::INSTANCE_MAM(engine).get(); }

    testsupport::DataDir consentData;
    std::shared_ptr<engine::TestAdNetwork> network;
    std::shared_ptr<engine::TestAdOverlay> overlay;
};

TEST_F(TestAdNetworkTest, ABannerThenAnInterstitialThatPausesTheGameUntilItIsClosed) {
    install({.loadSeconds = 1.0f, .closeAfterSeconds = 3.0f});
    engine::SceneObject* toy = engine.createObject("Toy");
    toy->addComponent<engine::BoxCollider>()->size = {2, 2};
    auto* probe = toy->addComponent<testsupport::Probe>();

    stepSeconds(0.6f);
    EXPECT_TRUE(Log::contains("AdNetwork(test): initialisation: success true"));
    EXPECT_FALSE(network->bannerShowing());
    stepSeconds(2.1f);  // loaded after 1 s, shown at the next poll
    EXPECT_TRUE(network->bannerShowing());
    EXPECT_TRUE(Log::contains("banner ad shown"));
    ASSERT_TRUE(network->isInterstitialLoaded());

    wrapper().ShowInterstitialAd();
    step();
    EXPECT_TRUE(network->interstitialShowing());
    EXPECT_TRUE(engine.applicationPaused()) << "the ad covers the game as on a phone";
    EXPECT_TRUE(Log::contains("interstitial ad shown"));
    const double gameTime = engine.time().time;

    // A child taps the game under the ad, and the close button before it shows.
    harness.press({0, 0});
    step();
    harness.release();
    step();
    EXPECT_FALSE(harness.tap("TestAdClose")) << "no close button for the first seconds";
    harness.backKey();
    EXPECT_TRUE(network->interstitialShowing()) << "the back key waits for the close button too";
    stepSeconds(3.1f);
    EXPECT_EQ(engine.time().time, gameTime) << "game time stands still under the ad";
    EXPECT_EQ(probe->countOf("down"), 0) << "presses on the ad never reach the game";

    ASSERT_TRUE(harness.tap("TestAdClose"));
    step();
    EXPECT_FALSE(network->interstitialShowing());
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_TRUE(Log::contains("interstitial ad closed"));
    EXPECT_GT(engine.time().time, gameTime) << "the game goes on where it was";
    ASSERT_TRUE(harness.tap("Toy"));
    EXPECT_EQ(probe->countOf("down"), 1);

    stepSeconds(1.1f);
    ASSERT_TRUE(network->isInterstitialLoaded()) << "the next one loads after a close";
    wrapper().ShowInterstitialAd();
    stepSeconds(3.1f);
    harness.backKey();
    step();
    EXPECT_FALSE(network->interstitialShowing()) << "the back key closes it once the button shows";
    EXPECT_FALSE(engine.applicationPaused());
}

TEST_F(TestAdNetworkTest, WithoutFillEveryLoadReportsAnErrorAndTriesAgain) {
    install({.fillRate = 0.0f, .loadSeconds = 1.0f});
    stepSeconds(3.7f);
    EXPECT_FALSE(network->isInterstitialLoaded());
    EXPECT_FALSE(network->isBannerLoaded());
    EXPECT_EQ(Log::count("interstitial ad error: no fill"), 3) << "a try a second after the first at 0.5 s";
    wrapper().ShowInterstitialAd();
    step();
    EXPECT_FALSE(network->interstitialShowing());
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_TRUE(Log::contains("no interstitial is cached"));
}

TEST_F(TestAdNetworkTest, AFailedInitialisationShowsNothingAllRun) {
    install({.initialisationFails = true, .loadSeconds = 0.5f});
    stepSeconds(4.0f);
    EXPECT_TRUE(Log::contains("AdNetwork(test): initialisation: success false"));
    EXPECT_FALSE(network->isBannerLoaded());
    EXPECT_FALSE(network->bannerShowing());
}

// By pixels: a 180 x 320 picture on black.
class TestAdPixels : public TestAdNetworkTest {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        video_ = engine::sdl::Video::open({"test ad pixels", 180, 320, false, true}, error).release();
        ASSERT_NE(video_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete video_;
        video_ = nullptr;
    }
    void SetUp() override {
        engine.screen().width = 180;
        engine.screen().height = 320;
        device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), engine.services().assetsDir);
        renderer = &engine.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
        renderer->setDevice(device);
        engine::SceneObject* cam = engine.createObject("Main Camera");
        cam->setPosition({0, 0, -10});
        cam->addComponent<engine::Camera>()->background = {0, 0, 0, 1};
    }
    void TearDown() override { renderer->setDevice(nullptr); }
    /// The colour at a picture pixel, 0..1.
    engine::Color at(int x, int y) {
        renderer->draw();
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readPixels(rgba, w, h));
        if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
        const unsigned char* q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, 1};
    }

    static inline engine::sdl::Video* video_ = nullptr;
    std::shared_ptr<engine::sdl::SdlRenderDevice> device;
    engine::RenderSystem* renderer = nullptr;
};

TEST_F(TestAdPixels, TheBannerStripsTheTopAndTheInterstitialCoversThePicture) {
    install({.loadSeconds = 0.2f, .closeAfterSeconds = 1.0f});
    const engine::Color before = at(4, 4);
    EXPECT_LT(before.r + before.g + before.b, 0.05f) << "nothing over the game before the banner";
    stepSeconds(2.0f);
    ASSERT_TRUE(network->bannerShowing());
    const engine::Color strip = at(90, 4);
    EXPECT_GT(strip.r, 0.9f);
    EXPECT_GT(strip.g, 0.7f) << "the banner's yellow strip at the top";
    const engine::Color below = at(4, 200);
    EXPECT_LT(below.r + below.g + below.b, 0.05f) << "the banner leaves the game below it alone";

    wrapper().ShowInterstitialAd();
    step();
    const engine::Color shade = at(4, 300);
    EXPECT_GT(shade.b, shade.g) << "the interstitial's dark shade covers the whole picture";
    EXPECT_GT(shade.r + shade.g + shade.b, 0.1f);
    stepSeconds(1.1f);
    const auto close = overlay->pointOf("TestAdClose");
    ASSERT_TRUE(close);
    const engine::Color button = at(static_cast<int>(close->x) + 2, static_cast<int>(close->y) + 6);
    EXPECT_GT(button.r, 0.8f) << "the close button shows once its time has come";
}

}  // namespace
