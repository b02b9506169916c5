// The house interstitial: its rotation with and without "Repeat", the "CPF"
// switch, the back key's half-second close (twice within it passes an entry
// over), positions past the entries the feed has given, games installed during
// the run, the background colour, muting and giving back the game's sounds,
// store links, the rate-us rule and the back key of the scenes without a menu.
#include <gtest/gtest.h>

#include "ads/custom_mediation_ads_manager.h"
#include "ads/quit_app.h"
#include "runtime/audio/audio_source.h"
#include "core/log.h"
#include "runtime/testing/recording_ad_network.h"
#include "shell/scene_flow.h"
#include "support/house_ads_fixture.h"

namespace {

using ads::CP_AdsManager;
using ads::CpAdLists;
using engine::Log;

class HouseInterstitial : public testsupport::HouseAdsTest {
protected:
    /// Shows and closes `count` times; the entry shown each time (-1: none).
    std::vector<int> showAndClose(CP_AdsManager* m, int count) {
        const std::vector<engine::PictureRef> pictures = run().houseAds.cpAdLists.interstitialLinks;
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            m->ShowInterstitial();
            const int entry = shownEntry(pictures);
            shown.push_back(entry);
            if (entry != -1) m->CancelInterstitial();
        }
        return shown;
    }
};

