// The grown-ups' gate in the game's own scenes: every link that leaves the game
// (the menu's rate and privacy buttons, the rate-us dialog, each house ad, the
// finishing scenes' store buttons) reaches the URL opener only through a passed
// gate, pressed as a finger presses. Then the gate itself: its questions, the
// rest after wrong answers, the back key.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ads/cp_ads_manager.h"
#include "ads/house_ad_spots.h"
#include "ads/splash_ads_manager.h"
#include "core/log.h"
#include "runtime/render/image.h"
#include "backend/curl_http_client.h"
#include "runtime/services/settings_store.h"
#include "runtime/services/strings.h"
#include "runtime/services/url_opener.h"
#include "shell/grown_ups_gate.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"
#include "support/game_scene_fixture.h"
#include "support/gate_answers.h"
#include "support/http_server.h"
#include "support/png_bytes.h"

namespace {

using ads::CP_AdsManager;
using ads::CpAdLists;
using ads::SplashAdLists;
using ads::SplashAdsManager;
using shell::GrownUpsGate;

// Sets up a scene with stored settings and a recording URL opener in the engine's services, so a
// test reads which pages would have opened from urls->opened(). The tests open a scene, tap a link
// through the harness, then answer or close the gate with the helpers below. The settings written
// in the constructor are in place before a test opens its scene; a test that needs another start
// overwrites them before open().
class GateScenes : public testsupport::GameSceneTest {
public:  // for the table of links too
    GateScenes() {
        settings->setInt("Accepted", 1);
        settings->setInt("ShowRateUS", 1);
        settings->setString("CPF", "true");
        settings->setString("SplashRefreshTime", "30");
        engine.services().settings = settings;
        engine.services().urls = urls;
        engine.services().http = engine::makeCurlHttpClient({2000, 4000});
        server.serve("/promo.png", testsupport::pngBytes(12, 8, 0xff8db3ffu), "image/png");
        server.start();
    }
    // Runs before the fixture's own members are destroyed, so the engine lets go of its HTTP
    // client while the server it may talk to still exists.
    ~GateScenes() override { engine.services().http = nullptr; }

    void open(const std::string& scene) {
        engine.loadSceneNow(testsupport::builtAssetsDir() + "/scenes/" + scene);
        step(2);
    }
    engine::SceneObject* object(const std::string& name) { return named(name); }
    const engine::Strings* words() { return engine.services().strings.get(); }
    // Half a second for a panel that pops open to finish moving before it is tapped.
    void settle() { stepSeconds(0.5f); }
    // Waits out the gate's reading time with 0.2 s to spare. A key pressed sooner counts as a
    // wrong answer, even when it is the right digit.
    void read() { stepSeconds(static_cast<float>(GrownUpsGate::kReadingSeconds) + 0.2f); }
    const engine::AppInfo& app() { return engine.services().app; }
    /// Shows `name` and every object above it, as the scene's own steps would.
    void reveal(const char* name) {
        // An object shows only if its ancestors are active too, so the walk goes up to the root.
        // An unknown name yields null and the loop does nothing; the failure then appears at the
        // later tap.
        for (engine::SceneObject* o = named(name); o; o = o->parent()) o->setActive(true);
        step();
    }
    // Not the same as GrownUpsGate::showing(): a resting gate is on screen but has no question, so
    // this is false while showing() is true.
    bool gateAsking() { return !testsupport::gateQuestion(engine).empty(); }
    /// Presses the keys the question asks for, or one wrong key, with the harness.
    void tapAnswer(bool right) {
        // Works the answer out from the words on screen, as a player would, rather than asking the
        // gate for it.
        const auto answer = GrownUpsGate::digitsOf(testsupport::gateQuestion(engine), words());
        // A fatal assertion in a helper ends the helper alone. The calling test carries on, so it
        // still checks the gate and the opener itself.
        ASSERT_TRUE(answer) << "the gate is not asking";
        read();  // a grown-up reads the question first
        if (!right) {
            // Picks a digit that always differs from the right one yet stays on the keypad: 4
            // gives 5, and 9 gives 9 % 9 + 1 = 1. One such key is enough to close the gate.
            ASSERT_TRUE(harness.tap("GateKey" + std::to_string((*answer)[0] % 9 + 1))) << harness.lastError();
            return;
        }
        for (int d : *answer) ASSERT_TRUE(harness.tap("GateKey" + std::to_string(d))) << harness.lastError();
    }

