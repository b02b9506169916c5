// The house ads as a child sees them, rendered offscreen in the real scenes on
// a phone, a tall phone and a tablet: the interstitial fills the screen with
// the game's colour, shows its picture and a close button inside the reference
// area; the banner strip sits at the foot of the loading scene; the rate-us
// dialog sits over the menu; the splash picture covers the splash scene.
// With SPRINKLE_SHOTS_DIR set, each picture is also saved there to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/checkout_paths.h"
#include "ads/custom_mediation_ads_manager.h"
#include "runtime/screen.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "runtime/render/ui.h"
#include "backend/curl_http_client.h"
#include "runtime/testing/harness.h"
#include "support/game_scene_fixture.h"
#include "support/house_ads_feed_fixture.h"
#include "support/house_ads_fixture.h"
#include "support/http_server.h"
#include "support/png_bytes.h"

namespace {

using ads::CP_AdsManager;
using engine::Vec2;

struct Rgb {
    int r, g, b;
};
bool near(Rgb a, Rgb b, int tolerance = 30) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {{"phone", 720, 1280}, {"tall", 1080, 2400}, {"tablet", 1536, 2048}};

class HouseAdsPictures : public testsupport::HouseAdsTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const Shape& s = GetParam();
        std::string error;
        video = engine::sdl::Video::open({"house ads", s.width, s.height, false, true}, error);
        ASSERT_NE(video, nullptr) << error;
        engine.screen().width = s.width;
        engine.screen().height = s.height;
        engine.services().assetsDir = testsupport::builtAssetsDir();
        engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
        device = std::make_shared<engine::sdl::SdlRenderDevice>(video->renderer(), engine.services().assetsDir);
        renderer = &engine.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
        renderer->setDevice(device);
    }
    void TearDown() override {
        if (renderer) renderer->setDevice(nullptr);
    }

    void open(int index) { engine.loadSceneNow(engine.buildTable().byIndex(index)->path, index); }

    /// Draws the frame, keeps its pixels and saves it when asked to.
    void draw(const std::string& what) {
        renderer->draw();
        ASSERT_TRUE(device->readPixels(pixels, width, height));
        if (const char* dir = std::getenv("SPRINKLE_SHOTS_DIR")) {
            std::filesystem::create_directories(dir);
            device->savePng((std::filesystem::path(dir) / (what + "_" + GetParam().name + ".png")).string());
        }
    }
    Rgb atPixel(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, width - 1),
                  y = std::clamp(static_cast<int>(p.y), 0, height - 1);
        const unsigned char* q = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {q[0], q[1], q[2]};
    }
    /// The screen box of an interface element.
    struct Box {
        Vec2 centre, half;
    };
    Box boxOf(const char* name) {
        engine::SceneObject* o = engine.findAll(name).front();
        const engine::Canvas* canvas = engine::canvasOf(*o);
        const engine::Affine2D m = engine::uiToScreen(*o, *canvas, engine.screen());
        const Vec2 size = *engine::uiBoxSize(*o);
        const Vec2 c = m.apply({0, 0}), corner = m.apply({size.x / 2, size.y / 2});
        return {c, {std::abs(corner.x - c.x), std::abs(corner.y - c.y)}};
    }
    bool inside(const Box& b) const {
        return b.centre.x - b.half.x >= -1 && b.centre.x + b.half.x <= width + 1 && b.centre.y - b.half.y >= -1 &&
               b.centre.y + b.half.y <= height + 1;
    }

    std::unique_ptr<engine::sdl::Video> video;
    std::shared_ptr<engine::sdl::SdlRenderDevice> device;
    engine::RenderSystem* renderer = nullptr;
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
};