TEST_F(HouseInterstitial, TheRotationStartsOverOnlyWhenRepeatReadsTrue) {
    const struct {
        const char* repeat;
        std::vector<int> shown;
    } cases[] = {
        {"true", {0, 1, 2, 0, 1}},
        {"True", {0, 1, 2, -1, -1}},
        {"", {0, 1, 2, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        resetHouseAds();
        settings->setString("CPF", "true");
        settings->setString("Repeat", c.repeat);
        CP_AdsManager* m = placeManager();
        fillInterstitials({"com.maker.a", "com.maker.b", "com.maker.c"});
        m->RequestInterstitial();  // the feed's first request
        EXPECT_EQ(showAndClose(m, 5), c.shown);
        if (std::string(c.repeat) != "true") {
            EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, 0) << "ended for the rest of the run";
            EXPECT_TRUE(Log::contains("Repeat is offf"));
        }
        m->object().destroy();
        step();
    }
}

TEST_F(HouseInterstitial, OnlyCpfReadingExactlyTrueShowsAndAnEmptyShowPreparesTheNext) {
    for (const char* cpf : {"True", "", "1", "false"}) {
        SCOPED_TRACE(cpf);
        resetHouseAds();
        settings->setString("CPF", cpf);
        CP_AdsManager* m = placeManager();
        fillInterstitials({"com.maker.a"});
        m->RequestInterstitial();
        m->ShowInterstitial();
        EXPECT_FALSE(CP_AdsManager::InterstitialShowed(engine));
        EXPECT_FALSE(interstitialView()->activeSelf());
        m->object().destroy();
        step();
    }
    resetHouseAds();
    settings->setString("CPF", "true");
    CP_AdsManager* m = placeManager();
    fillInterstitials({"com.maker.a"});
    m->ShowInterstitial();  // nothing prepared yet: this call only prepares
    EXPECT_FALSE(interstitialView()->activeSelf());
    m->ShowInterstitial();
    EXPECT_TRUE(interstitialView()->activeSelf());
    EXPECT_EQ(shownPicture()->picture, run().houseAds.cpAdLists.interstitialLinks[0]);
    EXPECT_TRUE(shownPicture()->preserveAspect);
    EXPECT_EQ(run().houseAds.LoadedInst, nullptr) << "a show uses the prepared picture up";
}

TEST_F(HouseInterstitial, TheBackKeyClosesAfterHalfASecondAndTwoPressesPassAnEntryOver) {
    settings->setString("CPF", "true");
    CP_AdsManager* m = placeManager();
    fillInterstitials({"com.maker.a", "com.maker.b", "com.maker.c"});
    m->RequestInterstitial();
    m->ShowInterstitial();
    harness.backKey();
    stepSeconds(0.45f);
    EXPECT_TRUE(interstitialView()->activeSelf()) << "still open before half a second";
    stepSeconds(0.1f);
    EXPECT_FALSE(interstitialView()->activeSelf());
    EXPECT_EQ(run().houseAds.linkNumber, 1);

    m->ShowInterstitial();
    harness.backKey();
    step(6);
    harness.backKey();
    stepSeconds(0.6f);
    EXPECT_FALSE(CP_AdsManager::InterstitialShowed(engine));
    EXPECT_EQ(run().houseAds.linkNumber, 3) << "each press closes once: entry 2 is passed over";
    harness.backKey();
    step(2);
    EXPECT_EQ(engine.scheduler().pendingInvokes(*m, "CancelInterstitial"), 0)
        << "the back key does nothing to a closed interstitial";
}

TEST_F(HouseInterstitial, APositionPastTheEntriesTheFeedGaveIsTheEndOfTheList) {
    // The document promised five games; the feed stopped after two (no Game2),
    // or the third picture is still on its way.
    const struct {
        const char* what;
        int packages, pictures;
        const char* repeat;
        std::vector<int> shown;
    } cases[] = {
        {"reading ended early", 2, 2, "", {0, 1, -1, -1}},
        {"reading ended early, repeat", 2, 2, "true", {0, 1, 0, 1}},
        {"a picture on its way", 3, 2, "", {0, 1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetHouseAds();
        settings->setString("CPF", "true");
        settings->setString("Repeat", c.repeat);
        CP_AdsManager* m = placeManager();
        fillInterstitials({"com.maker.a", "com.maker.b", "com.maker.c"});
        run().houseAds.cpAdLists.interstitialPackages.resize(c.packages);
        run().houseAds.cpAdLists.bgColorsList.resize(c.packages);
        run().houseAds.cpAdLists.interstitialLinks.resize(c.pictures);
        run().houseAds.cpAdLists.totalInterstitialLinks = 5;
        m->RequestInterstitial();
        EXPECT_EQ(showAndClose(m, 4), c.shown);
        m->object().destroy();
        step();
    }
}

TEST_F(HouseInterstitial, AGameInstalledDuringTheRunLeavesEveryListAndTheNextTakesItsPlace) {
    settings->setString("CPF", "true");
    CP_AdsManager* m = placeManager();
    fillInterstitials({"com.maker.a", "com.maker.b", "com.maker.c"}, {"#111111", "#222222", "#333333"});
    const auto pictures = run().houseAds.cpAdLists.interstitialLinks;
    m->RequestInterstitial();
    m->ShowInterstitial();
    installed->install("com.maker.b");
    m->CancelInterstitial();  // asks for entry 1, which is now installed
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages, (std::vector<std::string>{"com.maker.a", "com.maker.c"}));
    EXPECT_EQ(run().houseAds.cpAdLists.bgColorsList, (std::vector<std::string>{"#111111", "#333333"}));
    ASSERT_EQ(run().houseAds.cpAdLists.interstitialLinks.size(), 2u);
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, 2);
    m->ShowInterstitial();
    EXPECT_EQ(shownPicture()->picture, pictures[2]);
    m->ClickInterstitial();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    EXPECT_EQ(urls->opened().back(), "market://details?id=com.maker.c") << "the link and the picture are one game";
}

TEST_F(HouseInterstitial, TheBackgroundTakesTheGamesColourOrOursWhenItCannotBeRead) {
    const struct {
        const char* text;
        engine::Color colour;
        bool error;
    } cases[] = {
        {"#FF000080", {1, 0, 0, 128 / 255.0f}, false},
        {"0x00FF00", {0, 1, 0, 1}, false},
        {"#zz0000", {1, 244 / 255.0f, 248 / 255.0f, 1}, true},  // kFallbackBackground
        {"", {1, 244 / 255.0f, 248 / 255.0f, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        resetHouseAds();
        Log::clear();
        settings->setString("CPF", "true");
        CP_AdsManager* m = placeManager();
        fillInterstitials({"com.maker.a"}, {c.text});
        m->RequestInterstitial();
        m->ShowInterstitial();
        const engine::Color got = interstitialView()->getComponent<engine::Image>()->color;
        EXPECT_NEAR(got.r, c.colour.r, 1e-3);
        EXPECT_NEAR(got.g, c.colour.g, 1e-3);
        EXPECT_NEAR(got.b, c.colour.b, 1e-3);
        EXPECT_NEAR(got.a, c.colour.a, 1e-3);
        EXPECT_EQ(shownPicture()->picture, run().houseAds.cpAdLists.interstitialLinks[0])
            << "the game's own picture, always";
        EXPECT_EQ(Log::contains("Error ", engine::LogLevel::Error), c.error);
        m->object().destroy();
        step();
    }
}

TEST_F(HouseInterstitial, EverySoundIsSilentWhileItShowsAndComesBackAtItsOwnVolume) {
    settings->setString("CPF", "true");
    auto source = [&](const char* name, float volume, bool active) {
        engine::SceneObject* o = engine.createObject(name);
        auto* s = o->addComponent<engine::AudioSource>();
        s->setVolume(volume);
        o->setActive(active);
        return s;
    };
    engine::AudioSource* music = source("Music", 0.35f, true);
    engine::AudioSource* hidden = source("Hidden", 0.8f, false);
    CP_AdsManager* m = placeManager();
    fillInterstitials({"com.maker.a", "com.maker.b"});
    m->RequestInterstitial();
    m->ShowInterstitial();
    EXPECT_EQ(music->volume(), 0);
    EXPECT_EQ(hidden->volume(), 0);
    engine::AudioSource* later = source("NextScene", 0.6f, true);  // a scene opening under the interstitial
    step();
    EXPECT_EQ(later->volume(), 0);
    m->ShowInterstitial();  // asked again while open: stays muted, nothing is remembered at 0
    m->CancelInterstitial();
    EXPECT_FLOAT_EQ(music->volume(), 0.35f);
    EXPECT_FLOAT_EQ(hidden->volume(), 0.8f);
    EXPECT_FLOAT_EQ(later->volume(), 0.6f);

    m->ShowInterstitial();
    m->ClickInterstitial();
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    EXPECT_FLOAT_EQ(music->volume(), 0.35f) << "the click gives the sounds back too";
}

TEST_F(HouseInterstitial, OnlyAStoreLinkOfAWellFormedPackageIsEverOpened) {
    settings->setString("CPF", "true");
    const struct {
        const char* package;
        const char* opened;
    } cases[] = {
        {"com.maker.cakes", "market://details?id=com.maker.cakes"},
        {"com.maker.x&url=http://evil", nullptr},
        {"../../bin/sh", nullptr},
        {"com.maker x; reboot", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        resetHouseAds();
        const size_t before = urls->opened().size();
        CP_AdsManager* m = placeManager();
        fillInterstitials({c.package});
        m->RequestInterstitial();
        m->ShowInterstitial();
        m->ClickInterstitial();
        testsupport::answerGate(engine, harness);  // a refused address never reaches the gate
        if (c.opened) {
            ASSERT_EQ(urls->opened().size(), before + 1);
            EXPECT_EQ(urls->opened().back(), c.opened);
        } else {
            EXPECT_EQ(urls->opened().size(), before);
        }
        EXPECT_FALSE(interstitialView()->activeSelf()) << "the click dismisses either way";
        m->object().destroy();
        step();
    }
}

TEST_F(HouseInterstitial, TheRateUsDialogOpensFromTheSecondRunOnUntilTheGrownUpRates) {
    const struct {
        int showRateUs, rated;
        bool opens;
    } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showRateUs << " " << c.rated);
        resetHouseAds();
        settings->setInt("ShowRateUS", c.showRateUs);
        settings->setInt("Rated", c.rated);
        CP_AdsManager* m = placeManager();
        m->ShowRateUsDB();
        EXPECT_EQ(m->rateUsDB->activeSelf(), c.opens);
        m->CloseRateUsDB();
        EXPECT_FALSE(m->rateUsDB->activeSelf());
        m->object().destroy();
        step();
    }
    resetHouseAds();
    settings->setInt("ShowRateUS", 1);
    settings->setInt("Rated", 0);
    CP_AdsManager* m = placeManager();
    m->ShowRateUsDB();
    m->RateNowClicked();
    EXPECT_TRUE(m->rateUsDB->activeSelf()) << "open under the grown-ups' gate";
    ASSERT_TRUE(testsupport::answerGate(engine, harness));
    EXPECT_FALSE(m->rateUsDB->activeSelf());
    EXPECT_EQ(urls->opened().back(), engine.services().app.storePage());
    m->ShowRateUsDB();
    EXPECT_FALSE(m->rateUsDB->activeSelf()) << "asked no more once rated";
}

TEST_F(HouseInterstitial, TheMenuAsksForARatingOnceARunWhenAChildComesBack) {
    settings->setInt("ShowRateUS", 1);
    CP_AdsManager* m = placeManager();
    std::vector<bool> opened;
    for (int visit = 0; visit < 3; ++visit) {
        engine::SceneObject* menu = engine.createObject("Menu");
        menu->addComponent<ads::RateUsPrompt>();
        step();
        opened.push_back(m->rateUsDB->activeSelf());
        m->CloseRateUsDB();
        menu->destroy();
        step();
    }
    EXPECT_EQ(opened, (std::vector<bool>{false, true, false}));
}

TEST_F(HouseInterstitial, TheBackKeyQuitsASceneWithoutAMenuUnlessAHouseInterstitialShows) {
    settings->setString("CPF", "true");
    engine.createObject("QuitApp")->addComponent<ads::QuitAPP>();
    CP_AdsManager* m = placeManager();
    fillInterstitials({"com.maker.a"});
    m->RequestInterstitial();
    m->ShowInterstitial();
    harness.backKey();
    stepSeconds(0.6f);
    EXPECT_FALSE(engine.quitRequested()) << "the back key closed the interstitial instead";
    EXPECT_FALSE(CP_AdsManager::InterstitialShowed(engine));
    harness.backKey();
    step();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(HouseInterstitial, ASecondManagerGoesAndTheFirstStays) {
    CP_AdsManager* first = placeManager("First");
    placeManager("Second");
    step();
    EXPECT_EQ(CP_AdsManager::cp(engine).get(), first);
    EXPECT_TRUE(first->object().persistent());
    EXPECT_EQ(engine.find("Second"), nullptr);
    ASSERT_TRUE(ads::HouseAdRequests::requestInterstitial(engine));
    settings->setString("CPF", "true");
    fillInterstitials({"com.maker.a"});
    ads::HouseAdRequests::requestInterstitial(engine)();  // the feed's hook
    EXPECT_NE(run().houseAds.LoadedInst, nullptr);
}

TEST_F(HouseInterstitial, TheNetworkWrapperFallsBackToItWhenTheNetworkHasNoInterstitial) {
    auto network = std::make_shared<engine::RecordingAdNetwork>();
    engine.services().ads = network;
    auto* wrapper = engine.createObject("Ads")->addComponent<ads::CustomMediationAdsManager>();
    CP_AdsManager* m = placeManager();
    fillInterstitials({"com.maker.a", "com.maker.b"});
    m->RequestInterstitial();

    settings->setString("CPF", "false");
    wrapper->ShowInterstitialAd();
    EXPECT_FALSE(interstitialView()->activeSelf()) << "no network interstitial and house ads off: nothing";

    settings->setString("CPF", "true");
    network->interstitialLoaded = true;
    wrapper->ShowInterstitialAd();
    EXPECT_EQ(network->interstitialsShown, 1);
    EXPECT_FALSE(interstitialView()->activeSelf()) << "the network's goes first";

    network->interstitialLoaded = false;
    wrapper->ShowInterstitialAd();
    EXPECT_EQ(network->interstitialsShown, 1);
    EXPECT_TRUE(interstitialView()->activeSelf());
    EXPECT_TRUE(Log::contains("no interstitial is cached"));
}

}  // namespace