    // Must stay declared above settings, which is built from data.path(); members are initialised
    // in the order of their declaration.
    testsupport::DataDir data;
    std::shared_ptr<engine::FileSettingsStore> settings = std::make_shared<engine::FileSettingsStore>(data.path());
    std::shared_ptr<engine::RecordingUrlOpener> urls = std::make_shared<engine::RecordingUrlOpener>();
    testsupport::TestHttpServer server;
};

// One row of the table of links. setUp runs first and its return value is the exact URL expected
// in the opener; afterwards may be left empty, and the test then skips it.
struct LinkCase {
    const char* name;
    /// Opens the scene and puts the link on screen; returns the page it leads to.
    std::function<std::string(GateScenes&)> setUp;
    const char* link;  ///< what a finger taps
    /// What else a passed gate leaves behind (the dialog closed, the ad gone).
    std::function<void(GateScenes&)> afterwards;
};

std::string storePage(GateScenes& t) { return t.app().storePage(); }

// A new link out of the game gets its check by adding a row here. The name becomes part of the
// test's name, so it must be unique and hold just letters, digits or underscores.
const LinkCase kLinks[] = {
    {"MenuRate",
     [](GateScenes& t) {
         t.open("home.json");
         return storePage(t);
     },
     "RateBtn",
     {}},
    {"MenuPrivacy",
     [](GateScenes& t) {
         t.open("home.json");
         return t.app().privacyPolicyUrl;
     },
     "PrivacyBtn",
     {}},
    {"RateUsDialog",
     [](GateScenes& t) {
         t.open("home.json");
         // Calls the dialog up directly, so the case doesn't depend on when the game itself would
         // show it.
         t.run().houseAds.cp->ShowRateUsDB();
         t.settle();  // the dialog pops open
         return storePage(t);
     },
     "RateNowBtn",
     [](GateScenes& t) {
         EXPECT_FALSE(t.object("RateUsDialog")->activeSelf());
         EXPECT_EQ(t.settings->getInt("Rated"), 1);
     }},
    {"HouseInterstitial",
     [](GateScenes& t) {
         t.open("home.json");
         // The lists are filled by hand with a single entry each and a total of 1, so which ad
         // appears, and so which package the page must name, is known beforehand.
         t.run().houseAds.cpAdLists.interstitialPackages = {"com.maker.party"};
         t.run().houseAds.cpAdLists.bgColorsList = {"#ffcc00"};
         t.run().houseAds.cpAdLists.interstitialLinks = {engine::solidPicture(4, 6, 0x102030ffu)};
         t.run().houseAds.cpAdLists.totalInterstitialLinks = 1;
         t.run().houseAds.cp->RequestInterstitial();
         t.run().houseAds.cp->ShowInterstitial();
         return std::string("market://details?id=com.maker.party");
     },
     "InterstitialPicture",
     [](GateScenes& t) {
         EXPECT_FALSE(t.object("HouseInterstitial")->activeSelf());
         EXPECT_FALSE(t.run().houseAds.interstitialShowing);
     }},
    {"HouseBanner",
     [](GateScenes& t) {
         t.open("home.json");
         // The expected page is made from this package name; the text in bannerLinks plays no part
         // in it.
         t.run().houseAds.cpAdLists.bannerPackages = {"com.maker.banner"};
         t.run().houseAds.cpAdLists.bannerLinks = {"unused"};
         t.run().houseAds.cpAdLists.totalBannerLinks = 1;
         t.run().houseAds.cp->ShowBannerVisual();
         return std::string("market://details?id=com.maker.banner");
     },
     "HouseBanner",
     {}},
    {"HouseSplash",
     [](GateScenes& t) {
         t.open("splash.json");  // its feed starts the lists afresh
         t.run().houseAds.splashAdLists.splashPackages = {"com.maker.splash"};
         t.run().houseAds.splashAdLists.splashLinks = {t.server.url("/promo.png")};
         t.run().houseAds.splashAdLists.totalSplashLinks = 1;
         // The picture is handed over ready loaded, and index 0 ties it to the one package entered
         // above. The two must agree, or the tap would lead to another page than the one returned.
         t.run().houseAds.sceneSplash.LoadedSplash = engine::solidPicture(9, 16, 0xffd23fffu);
         t.run().houseAds.sceneSplash.SplashlinkNumber = 0;
         t.run().houseAds.splashCp->ShowSplash();
         return std::string("market://details?id=com.maker.splash");
     },
     "HouseSplash",
     {}},
    {"SpongeFinishStore",
     [](GateScenes& t) {
         t.open("sponge_cake_finish.json");
         // Puts the button on screen without playing the finishing scene through.
         t.reveal("RateBtn");
         return storePage(t);
     },
     "RateBtn",
     {}},
    {"BedFinishStore",
     [](GateScenes& t) {
         t.open("bed_cake_finish.json");
         t.reveal("RateBtn");
         return storePage(t);
     },
     "RateBtn",
     {}},
};

// Adds the table row as a parameter to the ordinary fixture. GateScenes is already a test class,
// so the parameter comes through WithParamInterface rather than TestWithParam.
class GateLinksTest : public GateScenes, public ::testing::WithParamInterface<LinkCase> {};

// Takes each link through one refusal and one pass: tap, wrong key, rest, tap again, right keys.
// The opener's record is checked after each stage, so a page opened too early fails where it
// happened.
TEST_P(GateLinksTest, ReachTheUrlOpenerOnlyThroughAPassedGate) {
    const LinkCase& c = GetParam();
    // Setting GATE_ECHO to anything, even an empty value, turns the log's echo on.
    engine::Log::setEcho(std::getenv("GATE_ECHO") != nullptr);
    const std::string url = c.setUp(*this);

    // The link shows the gate and opens nothing.
    ASSERT_TRUE(harness.tap(c.link)) << harness.lastError();
    ASSERT_TRUE(gateAsking()) << "no gate after tapping " << c.link;
    EXPECT_TRUE(urls->opened().empty());

    // A wrong key closes it, and still nothing is opened.
    tapAnswer(false);
    EXPECT_FALSE(GrownUpsGate::showing(engine));
    EXPECT_TRUE(urls->opened().empty());

    // Once the gate has rested, the right keys open the page, once.
    stepSeconds(static_cast<float>(GrownUpsGate::kFirstRestSeconds) + 0.1f);
    ASSERT_TRUE(harness.tap(c.link)) << harness.lastError();
    ASSERT_TRUE(gateAsking());
    tapAnswer(true);
    EXPECT_FALSE(GrownUpsGate::showing(engine));
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(urls->opened().size(), 1u);
    EXPECT_EQ(urls->opened()[0], url);
    if (c.afterwards) c.afterwards(*this);
    // Further steps give a second, delayed opening the chance to show itself.
    step(30);
    EXPECT_EQ(urls->opened().size(), 1u) << "opened once";
}

// Each row runs as its own test under its name, ending in /MenuRate for example, so one link can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Everywhere, GateLinksTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the gate itself

TEST_F(GateScenes, QuestionsAreDrawnAnewInWordsAndTheCloseButtonTheDimAndTheBackKeyShutIt) {
    // Opens the gate twelve times and shuts it in three ways by turns, four times each. Every pass
    // also needs a fresh question at once, which proves that closing the gate unanswered starts no
    // rest.
    open("home.json");
    std::set<std::string> questions;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(harness.tap("RateBtn"));
        const std::string q = testsupport::gateQuestion(engine);
        const auto answer = GrownUpsGate::digitsOf(q, words());
        ASSERT_TRUE(answer) << q;
        // Turning the digits back into words must give the very text shown, so the parser used by
        // these tests and the gate's wording agree.
        EXPECT_EQ(GrownUpsGate::wordsOf(*answer, words()), q);
        for (int d : *answer) {
            EXPECT_GE(d, 1);
            EXPECT_LE(d, 9);
        }
        EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << "the digits asked are never shown as digits";
        questions.insert(q);
        // Labels for the failure message below, in the order of the branches.
        const char* shutBy[] = {"GateCloseBtn", "GateDim", "back"};
        if (i % 3 == 0) {
            ASSERT_TRUE(harness.tap("GateCloseBtn")) << harness.lastError();
        } else if (i % 3 == 1) {
            // Taps a point rather than a named object, since the panel lies over part of the dim;
            // this point has to stay clear of the panel if its layout changes.
            ASSERT_TRUE(harness.tap(engine::Vec2{-2.5f, 4.6f})) << "above the panel";
        } else {
            harness.backKey();
            step(2);
            EXPECT_FALSE(named("ExitPanel")->activeSelf()) << "the back key was the gate's, not the menu's";
        }
        EXPECT_FALSE(GrownUpsGate::showing(engine)) << shutBy[i % 3];
    }
    // Not 12, because questions are drawn by chance and may repeat: three digits from 1 to 9 give
    // at most 9 x 9 x 9 = 729 of them. Two repeats in twelve are tolerated.
    EXPECT_GE(questions.size(), 10u) << "a new question each time";
    EXPECT_TRUE(urls->opened().empty());
    // The keypad is the digits in reading order, whatever is asked.
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(named("GateKey" + std::to_string(d))->findChild("GateKeyDigit")->getComponent<engine::Text>()->text,
                  std::to_string(d));
}