TEST_P(HouseAdsPictures, TheInterstitialFillsTheScreenWithItsColourPictureAndCloseButton) {
    ASSERT_EQ(testsupport::fillInterstitialsFromFixtureFeed(cpLists(), *settings), "");
    open(1);
    CP_AdsManager::cp(engine)->RequestInterstitial();
    stepSeconds(2.2f);  // the loading scene's midpoint
    ASSERT_TRUE(CP_AdsManager::InterstitialShowed(engine));
    stepSeconds(0.7f);  // the close button's pulse at rest
    draw("interstitial");
    const Rgb game{0xff, 0xd2, 0x7a};  // BgColor0
    for (Vec2 corner : {Vec2{2, 2}, Vec2{float(width - 3), float(height - 3)}, Vec2{2, float(height - 3)}})
        EXPECT_TRUE(near(atPixel(corner), game)) << "the game's colour reaches every corner";
    const Box close = boxOf("InterstitialCloseBtn");
    EXPECT_TRUE(inside(close));
    EXPECT_GE(2 * close.half.x, 0.09f * std::min(width, height)) << "a big target";
    const Rgb ring = atPixel({close.centre.x - close.half.x * 0.6f, close.centre.y});
    EXPECT_TRUE(near(ring, {0xff, 0x6f, 0xa0}, 50)) << "a pink button: " << ring.r << " " << ring.g << " " << ring.b;
    EXPECT_TRUE(near(atPixel(close.centre), {255, 255, 255}, 40)) << "with a white cross";
    const Box picture = boxOf("InterstitialPicture");
    EXPECT_TRUE(inside(picture));
    EXPECT_FALSE(near(atPixel(picture.centre), game)) << "the picture shows over the colour";
}

TEST_P(HouseAdsPictures, TheBannerStripAndTheRateUsDialogShowInsideTheScreen) {
    run().houseAds.LoadedBanner = testsupport::drawnPicture("promo_cookies.svg");
    open(1);
    step();
    ASSERT_TRUE(engine.find("HouseBanner"));
    draw("banner");
    const Box banner = boxOf("HouseBanner");
    EXPECT_TRUE(inside(banner));
    EXPECT_TRUE(near(atPixel({banner.centre.x, banner.centre.y - banner.half.y * 0.75f}), {0xff, 0x8d, 0xb3}, 40))
        << "its pink icing";

    settings->setInt("ShowRateUS", 1);
    open(0);
    step();
    EXPECT_EQ(engine.find("HouseBanner"), nullptr) << "the banner went with the loading scene";
    CP_AdsManager::cp(engine)->ShowRateUsDB();
    stepSeconds(0.8f);  // the panel's pop
    draw("rateus");
    for (const char* control : {"RateUsWindow", "RateNowBtn", "RateLaterBtn"})
        EXPECT_TRUE(inside(boxOf(control))) << control;
}

TEST_P(HouseAdsPictures, TheSplashPictureCoversTheSplashScene) {
    testsupport::TestHttpServer server;
    // The next picture is a real PNG: a failed download would drop its game (and
    // with the last game gone, hide the splash) at a moment set by the clock.
    server.serve("/icecream.png", testsupport::pngBytes(120, 200, 0x8fd3ffff), "image/png");
    server.start();
    engine.services().http = engine::makeCurlHttpClient({2000, 4000});
    settings->setInt("Accepted", 1);
    settings->setString("SplashRefreshTime", "10");
    open(6);
    // The splash scene's feed starts afresh as the scene wakes, so what a feed
    // found earlier is put in place after it: a picture already prepared, and
    // the next one to fetch.
    run().houseAds.sceneSplash.LoadedSplash = testsupport::drawnPicture("promo_cookies.svg");
    run().houseAds.splashAdLists.splashPackages = {"com.sprinkle.cookieparty", "com.sprinkle.icecreamfun"};
    run().houseAds.splashAdLists.splashLinks = {server.url("/cookies.png"), server.url("/icecream.png")};
    run().houseAds.splashAdLists.totalSplashLinks = 2;
    run().houseAds.sceneSplash.SplashlinkNumber = 0;
    run().houseAds.sceneSplash.SplashFirstTime = 1;  // not the run's first picture: the next one only waits
    ads::SplashAdsManager::cp(engine)->ShowSplash();
    stepSeconds(0.5f);
    ASSERT_TRUE(engine.find("HouseSplash"));
    draw("splash");
    const Box splash = boxOf("HouseSplash");
    EXPECT_TRUE(near(atPixel(splash.centre), {0xe0, 0xa8, 0x67}, 40)) << "the cookie in the middle";
    engine.services().http = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HouseAdsPictures, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
