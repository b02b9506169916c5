// The network-ad wrapper over a recording network: one initialisation a run, a
// banner polled each second until it loads, interstitials with the house
// fallback, the time scale put back by every interstitial event, and reports
// from other threads that reach the game only on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ads/custom_mediation_ads_manager.h"
#include "core/log.h"
#include "runtime/testing/recording_ad_network.h"
#include "runtime/services/settings_store.h"
#include "shell/scene_flow.h"
#include "support/data_dir.h"
#include "support/engine_fixture.h"

namespace {

using ads::BannerPositionX;
using ads::CustomMediationAdsManager;
using engine::AdEventKind;
using engine::Log;

class AdWrapperTest : public testsupport::EngineTest {
protected:
    AdWrapperTest() {
        engine.services().ads = network;
        network->deliverThrough(engine.outsideWorkShared());
        // A grown-up has accepted the consent panel (the tests of the time
        // before consent say otherwise).
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(consentData.path());
        engine.services().settings->setInt("Accepted", 1);
    }
    CustomMediationAdsManager* placeWrapper(const char* name = "Ads") {
        return engine.createObject(name)->addComponent<CustomMediationAdsManager>();
    }
    /// Initialises successfully and lets the report arrive.
    void initialised() {
        placeWrapper();
        network->fireInitialisation(true);
        step();
    }