// With R for kFirstRestSeconds, the three wrong answers must rest the gate for R, 2R and 4R. Each
// rest is probed shortly before its end, and the next pass, which needs a question, proves that it
// did end.
TEST_F(GateScenes, WrongAnswersRestTheGateLongerEachTimeUntilARightOne) {
    engine::Log::setEcho(std::getenv("GATE_ECHO") != nullptr);
    open("home.json");
    double rest = GrownUpsGate::kFirstRestSeconds;
    for (int wrong = 0; wrong < 3; ++wrong) {
        ASSERT_TRUE(harness.tap("RateBtn"));
        ASSERT_TRUE(gateAsking());
        // The wait for reading happens inside this call before the key is pressed, so the rest
        // starts counting when it returns.
        tapAnswer(false);
        // Resting: the link shows the gate with its keys off, and asks nothing.
        stepSeconds(static_cast<float>(rest) - 0.2f);
        ASSERT_TRUE(harness.tap("RateBtn"));
        EXPECT_TRUE(GrownUpsGate::showing(engine));
        EXPECT_FALSE(gateAsking());
        EXPECT_FALSE(named("GateKey1")->getComponent<engine::Button>()->interactable);
        // A resting gate keeps no page waiting, so nothing is left for it to open when the rest
        // runs out.
        EXPECT_TRUE(GrownUpsGate::instance(engine)->pendingUrl().empty());
        ASSERT_TRUE(harness.tap("GateCloseBtn"));
        // Covers the 0.2 s left of the rest, with a little over.
        stepSeconds(0.3f);
        rest *= 2;
    }
    ASSERT_TRUE(harness.tap("RateBtn"));
    ASSERT_TRUE(gateAsking());
    tapAnswer(true);
    ASSERT_EQ(urls->opened().size(), 1u);
    // A right answer ends the rest: the next wrong one rests the first time again.
    ASSERT_TRUE(harness.tap("RateBtn"));
    tapAnswer(false);
    // Tells a reset from a continued doubling: had the right answer not ended the series, this
    // fourth wrong one would rest the gate for 8R and it would still be silent here.
    stepSeconds(static_cast<float>(GrownUpsGate::kFirstRestSeconds) + 0.1f);
    ASSERT_TRUE(harness.tap("RateBtn"));
    EXPECT_TRUE(gateAsking());
}

