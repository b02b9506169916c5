// The house banner and the house splash over a real HTTP server on 127.0.0.1:
// the rotation from entry 0, pictures that fail or are not pictures skipped
// with their game (never shown, the lists kept parallel), games installed
// during the run removed until nothing is left and the view is hidden, the tap
// on the banner, the splash's refresh cycle and its first-time rule.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/log.h"
#include "backend/curl_http_client.h"
#include "support/house_ads_fixture.h"
#include "support/http_server.h"
#include "support/png_bytes.h"

namespace {

using ads::CP_AdsManager;
using ads::CpAdLists;
using ads::SplashAdLists;
using ads::SplashAdsManager;
using engine::Log;

class HouseBannerSplash : public testsupport::HouseAdsTest {
protected:
    HouseBannerSplash() {
        // Pictures told apart by their width.
        for (int w : {10, 20, 30})
            server.serve("/w" + std::to_string(w) + ".png", testsupport::pngBytes(w, 8, 0xff8db3ffu), "image/png");
        server.serve("/text.png", "this is no picture", "image/png");
        server.routes().Get("/slow.png", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            res.set_content(testsupport::pngBytes(40, 8, 0x4fb3f2ffu), "image/png");
        });
        server.start();
        engine.services().http = engine::makeCurlHttpClient({2000, 4000});
    }
    ~HouseBannerSplash() override { engine.services().http = nullptr; }

    /// Lets downloads arrive without moving game time (at most 5 s of wall time).
    template <class Pred>
    bool arrive(Pred done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine.step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    void banners(const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [package, url] : entries) {
            run().houseAds.cpAdLists.bannerPackages.push_back(package);
            run().houseAds.cpAdLists.bannerLinks.push_back(url);
        }
        run().houseAds.cpAdLists.totalBannerLinks = static_cast<int>(entries.size());
    }
    void splashes(const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [package, url] : entries) {
            run().houseAds.splashAdLists.splashPackages.push_back(package);
            run().houseAds.splashAdLists.splashLinks.push_back(url);
        }
        run().houseAds.splashAdLists.totalSplashLinks = static_cast<int>(entries.size());
    }

    /// A scene's splash: the picture image and its manager, woken.
    SplashAdsManager* placeSplash() {
        splashImage = engine.createObject("HouseSplash");
        splashImage->addComponent<engine::Image>();
        splashImage->setActive(false);
        engine::SceneObject* o = engine.createObject("SplashAds");
        o->setActive(false);
        auto* m = o->addComponent<SplashAdsManager>();
        m->SplashObject = splashImage;
        o->setActive(true);
        return m;
    }
    /// The width of the splash picture on screen, 0 when none shows.
    int splashShown() const {
        if (!splashImage->activeSelf()) return 0;
        const auto& p = splashImage->getComponent<engine::Image>()->picture;
        return p ? p->width : -1;
    }

    testsupport::TestHttpServer server;
    engine::SceneObject* splashImage = nullptr;
};

TEST_F(HouseBannerSplash, TheBannerStartsAtEntryZeroAndSkipsPicturesThatFailOrAreNoPictures) {
    CP_AdsManager* m = placeManager();
    banners({{"com.maker.a", server.url("/w10.png")},
             {"com.maker.b", server.url("/status/404")},
             {"com.maker.c", server.url("/text.png")},
             {"com.maker.d", server.url("/w30.png")}});
    m->RequestBanner();  // the feed's one request
    EXPECT_EQ(run().houseAds.bannerlinkNumber, 0);
    ASSERT_TRUE(arrive([this] { return run().houseAds.LoadedBanner != nullptr; }));
    EXPECT_EQ(run().houseAds.LoadedBanner->width, 10);
    EXPECT_EQ(run().houseAds.BannerFirstTime, 1);

    m->RequestBanner();
    ASSERT_TRUE(arrive([this] { return run().houseAds.LoadedBanner->width == 30; }))
        << "the two broken entries are passed by";
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages, (std::vector<std::string>{"com.maker.a", "com.maker.d"}));
    EXPECT_EQ(run().houseAds.cpAdLists.bannerLinks.size(), 2u);
    EXPECT_EQ(run().houseAds.cpAdLists.totalBannerLinks, 2);
    EXPECT_TRUE(Log::contains("its game is skipped", engine::LogLevel::Error));

    m->ShowBannerVisual();
    EXPECT_TRUE(bannerView()->activeSelf());
    m->ClickBanner();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    EXPECT_EQ(urls->opened().back(), "market://details?id=com.maker.a") << "a tap opens the first entry";
    m->HideBanner();
    EXPECT_FALSE(bannerView()->activeSelf());
}

TEST_F(HouseBannerSplash, InstalledGamesLeaveTheBannerUntilNoneIsLeftAndTheViewHides) {
    CP_AdsManager* m = placeManager();
    banners({{"com.maker.a", server.url("/w10.png")}, {"com.maker.b", server.url("/w20.png")}});
    m->RequestBanner();
    ASSERT_TRUE(arrive([this] { return run().houseAds.LoadedBanner != nullptr; }));

    // The loading scene's spot shows the banner and hides it as the scene goes.
    engine::SceneObject* spot = engine.createObject("Spot");
    spot->addComponent<ads::HouseBannerSpot>();
    step();
    EXPECT_TRUE(bannerView()->activeSelf());

    installed->install("com.maker.a");
    installed->install("com.maker.b");
    m->RequestBanner();
    EXPECT_TRUE(run().houseAds.cpAdLists.bannerPackages.empty());
    EXPECT_EQ(run().houseAds.cpAdLists.totalBannerLinks, 0);
    EXPECT_FALSE(bannerView()->activeSelf());
    Log::clear();
    m->RequestBanner();
    EXPECT_TRUE(Log::contains("Requesting Banner 0"));
    m->ClickBanner();
    EXPECT_TRUE(urls->opened().empty()) << "nothing left to open";
}