    testsupport::DataDir consentData;
    std::shared_ptr<engine::RecordingAdNetwork> network = std::make_shared<engine::RecordingAdNetwork>();
};

TEST_F(AdWrapperTest, TheFirstWrapperInitialisesOnceWithTheConsentOnRecordAndALaterCopyGoes) {
    testsupport::DataDir data;
    engine.services().settings = std::make_shared<engine::FileSettingsStore>(data.path());
    engine.services().settings->setInt("Accepted", 1);

    CustomMediationAdsManager* first = placeWrapper("First");
    placeWrapper("Second");
    step();
    EXPECT_EQ(CustomMediationAdsManager::INSTANCE_MAM(engine).get(), first);
    EXPECT_EQ(network->initialiseCount, 1) << "one initialisation a run";
    EXPECT_TRUE(network->lastConfig.consentAccepted);
    EXPECT_TRUE(network->lastConfig.directedAtChildren);
    EXPECT_EQ(engine.find("Second"), nullptr) << "the later copy destroys its own object";
    EXPECT_NE(engine.find("First"), nullptr);
}

TEST_F(AdWrapperTest, ABannerIsPolledEachSecondUntilItLoadsThenShownOnceAtTheTop) {
    initialised();
    stepSeconds(5.02f);
    EXPECT_EQ(network->bannerLoadedAsked, 5) << "once a second while it has not loaded";
    EXPECT_TRUE(network->bannersShown.empty());

    network->bannerLoaded = true;
    stepSeconds(1.0f);
    ASSERT_EQ(network->bannersShown.size(), 1u);
    EXPECT_EQ(network->bannersShown[0], engine::BannerAlignment::TopCentre);
    const int asked = network->bannerLoadedAsked;
    stepSeconds(3.0f);
    EXPECT_EQ(network->bannerLoadedAsked, asked) << "the routine ends once the banner shows";
    EXPECT_EQ(network->bannersShown.size(), 1u);
}

TEST_F(AdWrapperTest, AFailedInitialisationIsLoggedAndNoBannerIsEverAskedFor) {
    placeWrapper();
    network->bannerLoaded = true;
    network->fireInitialisation(false, "no network here");
    step();
    stepSeconds(3.0f);
    EXPECT_TRUE(Log::contains("AdNetwork(recording): initialisation: success false, error 'no network here'"));
    EXPECT_EQ(network->bannerLoadedAsked, 0);
    EXPECT_TRUE(network->bannersShown.empty());
}

// Real networks report "initialised" more than once; the first report decides
// the run, and the later ones (success or failure) change nothing.
TEST_F(AdWrapperTest, OnlyTheFirstInitialisationReportCountsHoweverManyFollow) {
    struct Report {
        bool success;
        int times;
    };
    const struct {
        const char* name;
        std::vector<Report> reports;
        int routines;  ///< banner routines running: each polls once a second
    } cases[] = {
        {"a thousand successes", {{true, 1000}}, 1},
        {"a failure, then successes", {{false, 1}, {true, 20}}, 0},
        {"a success, then failures", {{true, 1}, {false, 20}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomMediationAdsManager::INSTANCE_MAM(engine) = {};
        network = std::make_shared<engine::RecordingAdNetwork>();
        network->deliverThrough(engine.outsideWorkShared());
        engine.services().ads = network;
        placeWrapper();
        // Spread over frames, as a network would send them.
        int sent = 0;
        for (const Report& r : c.reports)
            for (int i = 0; i < r.times; ++i) {
                network->fireInitialisation(r.success, r.success ? "" : "no fill");
                if (++sent % 100 == 0) step();
            }
        step();
        stepSeconds(5.02f);
        EXPECT_EQ(network->bannerLoadedAsked, 5 * c.routines) << "polls in 5 s";
        network->bannerLoaded = true;
        stepSeconds(3.0f);
        EXPECT_EQ(network->bannersShown.size(), static_cast<size_t>(c.routines)) << "banners shown";
        EXPECT_TRUE(Log::contains("a later initialisation report changes nothing"));
        CustomMediationAdsManager::INSTANCE_MAM(engine)->object().destroy();
        step();
    }
}

TEST_F(AdWrapperTest, EveryInterstitialEventButOthersPutsTheTimeScaleBack) {
    initialised();
    const struct {
        AdEventKind kind;
        float expectedScale;
    } cases[] = {{AdEventKind::Error, 1},
                 {AdEventKind::Opened, 1},
                 {AdEventKind::Closed, 1},
                 {AdEventKind::Rewarded, 0},
                 {AdEventKind::Clicked, 0}};
    for (const auto& c : cases) {
        engine.time().timeScale = 0;
        network->fireInterstitial(c.kind, "why");
        step();
        EXPECT_EQ(engine.time().timeScale, c.expectedScale) << engine::adEventName(c.kind);
    }
    EXPECT_TRUE(Log::contains("interstitial ad error: why"));
    engine.time().timeScale = 1;
}

TEST_F(AdWrapperTest, ShowInterstitialShowsTheNetworksOnlyWhenOneIsLoaded) {
    initialised();
    CustomMediationAdsManager* wrapper = CustomMediationAdsManager::INSTANCE_MAM(engine).get();
    wrapper->ShowInterstitialAd();
    EXPECT_EQ(network->interstitialsShown, 0);
    EXPECT_TRUE(Log::contains("no interstitial is cached"));
    EXPECT_FALSE(wrapper->IsInterstitialAdLoaded());

    network->interstitialLoaded = true;
    EXPECT_TRUE(wrapper->IsInterstitialAdLoaded());
    wrapper->ShowInterstitialAd();
    EXPECT_EQ(network->interstitialsShown, 1);

    EXPECT_FALSE(wrapper->IsRewardedAdLoaded());
    EXPECT_TRUE(Log::contains("no reward video is cached"));
    wrapper->ShowRewardedAd();
    EXPECT_EQ(network->rewardedShown, 1) << "asked without asking first whether one is loaded";
    wrapper->HideBannerAd();
    EXPECT_EQ(network->bannersDismissed, 1);
}

TEST_F(AdWrapperTest, BannerPositionsShowTheLoadedBannerAtTheTopOrDoNothing) {
    initialised();
    const struct {
        BannerPositionX pos;
        bool loaded;
        bool shows;
    } cases[] = {{BannerPositionX::TopSmart, true, true},
                 {BannerPositionX::BottomSmart, true, true},
                 {BannerPositionX::AdaptiveTop, true, false},
                 {BannerPositionX::AdaptiveBottom, true, false},
                 {BannerPositionX::TopSmart, false, false}};
    for (const auto& c : cases) {
        network->bannersShown.clear();
        network->bannerLoaded = c.loaded;
        CustomMediationAdsManager::ChangeBannerPos(engine, c.pos);
        ASSERT_EQ(network->bannersShown.size(), c.shows ? 1u : 0u) << int(c.pos) << " loaded " << c.loaded;
        if (c.shows) {
            EXPECT_EQ(network->bannersShown[0], engine::BannerAlignment::TopCentre);
        }
    }
}

TEST_F(AdWrapperTest, EveryVisitOfTheLoadingSceneAsksOnce) {
    engine.buildTable().load(testsupport::fixture("flow/build.json"));
    engine.loadSceneNow(engine.buildTable().byIndex(0)->path, 0, "0.Home");
    initialised();
    network->interstitialLoaded = true;
    for (int visit = 1; visit <= 2; ++visit) {
        shell::LoadScene::LoadingScreenActivate(engine, 0);
        step();
        ASSERT_EQ(engine.currentSceneIndex(), 1);
        stepSeconds(4.2f);
        EXPECT_EQ(engine.currentSceneIndex(), 0) << "the loading scene goes on without waiting";
        EXPECT_EQ(network->interstitialsShown, visit) << "visit " << visit;
    }
}

TEST_F(AdWrapperTest, WithoutAWrapperTheLoadingMidpointSaysSoAndGoesOn) {
    CustomMediationAdsManager::RequestFromLoadingScene(engine);
    EXPECT_TRUE(Log::contains("no ad layer in this run"));
}

TEST_F(AdWrapperTest, AStormOfReportsFromAnotherThreadArrivesWholeOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    int banners = 0, interstitials = 0;
    network->setBannerCallback([&](AdEventKind, const engine::AdError&) {
        if (std::this_thread::get_id() != mainThread) ++offMain;
        ++banners;
    });
    network->setInterstitialCallback([&](AdEventKind, const engine::AdError&) {
        if (std::this_thread::get_id() != mainThread) ++offMain;
        ++interstitials;
    });
    constexpr int kEach = 5000;
    std::thread sdk([&] {
        for (int i = 0; i < kEach; ++i) {
            network->fireBanner(AdEventKind::Loaded);
            network->fireInterstitial(AdEventKind::Error, "no fill");
        }
    });
    for (int frame = 0; frame < 30; ++frame) step();
    sdk.join();
    step();
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(banners, kEach);
    EXPECT_EQ(interstitials, kEach);
}

}  // namespace