// Presses the correct first digit after half a second. This holds as long as kReadingSeconds is
// longer than the time settle() lets pass; the press must close the gate and start a rest just as
// a wrong key does.
TEST_F(GateScenes, ARightKeyPressedBeforeTheQuestionCanBeReadIsAWrongAnswer) {
    open("home.json");
    ASSERT_TRUE(harness.tap("RateBtn"));
    const auto answer = GrownUpsGate::digitsOf(testsupport::gateQuestion(engine), words());
    ASSERT_TRUE(answer);
    settle();  // the panel has popped open, but nobody has read it yet
    ASSERT_TRUE(harness.tap("GateKey" + std::to_string((*answer)[0])));
    EXPECT_FALSE(GrownUpsGate::showing(engine));
    EXPECT_TRUE(GrownUpsGate::instance(engine)->resting());
    EXPECT_TRUE(urls->opened().empty());
}

TEST_F(GateScenes, EveryKeyClicksAndTheBackKeyClosesTheGateWithoutQuittingAFinishingScene) {
    open("sponge_cake_finish.json");
    reveal("RateBtn");
    ASSERT_TRUE(harness.tap("RateBtn"));
    ASSERT_TRUE(gateAsking());
    // Counted after the link's own tap, so the difference below comes from the keypad alone.
    const size_t clicks = rec->playsOf("Click").size();
    read();
    const auto answer = GrownUpsGate::digitsOf(testsupport::gateQuestion(engine), words());
    // Two of the three digits are pressed, which leaves the gate open and half answered for the
    // back key to close.
    ASSERT_TRUE(harness.tap("GateKey" + std::to_string((*answer)[0])));
    ASSERT_TRUE(harness.tap("GateKey" + std::to_string((*answer)[1])));
    EXPECT_EQ(rec->playsOf("Click").size(), clicks + 2) << "a tap sound on each key";
    harness.backKey();
    step(2);
    EXPECT_FALSE(GrownUpsGate::showing(engine));
    EXPECT_FALSE(engine.quitRequested()) << "the back key was the gate's; the scene's quit handler left it alone";
    EXPECT_TRUE(urls->opened().empty());
    // The same key again, now with no gate to take it, reaches the scene's quit handler. This
    // shows that the first press was held back by the gate and not lost.
    harness.backKey();
    step(2);
    EXPECT_TRUE(engine.quitRequested()) << "with the gate closed, the back key quits as ever";
}