TEST_F(HouseBannerSplash, TheSplashShowsItsFirstPictureAtOnceThenCyclesEveryRefreshInterval) {
    settings->setString("SplashRefreshTime", "2");
    splashes({{"com.maker.a", server.url("/w10.png")},
              {"com.maker.b", server.url("/w20.png")},
              {"com.maker.c", server.url("/w30.png")}});
    placeSplash();
    EXPECT_EQ(splashShown(), 0) << "no picture yet: the first is on its way";
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(arrive([&] { return run().houseAds.sceneSplash.LoadedSplash != nullptr || splashShown() > 0; }));
        if (i == 0) {
            ASSERT_TRUE(arrive([&] { return splashShown() > 0; }));
        }
        shown.push_back(splashShown());
        ASSERT_TRUE(arrive([this] { return run().houseAds.sceneSplash.LoadedSplash != nullptr; }))
            << "the next picture, meanwhile";
        stepSeconds(2.0f);
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 20, 30, 10}));
    SplashAdsManager::cp(engine)->ClickSplash();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    EXPECT_EQ(urls->opened().back(), "market://details?id=com.maker.b") << "the entry on screen";
}

TEST_F(HouseBannerSplash, ASplashThatWakesBeforeTheFeedOrMissesItsPictureWaitsForTheNextScene) {
    // Before the splash document has been read: "False", and idle for the scene.
    placeSplash();
    EXPECT_TRUE(Log::contains("False"));
    splashes({{"com.maker.a", server.url("/w10.png")}, {"com.maker.b", server.url("/slow.png")}});
    stepSeconds(3);
    EXPECT_EQ(splashShown(), 0);
    EXPECT_EQ(run().houseAds.sceneSplash.SplashlinkNumber, -1) << "nothing was asked for";

    // The next scene: the first picture shows at once; the slow second misses its interval.
    settings->setString("SplashRefreshTime", "1");
    SplashAdsManager::cp(engine)->object().destroy();
    splashImage->destroy();
    step();
    placeSplash();
    ASSERT_TRUE(arrive([&] { return splashShown() == 10; }));
    stepSeconds(1.05f);
    EXPECT_EQ(splashShown(), 0) << "the interval ended without a picture: the splash hides";
    ASSERT_TRUE(arrive([this] { return run().houseAds.sceneSplash.LoadedSplash != nullptr; }));
    stepSeconds(3);
    EXPECT_EQ(splashShown(), 0) << "the cycle has stopped for this scene";

    const int prepared = run().houseAds.sceneSplash.LoadedSplash->width;
    SplashAdsManager::cp(engine)->object().destroy();
    splashImage->destroy();
    step();
    placeSplash();
    EXPECT_EQ(splashShown(), prepared) << "the picture that came late shows in the next scene's splash at once";

    // The house-ad manager's own splash lists are never filled.
    CP_AdsManager* m = placeManager();
    Log::clear();
    m->ShowSplash();
    EXPECT_TRUE(Log::contains("False"));
    EXPECT_FALSE(run().houseAds.cpSplash.SplashShowed);
}

TEST_F(HouseBannerSplash, ABrokenSplashPictureIsNeverShownAndALastRemovalHidesTheSplashForGood) {
    settings->setString("SplashRefreshTime", "1");
    splashes({{"com.maker.a", server.url("/status/404")}, {"com.maker.b", server.url("/w20.png")}});
    placeSplash();
    ASSERT_TRUE(arrive([&] { return splashShown() != 0; }));
    EXPECT_EQ(splashShown(), 20);
    EXPECT_EQ(run().houseAds.splashAdLists.splashPackages, (std::vector<std::string>{"com.maker.b"}));
    SplashAdsManager::cp(engine)->ClickSplash();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    EXPECT_EQ(urls->opened().back(), "market://details?id=com.maker.b");

    installed->install("com.maker.b");
    stepSeconds(1.05f);  // the next show asks for the next picture: b is now installed
    EXPECT_EQ(run().houseAds.splashAdLists.totalSplashLinks, 0);
    EXPECT_FALSE(run().houseAds.sceneSplash.SplashShowed);
    EXPECT_EQ(splashShown(), 0);
    stepSeconds(3);
    EXPECT_EQ(splashShown(), 0);
}

TEST_F(HouseBannerSplash, ARefreshTimeThatIsNoPositiveWholeNumberKeepsThePicture) {
    for (const char* refresh : {"", "abc", "0", "-3", "2.5"}) {
        SCOPED_TRACE(refresh);
        resetHouseAds();
        settings->setString("SplashRefreshTime", refresh);
        splashes({{"com.maker.a", server.url("/w10.png")}, {"com.maker.b", server.url("/w20.png")}});
        SplashAdsManager* m = placeSplash();
        ASSERT_TRUE(arrive([&] { return splashShown() == 10; }));
        stepSeconds(3);
        EXPECT_EQ(splashShown(), 10);
        m->object().destroy();
        splashImage->destroy();
        step();
    }
}

}  // namespace
