// House interstitials played through the real menu, loading and kitchen scenes
// (tests/play/house_interstitial.play), with no network ads and the list filled
// from a small feed of our own: shown at each loading scene's midpoint, closed
// by the close button at once and by the back key after half a second, the game
// muted meanwhile and never quit by that back key; a tap on the picture opens
// the store page once the grown-ups' gate is answered.
#include <gtest/gtest.h>

#include "support/checkout_paths.h"
#include "ads/custom_mediation_ads_manager.h"
#include "app/play_script.h"
#include "core/log.h"
#include "support/game_scene_fixture.h"  // builtAssetsDir, the scenes' singletons
#include "support/house_ads_feed_fixture.h"
#include "support/house_ads_fixture.h"
#include "support/run_app.h"
#include "support/data_dir.h"
#include "support/sample_feed.h"

namespace {

using ads::CP_AdsManager;

class HouseAdsPlay : public testsupport::HouseAdsTest {
protected:
    HouseAdsPlay() {
        engine.services().assetsDir = testsupport::builtAssetsDir();
        engine.buildTable().load(checkout::sourceDir() + "/assets/scenes/build.json");
    }
};

TEST_F(HouseAdsPlay, TheLoadingScenesShowHouseInterstitialsThatTheCloseButtonAndTheBackKeyClose) {
    // After the menu has woken: a feed placed there starts by emptying the lists
    // (and, without an HTTP client here, stops at once).
    engine.loadSceneNow(engine.buildTable().byIndex(0)->path, 0, "0.Home");
    const std::string why = testsupport::fillInterstitialsFromFixtureFeed(cpLists(), *settings);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_TRUE(ads::HouseAdRequests::requestInterstitial(engine)) << "the menu's house-ad manager registered";
    ads::HouseAdRequests::requestInterstitial(engine)();  // the feed's first request, once the pictures are in

    const auto script = app::loadPlayScript(checkout::sourceDir() + "/tests/play/house_interstitial.play");
    const auto error = app::runPlayScript(script, engine, harness);
    ASSERT_FALSE(error) << *error;
    EXPECT_FALSE(engine.quitRequested()) << "the back key closed the interstitial, it did not quit";
    EXPECT_FALSE(CP_AdsManager::InterstitialShowed(engine));
    EXPECT_EQ(run().houseAds.linkNumber, 1) << "three games shown, the rotation started over";
    EXPECT_NE(run().houseAds.LoadedInst, nullptr) << "the next game is ready for the next loading scene";
    EXPECT_EQ(urls->opened(), (std::vector<std::string>{"market://details?id=com.sprinkle.cookieparty"}))
        << "closing never opens the store; a tap opens it once the gate is answered";
}

TEST(HouseAdsSampleFeed, TheGameShowsTheSampleFeedsInterstitialsAtTheLoadingScenes) {
    testsupport::TestHttpServer server;
    testsupport::serveSampleFeed(server);
    testsupport::DataDir data;
    ASSERT_FALSE(data.path().empty());
    const auto r = testsupport::runApp("--headless --ads none --data-dir " + data.path() + " --feed " +
                                       server.url("/main.plist") + " --play tests/play/house_ads_sample_feed.play");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.says("AdNetwork(none): no interstitial is cached; the house interstitial was offered"))
        << "the ad wrapper falls back to the house interstitial\n"
        << r.output;
    // Two different games, in the feed's order.
    const size_t first = r.output.find("Custom InterstitialLog: market://details?id=");
    ASSERT_NE(first, std::string::npos) << r.output;
    const size_t second = r.output.find("Custom InterstitialLog: market://details?id=", first + 1);
    ASSERT_NE(second, std::string::npos) << r.output;
    EXPECT_NE(r.output.substr(first, 80), r.output.substr(second, 80));
    EXPECT_FALSE(r.says("QuitAPP")) << "the back key closed the interstitial";
}

TEST(QuitKey, TheBackKeyInAKitchenEndsTheGameWithExitCodeZero) {
    const auto r = testsupport::runApp("--headless --scene 4 --play tests/play/kitchen_back_quits.play --seconds 30");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.says("QuitAPP: the back key quits the game")) << r.output;
    EXPECT_FALSE(r.says("play step failed")) << r.output;
}

}  // namespace