TEST_F(GateScenes, TheConsentPanelsOwnPrivacyLinkOpensWithoutTheGate) {
    // Overwrites the fixture's 1, and has to come before open() so that the scene starts with the
    // consent panel up.
    settings->setInt("Accepted", 0);  // a first start
    open("splash.json");
    ASSERT_TRUE(named("ConsentPanel")->activeSelf());
    settle();
    ASSERT_TRUE(harness.tap("PrivacyBtn")) << harness.lastError();
    EXPECT_FALSE(GrownUpsGate::showing(engine));
    ASSERT_EQ(urls->opened().size(), 1u);
    EXPECT_EQ(urls->opened()[0], app().privacyPolicyUrl);
}

// Needs no engine or scene, just the string tables. The refused texts vary one thing at a time:
// too few or too many words, missing spaces, a capital, a trailing separator, figures, a number
// beyond nine, another language.
TEST(GateWordsTest, OnlyThreeNumberWordsOfTheLanguageMakeAQuestion) {
    std::string error;
    const auto english = engine::Strings::load(checkout::sourceDir() + "/assets", "en", error);
    ASSERT_TRUE(english) << error;
    EXPECT_EQ(GrownUpsGate::digitsOf("seven, two, nine", &*english), (GrownUpsGate::Answer{7, 2, 9}));
    for (const char* bad : {"", "seven, two", "seven, two, nine, one", "seven,two,nine", "Seven, two, nine",
                            "seven, two, ", "7, 2, 9", "seven, ten, nine", "sieben, zwei, neun"})
        EXPECT_FALSE(GrownUpsGate::digitsOf(bad, &*english)) << bad;
    // Every language asks in its own words, and reads them back; none of them shows a digit.
    for (const std::string& lang : engine::supportedLanguages()) {
        const auto words = engine::Strings::load(checkout::sourceDir() + "/assets", lang, error);
        // Comparing the language as well catches a load that succeeds with a different table,
        // which would test the wrong words.
        ASSERT_TRUE(words && words->language() == lang) << lang << ": " << error;
        // The second answer repeats a digit, since 7, 7, 2 must survive the trip into words and
        // back like any other.
        for (const GrownUpsGate::Answer& a : {GrownUpsGate::Answer{1, 5, 9}, GrownUpsGate::Answer{7, 7, 2}}) {
            const std::string q = GrownUpsGate::wordsOf(a, &*words);
            EXPECT_EQ(GrownUpsGate::digitsOf(q, &*words), a) << lang << ": " << q;
            EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << lang << ": " << q;
            // A key name such as this in the question means that the table had no word for the
            // number.
            EXPECT_EQ(q.find("gate."), std::string::npos) << lang << " lacks a number's word: " << q;
        }
    }
}

// The link must fail closed: with the gate's object destroyed, the button still takes the tap, but
// the URL is dropped and a log line says why.
TEST_F(GateScenes, WithNoGateInTheRunALinkOpensNothing) {
    open("sponge_cake_finish.json");
    named("GrownUpsGate")->destroy();
    // Lets the destruction take effect before the link is pressed.
    step();
    reveal("RateBtn");
    ASSERT_TRUE(harness.tap("RateBtn"));
    step(5);
    EXPECT_TRUE(urls->opened().empty());
    EXPECT_TRUE(engine::Log::contains("grown-ups' gate: there is none in this run"));
}

}  // namespace
