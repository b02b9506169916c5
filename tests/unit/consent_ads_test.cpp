// No ad before consent: on a first start the splash scene's consent panel is up
// with the desktop test network behind the ad layer and house ads ready to
// show, and nothing is initialised, loaded or shown until a grown-up accepts;
// then the network is initialised directed at children with that consent, and
// its banner follows.
#include <gtest/gtest.h>

#include "ads/cp_ads_manager.h"
#include "ads/custom_mediation_ads_manager.h"
#include "ads/house_ad_spots.h"
#include "ads/splash_ads_manager.h"
#include "core/log.h"
#include "runtime/render/image.h"
#include "runtime/testing/test_ad_overlay.h"
#include "runtime/services/settings_store.h"
#include "runtime/testing/test_ad_network.h"
#include "runtime/services/url_opener.h"
#include "support/data_dir.h"
#include "support/game_scene_fixture.h"

namespace {

using ads::CP_AdsManager;
using ads::CpAdLists;
using engine::Log;

class ConsentAds : public testsupport::GameSceneTest {
protected:
    ConsentAds() {
        engine.services().settings = settings;
        engine.services().urls = std::make_shared<engine::RecordingUrlOpener>();
        network->deliverThrough(engine.outsideWorkShared());
        engine.services().ads = network;
        overlay = engine::TestAdOverlay::install(engine, network);
    }
    ~ConsentAds() override { engine.setApplicationPaused(false); }
    /// What the house ads would show, had consent been given: an interstitial
    /// prepared and allowed, the rate-us dialog allowed, a banner picture held.
    void houseAdsReady() {
        settings->setString("CPF", "true");
        settings->setInt("ShowRateUS", 1);
        run().houseAds.cpAdLists.interstitialPackages = {"com.maker.party"};
        run().houseAds.cpAdLists.bgColorsList = {"#ffcc00"};
        run().houseAds.cpAdLists.interstitialLinks = {engine::solidPicture(4, 6, 0x102030ffu)};
        run().houseAds.cpAdLists.totalInterstitialLinks = 1;
        run().houseAds.cpAdLists.bannerPackages = {"com.maker.banner"};
        run().houseAds.cpAdLists.bannerLinks = {"http://127.0.0.1:9/none.png"};
        run().houseAds.cpAdLists.totalBannerLinks = 1;
    }
    /// Every house ad asked to show, as the scenes and the ad layer ask.
    void askHouseAds() {
        CP_AdsManager* m = CP_AdsManager::cp(engine).get();
        ASSERT_TRUE(m);
        m->RequestBanner();  // the feed's one request
        m->RequestInterstitial();
        m->ShowInterstitial();
        m->ShowRateUsDB();
        m->ShowBannerVisual();
        ads::CustomMediationAdsManager::RequestFromLoadingScene(engine);
    }
    bool shown(const char* name) { return named(name)->activeInHierarchy(); }

    testsupport::DataDir data;  // a first start: nothing on record
    std::shared_ptr<engine::FileSettingsStore> settings = std::make_shared<engine::FileSettingsStore>(data.path());
    std::shared_ptr<engine::TestAdNetwork> network =
        std::make_shared<engine::TestAdNetwork>(engine::TestAdSettings{.loadSeconds = 1.0f});
    std::shared_ptr<engine::TestAdOverlay> overlay;
};

TEST_F(ConsentAds, NoAdInitialisesLoadsOrShowsBeforeTheConsentPanelIsAccepted) {
    engine.loadSceneNow(testsupport::builtAssetsDir() + "/scenes/splash.json");
    houseAdsReady();
    stepSeconds(6);  // far past the network's initialisation and load times
    ASSERT_TRUE(shown("ConsentPanel"));
    askHouseAds();
    stepSeconds(1);

    EXPECT_EQ(network->initialiseCalls(), 0) << "the network is not initialised before consent";
    EXPECT_FALSE(network->bannerShowing());
    EXPECT_FALSE(network->interstitialShowing());
    EXPECT_FALSE(shown("HouseInterstitial"));
    EXPECT_FALSE(shown("RateUsDialog"));
    EXPECT_FALSE(shown("HouseBanner"));
    EXPECT_FALSE(CP_AdsManager::InterstitialShowed(engine));
    EXPECT_FALSE(Log::contains("Requesting Banner")) << "no banner picture is fetched";

    // A grown-up ticks the box and accepts.
    ASSERT_TRUE(harness.tap("ToggleBox")) << harness.lastError();
    ASSERT_TRUE(harness.tap("AcceptBtn")) << harness.lastError();
    step();
    EXPECT_EQ(network->initialiseCalls(), 1);
    EXPECT_TRUE(network->config().directedAtChildren);
    EXPECT_TRUE(network->config().consentAccepted);
    EXPECT_TRUE(Log::contains("AdNetwork(test): initialising (consent on record: yes, directed at children)"));
    EXPECT_FALSE(network->bannerShowing()) << "the banner follows the initialisation";
    stepSeconds(3);
    EXPECT_TRUE(network->bannerShowing());
    EXPECT_EQ(network->initialiseCalls(), 1) << "once a run";
    EXPECT_TRUE(Log::contains("Requesting Banner 1")) << "the feed's banner request, made again";

    // The house ads are allowed now too.
    CP_AdsManager::cp(engine)->ShowInterstitial();
    EXPECT_TRUE(CP_AdsManager::InterstitialShowed(engine));
}

TEST_F(ConsentAds, WithConsentOnRecordTheNetworkInitialisesAtOnce) {
    settings->setInt("Accepted", 1);
    engine.loadSceneNow(testsupport::builtAssetsDir() + "/scenes/splash.json");
    step();
    EXPECT_FALSE(shown("ConsentPanel"));
    EXPECT_EQ(network->initialiseCalls(), 1);
    EXPECT_TRUE(network->config().consentAccepted);
    EXPECT_TRUE(network->config().directedAtChildren);
}

}  // namespace
