// The house-ad feed walked against a real server on 127.0.0.1: the sample feed
// from start to end, each way a document or a game can be wrong, and the
// network's faults. Nothing may crash, no frame may wait on the network, and
// each failure is logged once.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "support/checkout_paths.h"
#include "ads/feed_report.h"
#include "ads/fetch_ads_data.h"
#include "ads/house_ad_lists.h"
#include "core/excerpt.h"
#include "core/scene_object.h"
#include "runtime/screen.h"
#include "backend/curl_http_client.h"
#include "runtime/services/installed_apps.h"
#include "runtime/services/settings_store.h"
#include "support/data_dir.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"
#include "support/png_bytes.h"

namespace {

using ads::CpAdLists;
using ads::SplashAdLists;
using engine::Log;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::string>;

// The connect and total limits in milliseconds, given to the HTTP client in this order by the
// fixture's constructor. Both must stay far below the ten seconds walk() waits, or a stalled
// request would outlast the walk. kNoWait is half the first one, 250 ms, so lowering that limit
// also tightens the frame-time checks.
constexpr long kTestConnectMs = 500, kTestTotalMs = 700;  // the stall ends quickly
// A frame that waited on the network would take about as long as the stall
// (the connect timeout at least); half of that leaves room for a busy machine.
constexpr auto kNoWait = std::chrono::milliseconds(kTestConnectMs / 2);
// The base address written in the sample documents. serveSample() swaps it for the test server's,
// so it must match their text to the last slash: where it did not, nothing would be replaced and
// the feed would be sent to port 8642.
const std::string kSampleBase = "http://127.0.0.1:8642/";

// Writes the pairs in the order given and keeps a key that comes twice, which the RepeatedKey row
// relies on. Keys and values go in unescaped, so a value holding '<' or '&' would change the
// markup itself.
std::string plist(const Pairs& pairs) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : pairs) s += "\t<key>" + k + "</key>\n\t<string>" + v + "</string>\n";
    return s + "</dict>\n</plist>\n";
}

// Opened as binary so that picture bytes come through unchanged. A file that cannot be opened
// gives an empty string and no error, which then shows up as an empty document or picture.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: an empty one matches at every position
// and the loop would never end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Runs the real feed component in a test engine against a local HTTP server. A test first serves
// its documents and pictures, then calls walk(), then checks the lists in run().houseAds, the
// settings store, the log, the report and the paths the server was asked for. Addresses from
// server.url() are written into documents before the server starts, so the port must be known by
// then.
class FeedChain : public testsupport::EngineTest {
public:  // the helpers, for the tables of cases too
    // The services are swapped before a feed object exists, so the feed finds the test's settings,
    // HTTP client and installed-apps list from its first frame. A test that wants another state,
    // such as no consent, overrides it before it starts the feed.
    FeedChain() {
        engine.services().settings = std::make_shared<engine::FileSettingsStore>(dir.path());
        engine.services().settings->setInt("Accepted", 1);  // the pictures wait for consent otherwise
        engine.services().http = engine::makeCurlHttpClient({kTestConnectMs, kTestTotalMs});
        installed = std::make_shared<engine::DesktopInstalledApps>(dir.path());
        engine.services().installedApps = installed;
        ads::HouseAdRequests::requestInterstitial(engine) = [this] { ++interstitialRequests; };
        ads::HouseAdRequests::requestBanner(engine) = [this] {
            ++bannerRequests;
            // The count is taken at the moment of the request, since a look at the list after the
            // walk could not tell whether it was already complete when the banner was asked for.
            bannerCountAtRequest = run().houseAds.cpAdLists.totalBannerLinks;
        };
        // The server calls this from its own threads while the test steps frames, hence the lock
        // around hits. Requests that end in an error status are recorded too.
        server.routes().set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(hitsMutex);
            hits.push_back(req.path);
        });
    }
    // The server is stopped here and not left to its own destructor: hits and hitsMutex are
    // declared after it and so are destroyed before it, and a request still being served would
    // then log into dead members.
    ~FeedChain() override { server.stop(); }

    /// The sample feed of assets/feed, its addresses turned to this server.
    void serveSample() {
        const std::filesystem::path feed = std::filesystem::path(checkout::sourceDir()) / "assets" / "feed";
        for (const char* doc : {"main.plist", "banner.plist", "splash.plist", "interstitial.plist"})
            server.serve(std::string("/") + doc, replaceAll(readFile(feed / doc), kSampleBase, server.url("/")));
        for (const auto& pic : std::filesystem::directory_iterator(feed / "pictures"))
            server.serve("/pictures/" + pic.path().filename().string(), readFile(pic.path()), "image/png");
    }
    /// A main document naming the three others at these paths.
    void serveMain(const std::string& banner = "/banner.plist", const std::string& splash = "/splash.plist",
                   const std::string& inter = "/interstitial.plist") {
        // A path that nothing serves, such as /gone.plist, makes that one link dead. The order of
        // the pairs does not set the order of the walk: the feed asks for the banner document
        // first, then splash, then interstitial.
        server.serve("/main.plist", plist({{"InterstitialLinks", server.url(inter)},
                                           {"SplashLinks", server.url(splash)},
                                           {"BannerLinks", server.url(banner)}}));
    }
    /// Per-game pairs of one kind ("Banner", "Splash" or "Int").
    Pairs game(int n, const std::string& kind, const std::string& package, const std::string& category = "kids") {
        // For n = 0 and kind "Banner" the keys are Game0, Category0, PortBannerImage0 and
        // landBannerImage0. The small l of "land" and the capital P of "Port" are the feed's own
        // spelling and must stay as they are.
        Pairs p{{"Game" + std::to_string(n), package}, {"Category" + std::to_string(n), category}};
        // Only interstitial games carry a colour, and the feed skips an interstitial game that has
        // none.
        if (kind == "Int") p.push_back({"BgColor" + std::to_string(n), "#ffcc00"});
        p.push_back({"Port" + kind + "Image" + std::to_string(n), server.url("/p/" + package + ".png")});
        p.push_back({"land" + kind + "Image" + std::to_string(n), server.url("/l/" + package + ".png")});
        return p;
    }
    // Joins parts in order without dropping repeated keys, so a document can be put together from
    // a count and several game() results. It is static so that the table in Cases can call it by
    // class name.
    static Pairs join(std::initializer_list<Pairs> parts) {
        Pairs all;
        for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    /// A picture at the portrait address of each package.
    void servePictures(const Strings& packages) {
        for (const std::string& p : packages) {
            // The portrait picture is taller than wide (6 x 10) and the landscape one wider than
            // tall (10 x 6), so the shape of a loaded picture tells which address it came from.
            server.serve("/p/" + p + ".png", testsupport::pngBytes(6, 10, 0xff0000ff), "image/png");
            server.serve("/l/" + p + ".png", testsupport::pngBytes(10, 6, 0x00ff00ff), "image/png");
        }
    }

    /// Starts the feed at `url` and steps until it has finished (or 10 s of wall time).
    void walk(const std::string& url) {
        // A test may walk twice or start the server itself, so the flag keeps it from being
        // started again. Starting it this late lets a test register its routes first.
        if (!serverStarted) server.start();
        serverStarted = true;
        // The object is staged, given its component, address and report, and only then joined to
        // the scene. Joined earlier, the feed could run its first frame without an address or
        // without a place to report to.
        engine::SceneObject* o = engine.createStaged("HouseAdFeed", nullptr);
        feed = o->addComponent<ads::FetchAdsData>();
        feed->mainPlistUrl = url;
        feed->reportTo(&report);
        engine.joinScene({o});
        // The limit is wall time, not a number of frames, because the requests take real time
        // however fast the frames run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!report.finished && std::chrono::steady_clock::now() < until) stepTimed();
        // A fatal assertion leaves only walk(), not the test that called it; the caller goes on to
        // its own checks with whatever lists the unfinished feed has filled.
        ASSERT_TRUE(report.finished) << "the walk did not end";
        for (int i = 0; i < 5; ++i) stepTimed();  // nothing more happens afterwards
    }
    // Only step() is timed; the one-millisecond sleep comes after the measurement. The sleep gives
    // the server and the transfers time to get on, and longestStep keeps the slowest frame of the
    // whole test for comparison with kNoWait.
    void stepTimed() {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        longestStep = std::max(longestStep, std::chrono::steady_clock::now() - t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int hitsOf(const std::string& path) {
        std::lock_guard<std::mutex> lock(hitsMutex);
        return static_cast<int>(std::count(hits.begin(), hits.end(), path));
    }
    std::string stored(const std::string& key) { return engine.services().settings->getString(key); }
    // Looks up a game by its step name and its number in the document, not its place in a list.
    // The result points into report.games, so it holds only until the report changes, and it is
    // null if the feed reported nothing under that number.
    const ads::FeedGameReport* reported(const std::string& step, int index) {
        for (const auto& g : report.games)
            if (g.step == step && g.index == index) return &g;
        return nullptr;
    }
    /// The three interstitial lists agree: each picture has its package and colour.
    void expectInterstitialListsParallel() {
        // The lists are compared with each other and not with totalInterstitialLinks, because that
        // total can be larger: it is 5 for three pictures when a document announces five games but
        // names only three.
        EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages.size(),
                  run().houseAds.cpAdLists.interstitialLinks.size());
        EXPECT_EQ(run().houseAds.cpAdLists.bgColorsList.size(), run().houseAds.cpAdLists.interstitialLinks.size());
    }

    testsupport::DataDir dir;
    testsupport::TestHttpServer server;
    bool serverStarted = false;
    std::shared_ptr<engine::DesktopInstalledApps> installed;
    // The feed writes here through the pointer given to reportTo(), so this object must stay in
    // place while a feed runs. A test that walks twice has to reset it in between.
    ads::FeedReport report;
    // The component created last, not owned here: it goes away with its scene object, after which
    // this pointer must not be used until the next walk() sets it.
    ads::FetchAdsData* feed = nullptr;
    // The -1 stands for "no banner was asked for", which a count of 0 could not be told apart from
    // a request made with an empty list.
    int interstitialRequests = 0, bannerRequests = 0, bannerCountAtRequest = -1;
    std::mutex hitsMutex;
    Strings hits;
    std::chrono::steady_clock::duration longestStep{};
};

// The feed is started by hand here because walk() insists that it finishes, and without consent it
// must not: it stops before the pictures and stays there until the setting changes.
TEST_F(FeedChain, BeforeConsentTheDocumentsArriveButNoPictureIsFetched) {
    engine.services().settings->setInt("Accepted", 0);  // the consent panel is still up
    serveSample();
    server.start();
    serverStarted = true;
    engine::SceneObject* o = engine.createStaged("HouseAdFeed", nullptr);
    feed = o->addComponent<ads::FetchAdsData>();
    feed->mainPlistUrl = server.url("/main.plist");
    feed->reportTo(&report);
    engine.joinScene({o});
    // The interstitial document is the last of the four, so a request for it means the earlier
    // ones have been dealt with. The same deadline also covers the second wait below, so both
    // phases share ten seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hitsOf("/interstitial.plist") == 0 && std::chrono::steady_clock::now() < until) stepTimed();
    // These extra frames give a wrongly started picture request time to reach the server. Without
    // them the check for picture paths could pass merely because it came too early.
    for (int i = 0; i < 60; ++i) stepTimed();
    EXPECT_EQ(hitsOf("/main.plist"), 1);
    EXPECT_EQ(hitsOf("/interstitial.plist"), 1) << "the documents say nothing about the player";
    {
        // The inner scope frees the lock before anything else needs it; hitsOf() takes the same
        // mutex, and so does the server for each request it logs.
        std::lock_guard<std::mutex> lock(hitsMutex);
        for (const std::string& path : hits) EXPECT_EQ(path.find("/pictures/"), std::string::npos) << path;
    }
    EXPECT_TRUE(run().houseAds.cpAdLists.interstitialLinks.empty());
    EXPECT_FALSE(report.finished);

    // Consent is given while the same feed is still waiting, which shows that it looks at the
    // setting again and needs no restart or second fetch of the documents.
    engine.services().settings->setInt("Accepted", 1);
    while (!report.finished && std::chrono::steady_clock::now() < until) stepTimed();
    ASSERT_TRUE(report.finished);
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialLinks.size(), 3u) << "once consent is on record the pictures follow";
}

TEST_F(FeedChain, TheSampleFeedFillsEveryListInOrderWithoutAFrameWaiting) {
    serveSample();
    walk(server.url("/main.plist"));

    const Strings kidsGames{"com.sprinkle.bubblepets", "com.sprinkle.pancakeparty", "com.sprinkle.stargarden"};
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages, kidsGames);
    // The colours are kept as text in three spellings: '#' with six digits, '0x' with six, and '#'
    // with eight. Code that reads this list has to cope with each of them.
    EXPECT_EQ(run().houseAds.cpAdLists.bgColorsList, (Strings{"#7fd8ff", "0xffd23f", "#b99cffff"}));
    ASSERT_EQ(run().houseAds.cpAdLists.interstitialLinks.size(), 3u);
    // Interstitial entries are decoded pictures with a width and height, while the banner and
    // splash lists checked below hold only addresses. That is why the interstitial step alone
    // fetches pictures during the walk.
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialLinks[0]->width, 540);
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialLinks[0]->height, 960);
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, 3);
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages, kidsGames);
    EXPECT_EQ(run().houseAds.cpAdLists.bannerLinks,
              (Strings{server.url("/pictures/bath_banner.png"), server.url("/pictures/pancakes_banner.png"),
                       server.url("/pictures/garden_banner.png")}));
    EXPECT_EQ(run().houseAds.cpAdLists.totalBannerLinks, 3);
    EXPECT_EQ(run().houseAds.splashAdLists.splashPackages, kidsGames);
    EXPECT_EQ(run().houseAds.splashAdLists.splashLinks[2], server.url("/pictures/garden_port.png"));
    EXPECT_EQ(run().houseAds.splashAdLists.totalSplashLinks, 3);
    EXPECT_TRUE(run().houseAds.cpAdLists.splashLinks.empty()) << "the manager's own splash lists are not the feed's";

    EXPECT_EQ(stored("InterstitialLink"), server.url("/interstitial.plist"));
    EXPECT_EQ(stored("BannerLink"), server.url("/banner.plist"));
    EXPECT_EQ(stored("SplashLinks"), server.url("/splash.plist"));
    EXPECT_EQ(stored("CPF"), "true");
    EXPECT_EQ(stored("Repeat"), "true");
    // The stored counts are the documents' own, 4 games each, while the lists hold 3. The
    // difference is the game that was skipped, so a stored count must not be used as the length of
    // a list.
    EXPECT_EQ(stored("NumberOfBannerGamesVar"), "4");
    EXPECT_EQ(stored("NumberOfSplashGamesVar"), "4");
    EXPECT_EQ(stored("NumberOfInterstitialGamesVar"), "4");
    EXPECT_EQ(stored("BannerRefreshTime"), "30");
    EXPECT_EQ(stored("SplashRefreshTime"), "5");
    EXPECT_EQ(engine.services().settings->getInt("ShowRateUS"), 0) << "the first run on a device";

    EXPECT_EQ(interstitialRequests, 1) << "asked once, when the first picture arrived";
    EXPECT_EQ(bannerRequests, 1);
    EXPECT_EQ(bannerCountAtRequest, 3) << "the banner is asked for once its list is complete";
    // The 2 is the number in the document. The skipped game leaves no gap in the lists: games 0, 1
    // and 3 become entries 0, 1 and 2.
    const auto* racing = reported("interstitial", 2);
    ASSERT_NE(racing, nullptr);
    EXPECT_EQ(racing->reason, "category 'racing' is not 'kids'");
    EXPECT_TRUE(report.everyDocumentParsed());
    EXPECT_TRUE(Log::contains("kids"));
    EXPECT_TRUE(Log::contains("3Assigning Count check "));
    // The failure line for the main document contains this spelling, as the tests of its faults
    // below show, so its absence means the main document was read. The text must follow the log's
    // spelling, or this check would pass without testing anything.
    EXPECT_FALSE(Log::contains("Interstial"));
    // Each document once, and the three interstitial pictures of our category.
    for (const char* doc : {"/main.plist", "/banner.plist", "/splash.plist", "/interstitial.plist"})
        EXPECT_EQ(hitsOf(doc), 1) << doc;
    EXPECT_EQ(hitsOf("/pictures/truck_port.png"), 0);
    EXPECT_LT(longestStep, kNoWait);
}

// Two things depend on an earlier run or feed: ShowRateUS turns from a stored 0 into 1, whereas it
// reads 0 after a first run, and a second feed object removes itself within two frames without
// touching the lists or the server.
TEST_F(FeedChain, ALaterRunMarksRateUsAndASecondFeedLeavesTheFirstAlone) {
    engine.services().settings->setInt("ShowRateUS", 0);  // written by an earlier run
    serveSample();
    walk(server.url("/main.plist"));
    EXPECT_EQ(engine.services().settings->getInt("ShowRateUS"), 1);

    // A copy in a later scene must not empty the lists or fetch the feed again.
    engine::SceneObject* copy = engine.createObject("HouseAdFeed");
    copy->addComponent<ads::FetchAdsData>();
    step(2);
    EXPECT_EQ(engine.findAll("HouseAdFeed").size(), 1u);
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialLinks.size(), 3u);
    EXPECT_EQ(hitsOf("/main.plist"), 1);
}

// One way of holding the device and the pictures expected for it. Banners are checked by address
// and interstitials by shape, since the first list holds addresses and the second decoded
// pictures.
struct OrientationCase {
    engine::Orientation held;
    const char* bannerPicture;
    bool widePicture;  // the landscape interstitial picture (960 x 540), not the portrait one
};

class FeedOrientation : public FeedChain, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(FeedOrientation, UprightPortraitAloneTakesThePortraitPictures) {
    // Set before the walk, because the feed chooses between the Port and land keys while it reads
    // the documents; a change afterwards would not alter lists that are already filled.
    engine.screen().reportedOrientation = GetParam().held;
    serveSample();
    walk(server.url("/main.plist"));
    ASSERT_FALSE(run().houseAds.cpAdLists.bannerLinks.empty());
    EXPECT_EQ(run().houseAds.cpAdLists.bannerLinks[0], server.url(GetParam().bannerPicture));
    ASSERT_FALSE(run().houseAds.cpAdLists.interstitialLinks.empty());
    const engine::PixelPicture& picture = *run().houseAds.cpAdLists.interstitialLinks[0];
    EXPECT_EQ(picture.width > picture.height, GetParam().widePicture) << picture.width << " x " << picture.height;
}

// Portrait held upside down belongs with the landscape pictures here, although the screen is just
// as tall as in upright portrait. A test for "taller than wide" in its place would break the
// second row.
INSTANTIATE_TEST_SUITE_P(
    Held, FeedOrientation,
    ::testing::Values(OrientationCase{engine::Orientation::Portrait, "/pictures/bath_banner.png", false},
                      OrientationCase{engine::Orientation::PortraitUpsideDown, "/pictures/bath_banner_land.png", true},
                      OrientationCase{engine::Orientation::LandscapeRight, "/pictures/bath_banner_land.png", true}));

// Each document offers an installed game, one whose category differs only by a capital letter, or
// both, and the banner and interstitial documents add one game that may stay. The comparison with
// 'kids' is exact, so 'Kids' is refused.
TEST_F(FeedChain, InstalledGamesAndOtherCategoriesAreInNoList) {
    installed->install("com.x.installed");
    serveMain();
    server.serve("/banner.plist", plist(join({{{"NumberOfGames", "3"}},
                                              game(0, "Banner", "com.x.installed"),
                                              game(1, "Banner", "com.x.upper", "Kids"),
                                              game(2, "Banner", "com.x.kept")})));
    // The only splash game is installed, so the splash list ends empty. That is not a failure: the
    // feed still goes on to the interstitial document, whose last game is kept.
    server.serve("/splash.plist", plist(join({{{"NumberOfGames", "1"}}, game(0, "Splash", "com.x.installed")})));
    server.serve("/interstitial.plist", plist(join({{{"IntCrossPromoFirst", "true"}, {"NumberOfGames", "3"}},
                                                    game(0, "Int", "com.x.installed"),
                                                    game(1, "Int", "com.x.upper", "Kids"),
                                                    game(2, "Int", "com.x.kept")})));
    servePictures({"com.x.installed", "com.x.upper", "com.x.kept"});
    walk(server.url("/main.plist"));

    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages, Strings{"com.x.kept"});
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages, Strings{"com.x.kept"});
    EXPECT_EQ(run().houseAds.splashAdLists.totalSplashLinks, 0) << "every splash game is installed";
    EXPECT_EQ(reported("banner", 0)->reason, "installed on this device");
    EXPECT_EQ(reported("banner", 1)->reason, "category 'Kids' is not 'kids'");
    EXPECT_EQ(hitsOf("/p/com.x.installed.png") + hitsOf("/p/com.x.upper.png"), 0)
        << "skipped games' pictures are not fetched";
    expectInterstitialListsParallel();
}

/// The device's list behind a counter: each reading of it, a question or a snapshot.
class CountedInstalledApps final : public engine::InstalledApps {
public:
    // Passes each call on to the real list and counts it, so the test sees how often the feed goes
    // to the device and not how many games it asks about.
    explicit CountedInstalledApps(std::shared_ptr<engine::InstalledApps> list) : list_(std::move(list)) {}
    Answer query(std::string_view id) override {
        ++reads;
        return list_->query(id);
    }
    // The snapshot comes from the wrapped list and is handed out without a counter of its own.
    // Questions put to it are therefore not counted, and a feed that takes one snapshot and asks
    // it 126 times scores 1.
    std::shared_ptr<engine::InstalledApps> snapshot() override {
        ++reads;
        return list_->snapshot();
    }
    int reads = 0;

private:
    std::shared_ptr<engine::InstalledApps> list_;
};

TEST_F(FeedChain, TheInstalledAppsListIsReadOnceForTheWholeFeed) {
    // Every third game of each kind is installed.
    std::ofstream list(std::filesystem::path(dir.path()) / engine::DesktopInstalledApps::kFileName);
    // Installs games 0, 3, 6 and so on up to 57, which is 20 of 60. That leaves 40 banner and 40
    // splash games, and of the six interstitial games it leaves 1, 2, 4 and 5.
    for (int n = 0; n < 60; n += 3) list << "com.x.g" << n << "\n";
    // Closed before the walk because the stream stays in scope until the test ends; until it is
    // flushed, the feed could find an empty or partial file.
    list.close();
    auto counted = std::make_shared<CountedInstalledApps>(installed);
    engine.services().installedApps = counted;
    auto gamesOf = [&](const std::string& kind, int count) {
        Pairs p{{"NumberOfGames", std::to_string(count)}, {"IntCrossPromoFirst", "true"}};
        for (int n = 0; n < count; ++n) p = join({p, game(n, kind, "com.x.g" + std::to_string(n))});
        return plist(p);
    };
    serveMain();
    server.serve("/banner.plist", gamesOf("Banner", 60));
    server.serve("/splash.plist", gamesOf("Splash", 60));
    server.serve("/interstitial.plist", gamesOf("Int", 6));
    Strings packages;
    // Pictures are served for the six interstitial games alone. The other two kinds go into their
    // lists as addresses, so their pictures are never asked for during the walk.
    for (int n = 0; n < 6; ++n) packages.push_back("com.x.g" + std::to_string(n));
    servePictures(packages);
    walk(server.url("/main.plist"));

    EXPECT_EQ(counted->reads, 1) << "one reading for 126 games over three documents and six frames of pictures";
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages.size(), 40u);
    EXPECT_EQ(run().houseAds.splashAdLists.splashPackages.size(), 40u);
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages, (Strings{"com.x.g1", "com.x.g2", "com.x.g4", "com.x.g5"}));
    EXPECT_EQ(reported("splash", 57)->reason, "installed on this device");
    expectInterstitialListsParallel();
}

// However many games the interstitial document lists and however large their
// pictures, the feed keeps at most so many games and so many pixels, each
// picture no larger than the screen, and says in one line what it left out.
struct KeptCase {
    // A description for the reader only. GoogleTest allows just letters, digits and underscores in
    // test names, so the instantiation names the rows by their index.
    const char* what;
    int screenW, screenH;
    int pictureSide[2];  // width, height of every game's picture
    int games;
    // Games are numbered from 0 and the kept ones come first, so this is also the number of the
    // first game left out. The test uses it both ways.
    int kept;             // games whose pictures are kept
    const char* leftOut;  // the line, in part
};

class FeedPictureCaps : public FeedChain, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(FeedPictureCaps, KeepsAtMostSoManyGamesAndPixels) {
    const KeptCase& c = GetParam();
    // The screen size must be set before the walk, because each picture is brought down to it
    // while it is loaded, and the pixel budget counts the reduced size.
    engine.screen().width = c.screenW;
    engine.screen().height = c.screenH;
    Pairs doc{{"IntCrossPromoFirst", "true"}, {"NumberOfGames", std::to_string(c.games)}};
    const std::string picture =
        testsupport::pngOf(c.pictureSide[0], c.pictureSide[1], [](int, int) { return 0x3388ccffu; });
    for (int n = 0; n < c.games; ++n) {
        const std::string package = "com.x.big" + std::to_string(n);
        doc = join({doc, game(n, "Int", package)});
        server.serve("/p/" + package + ".png", picture, "image/png");
    }
    serveMain();
    server.serve("/interstitial.plist", plist(doc));
    walk(server.url("/main.plist"));

    ASSERT_EQ(run().houseAds.cpAdLists.interstitialLinks.size(), static_cast<size_t>(c.kept));
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, c.kept);
    expectInterstitialListsParallel();
    long pixels = 0;
    for (const engine::PictureRef& p : run().houseAds.cpAdLists.interstitialLinks) {
        EXPECT_LE(p->width, c.screenW);
        EXPECT_LE(p->height, c.screenH);
        // The width is widened before the multiplication so that the product is formed as a long
        // and not as an int.
        pixels += static_cast<long>(p->width) * p->height;
    }
    EXPECT_LE(pixels, ads::FetchAdsData::kInterstitialPixelBudget);
    EXPECT_EQ(Log::count("left out"), 1) << "one line";
    EXPECT_TRUE(Log::contains(std::string("House-ad feed: ") + c.leftOut)) << c.leftOut;
    // The first game left out carries the same reason in the report as in the log. Its own picture
    // may still have been fetched, since the size has to be known before the pixel budget can
    // refuse it; the loop below therefore starts one game later.
    const ads::FeedGameReport* first = reported("interstitial", c.kept);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->reason.find(c.leftOut), std::string::npos) << first->reason;
    // Nothing past the first game left out is fetched.
    for (int n = c.kept + 1; n < c.games; ++n) EXPECT_EQ(hitsOf("/p/com.x.big" + std::to_string(n) + ".png"), 0) << n;
}

// In the first row a 2048 x 2048 picture shrinks to 720 x 720, or 518400 pixels. Eight of them
// make 4147200, within the budget, so the limit of eight games ends the reading. In the second row
// a picture keeps its 1536 x 2048, or 3145728 pixels: two make 6291456, and a third would reach
// 9437184, past 8388608.
INSTANTIATE_TEST_SUITE_P(
    Kept, FeedPictureCaps,
    ::testing::Values(
        KeptCase{"large pictures on a phone: eight games, each at the screen's width",
                 720,
                 1280,
                 {2048, 2048},
                 12,
                 8,
                 "interstitial games 8 to 11 are left out: 8 games are kept already, the most a run keeps"},
        KeptCase{
            "full-screen pictures of a tablet: the pixels run out first",
            1536,
            2048,
            {1536, 2048},
            5,
            2,
            "interstitial games 2 to 4 are left out: game 2's picture (1536 x 2048 as kept) would bring the pictures "
            "kept to 9437184 pixels, past the 8388608 a run keeps"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The failures of the feed's documents: what is logged (once), which documents
// are still fetched, and what the lists hold afterwards.
struct DocumentFailure {
    const char* name;
    // Takes the base fixture because FeedDocumentFailures is only declared further down and itself
    // needs this type as its parameter.
    std::function<void(FeedChain&)> serve;
    // Must appear exactly once in the log: a missing line fails the row, and so does a repeated
    // one. Choose a part of the text that no other line of the same run contains.
    const char* logged;  // once, in full or in part
    Strings fetched;     // documents asked for
    Strings notFetched;  // documents never asked for
    // The first two are compared with the lists' totals, the third with the number of interstitial
    // pictures actually held.
    int bannerGames, splashGames, interstitialGames;
};

class FeedDocumentFailures : public FeedChain, public ::testing::WithParamInterface<DocumentFailure> {
public:
    // The fixtures the cases build on: a banner, a splash and an interstitial
    // document of one game each.
    void serveGood(bool banner = true, bool splash = true, bool inter = true) {
        // A case passes false for the document it breaks or serves itself, so that the good
        // version is not served at that path. The pictures are served in any case.
        if (banner)
            server.serve("/banner.plist", plist(join({{{"NumberOfGames", "1"}}, game(0, "Banner", "com.x.a")})));
        if (splash)
            server.serve("/splash.plist", plist(join({{{"NumberOfGames", "1"}}, game(0, "Splash", "com.x.a")})));
        if (inter)
            server.serve(
                "/interstitial.plist",
                plist(join({{{"IntCrossPromoFirst", "true"}, {"NumberOfGames", "1"}}, game(0, "Int", "com.x.a")})));
        servePictures({"com.x.a"});
    }
};

struct Cases {
    static std::vector<DocumentFailure> all() {
        // The cast holds because the test passes its own fixture, which is a FeedDocumentFailures.
        // The rows capture this lambda by copy, since they are run long after all() has returned.
        auto good = [](FeedChain& f, bool b, bool s, bool i) {
            static_cast<FeedDocumentFailures&>(f).serveGood(b, s, i);
        };
        // The rows separate two kinds of failure. A banner or splash document that cannot be
        // fetched costs only its own games, and the walk goes on to the next one. One that arrives
        // but cannot be read ends the walk there, so later documents are not even asked for. A bad
        // main document ends it at once.
        return {
            {"MainUnreachable",
             [](FeedChain&) {},
             "Interstial",
             {"/main.plist"},
             {"/banner.plist", "/splash.plist", "/interstitial.plist"},
             0,
             0,
             0},
            {"BannerUnreachable",
             [good](FeedChain& f) {
                 f.serveMain("/gone.plist");
                 good(f, false, true, true);
             },
             "no house banner games this run",
             {"/splash.plist", "/interstitial.plist"},
             {},
             0,
             1,
             1},
            {"SplashUnreachable",
             [good](FeedChain& f) {
                 f.serveMain("/banner.plist", "/gone.plist");
                 good(f, true, false, true);
             },
             "no house splash games this run",
             {"/banner.plist", "/interstitial.plist"},
             {},
             1,
             0,
             1},
            {"InterstitialUnreachable",
             [good](FeedChain& f) {
                 f.serveMain("/banner.plist", "/splash.plist", "/gone.plist");
                 good(f, true, true, false);
             },
             "Interstitial ERROR:",
             {"/banner.plist", "/splash.plist"},
             {},
             1,
             1,
             0},
            {"BooleanValueShiftsThePairing",
             [good](FeedChain& f) {
                 f.serveMain();
                 good(f, false, true, true);
                 // Two keys stand against a single string, because the value of Flag is an element
                 // of another kind. Keys and strings no longer line up, and the whole document is
                 // refused rather than read with the wrong values.
                 f.server.serve(
                     "/banner.plist",
                     "<plist><dict><key>Flag</key><true/><key>NumberOfGames</key><string>1</string></dict></plist>");
             },
             "the banner document",
             {"/banner.plist"},
             {"/splash.plist", "/interstitial.plist"},
             0,
             0,
             0},
            {"RepeatedKey",
             [good](FeedChain& f) {
                 // Both entries have the same value and the document is refused all the same: the
                 // key appearing twice is enough, whether or not the values conflict.
                 f.server.serve("/main.plist", plist({{"BannerLinks", f.server.url("/banner.plist")},
                                                      {"BannerLinks", f.server.url("/banner.plist")}}));
                 good(f, true, true, true);
             },
             "appears twice",
             {"/main.plist"},
             {"/banner.plist"},
             0,
             0,
             0},
            {"FirstRunBannerWithoutACount",
             [good](FeedChain& f) {
                 f.serveMain();
                 good(f, false, true, true);
                 // With no count in the document, the feed turns to the one stored by an earlier
                 // run. The settings are fresh here, so that is empty and the banner step fails; a
                 // later test stores "2" first and the same kind of document is read.
                 f.server.serve("/banner.plist", plist(f.game(0, "Banner", "com.x.a")));
             },
             "is '', not a whole number",
             {"/banner.plist"},
             {"/splash.plist", "/interstitial.plist"},
             0,
             0,
             0},
            {"MainDocumentIsAnErrorPage",  // a portal's page answered with 200: not a feed of no keys
             [good](FeedChain& f) {
                 f.server.serve("/main.plist", "<html><body>Please sign in to the Wi-Fi</body></html>");
                 good(f, true, true, true);
             },
             "so it is not a property list",
             {"/main.plist"},
             {"/banner.plist"},
             0,
             0,
             0},
            {"InterstitialWithoutACount",
             [good](FeedChain& f) {
                 f.serveMain();
                 good(f, true, true, false);
                 // The interstitial step is the last, so its failure leaves the banner and splash
                 // games of this run in their lists.
                 f.server.serve("/interstitial.plist", plist(f.game(0, "Int", "com.x.a")));
             },
             "it has no NumberOfGames key",
             {"/interstitial.plist"},
             {},
             1,
             1,
             0},
            {"InterstitialWithoutACategory",
             [good](FeedChain& f) {
                 f.serveMain();
                 good(f, true, true, false);
                 // Game 0 is complete, yet no interstitial is kept: a named game without a
                 // category fails the whole document. A missing Game key is milder, as it only
                 // ends the reading and keeps the games before it.
                 f.server.serve("/interstitial.plist",
                                plist(FeedChain::join(
                                    {{{"NumberOfGames", "2"}}, f.game(0, "Int", "com.x.a"), {{"Game1", "com.x.b"}}})));
             },
             "there is no Category1 key",
             {"/interstitial.plist"},
             {},
             1,
             1,
             0},
        };
    }
};

TEST_P(FeedDocumentFailures, LogOnceStopWhereTheyShouldAndKeepTheListsApart) {
    const DocumentFailure& c = GetParam();
    // Registers the row's routes and has to come before walk(), which starts the server and the
    // feed.
    c.serve(*this);
    walk(server.url("/main.plist"));
    EXPECT_EQ(Log::count(c.logged), 1) << c.logged;
    for (const std::string& doc : c.fetched) EXPECT_EQ(hitsOf(doc), 1) << doc;
    for (const std::string& doc : c.notFetched) EXPECT_EQ(hitsOf(doc), 0) << doc;
    EXPECT_EQ(run().houseAds.cpAdLists.totalBannerLinks, c.bannerGames);
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages.size(), run().houseAds.cpAdLists.bannerLinks.size());
    EXPECT_EQ(run().houseAds.splashAdLists.totalSplashLinks, c.splashGames);
    EXPECT_EQ(static_cast<int>(run().houseAds.cpAdLists.interstitialLinks.size()), c.interstitialGames);
    expectInterstitialListsParallel();
    // Holds for each row, including those where the walk went on to its end: an unreachable
    // document counts as not parsed just as a malformed one does.
    EXPECT_FALSE(report.everyDocumentParsed());
    EXPECT_LT(longestStep, kNoWait);
}

INSTANTIATE_TEST_SUITE_P(Rows, FeedDocumentFailures, ::testing::ValuesIn(Cases::all()),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored 2 is used as the limit, so of the three games in the document only the first two are
// listed.
TEST_F(FeedChain, ABannerDocumentWithoutACountUsesTheOneStoredByAnEarlierRun) {
    engine.services().settings->setString("NumberOfBannerGamesVar", "2");
    serveMain();
    server.serve(
        "/banner.plist",
        plist(join({game(0, "Banner", "com.x.a"), game(1, "Banner", "com.x.b"), game(2, "Banner", "com.x.c")})));
    walk(server.url("/main.plist"));
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages, (Strings{"com.x.a", "com.x.b"}));
    // Nothing is served at this path in this test. The server still logs the request, and that is
    // enough to show that the feed went past the banner document.
    EXPECT_EQ(hitsOf("/splash.plist"), 1) << "the chain goes on";
}

TEST_F(FeedChain, InterstitialReadingEndsAtTheFirstMissingGameAndKeepsTheDocumentsCount) {
    serveMain();
    Pairs doc{{"NumberOfGames", "5"}};
    // Categories are given for all five games but names for only the first three, so what ends the
    // reading at game 3 is the absent Game3 key and not an absent category.
    for (int n = 0; n < 5; ++n) doc.push_back({"Category" + std::to_string(n), "kids"});
    for (int n = 0; n < 3; ++n) {
        const std::string id = "com.x.g" + std::to_string(n);
        doc.push_back({"Game" + std::to_string(n), id});
        doc.push_back({"BgColor" + std::to_string(n), "#ffffff"});
        doc.push_back({"PortIntImage" + std::to_string(n), server.url("/p/" + id + ".png")});
    }
    server.serve("/interstitial.plist", plist(doc));
    servePictures({"com.x.g0", "com.x.g1", "com.x.g2"});
    walk(server.url("/main.plist"));
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialLinks.size(), 3u);
    // When reading ends early, the total stays at the document's 5 beside three pictures. When
    // games are merely skipped, it is the number kept, as in the next test with 1 of 8. Code that
    // indexes the lists should go by their size.
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, 5);
    EXPECT_TRUE(Log::contains("Interstitial No Key"));
    EXPECT_EQ(Log::count("there is no Game3 key; reading ends there"), 1);
}

TEST_F(FeedChain, GamesTheListsCouldNotShowAreSkippedWholeAndTheNextOnesRead) {
    installed->install("com.x.none");
    serveMain();
    const std::string ok = "com.x.ok";
    Pairs inter{{"IntCrossPromoFirst", "true"}, {"NumberOfGames", "8"}};
    // Leaves out the colour key or the picture key on request, so each game has one fault of its
    // own. The category is always 'kids' so that it never becomes the reason for a skip.
    auto add = [&](int n, const std::string& id, bool colour, const std::string& picturePath) {
        inter.push_back({"Game" + std::to_string(n), id});
        inter.push_back({"Category" + std::to_string(n), "kids"});
        if (colour) inter.push_back({"BgColor" + std::to_string(n), "#ff0000"});
        if (!picturePath.empty()) inter.push_back({"PortIntImage" + std::to_string(n), server.url(picturePath)});
    };
    add(0, "com.x.nocolour", false, "/ok.png");
    add(1, "com.x.nopicture", true, "");
    add(2, "com.x.notapicture", true, "/page.png");
    add(3, "com.x.missing", true, "/status/404");
    add(4, "com.x.wide", true, "/wide.png");
    add(5, "com.x.heavy", true, "/huge");
    // The identifier is refused before its picture is fetched: games 0, 6 and 7 all name /ok.png,
    // and the count of one request at the end belongs to game 7.
    add(6, "not a package; rm -rf", true, "/ok.png");
    add(7, ok, true, "/ok.png");
    server.serve("/interstitial.plist", plist(inter));
    server.serve("/banner.plist", plist({{"NumberOfGames", "1"}, {"Game0", "com.x.b"}, {"Category0", "kids"}}));
    server.serve("/ok.png", testsupport::pngBytes(4, 4, 0xffffffff), "image/png");
    server.serve("/page.png", "<html>not a picture</html>", "image/png");
    // One pixel wider than the allowed side and only two high, so the picture is refused for its
    // side although it has few pixels in all.
    server.serve("/wide.png", testsupport::pngBytes(engine::kMaxPictureSide + 1, 2, 0x00ff00ff), "image/png");
    walk(server.url("/main.plist"));

    EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages, Strings{ok});
    EXPECT_EQ(run().houseAds.cpAdLists.bgColorsList, Strings{"#ff0000"});
    expectInterstitialListsParallel();
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, 1);
    EXPECT_EQ(interstitialRequests, 1) << "the first picture that did arrive";
    EXPECT_TRUE(run().houseAds.cpAdLists.bannerPackages.empty()) << "a banner game without its picture key is skipped";
    for (auto [n, reasonHas] : {std::pair{0, "no BgColor0 key"},
                                {1, "no PortIntImage1 key"},
                                {2, "not a picture"},
                                {3, "answered HTTP 404"},
                                {4, "larger than the 4096 x 4096"},
                                {5, "8 MB"},
                                {6, "not a package identifier"}}) {
        const auto* g = reported("interstitial", n);
        ASSERT_NE(g, nullptr) << n;
        EXPECT_FALSE(g->accepted) << n;
        EXPECT_NE(g->reason.find(reasonHas), std::string::npos) << n << ": " << g->reason;
        // The space after the number keeps game 1 from also matching a longer number that starts
        // with 1.
        EXPECT_EQ(Log::count("interstitial game " + std::to_string(n) + " "), 1) << n;
    }
    EXPECT_EQ(hitsOf("/ok.png"), 1) << "only the last game's picture; a skipped game's is never fetched";
    EXPECT_LT(longestStep, kNoWait);
}

// Counts near the top of a signed 32-bit integer with only one or two games present. Trying each
// number in turn would hold up a frame, so the feed has to go by the keys the document really has,
// and it must still find game 2000000000 far behind game 7.
TEST_F(FeedChain, AHugeCountIsWalkedOnlyAsFarAsTheDocumentGoes) {
    serveMain();
    server.serve("/banner.plist", plist(join({{{"NumberOfGames", "2000000000"}}, game(0, "Banner", "com.x.a")})));
    server.serve("/splash.plist", plist(join({{{"NumberOfGames", "2147483647"}},
                                              game(7, "Splash", "com.x.s"),
                                              game(2000000000, "Splash", "com.x.far")})));
    walk(server.url("/main.plist"));
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages, Strings{"com.x.a"});
    EXPECT_EQ(run().houseAds.splashAdLists.splashPackages, (Strings{"com.x.s", "com.x.far"}));
    EXPECT_EQ(reported("splash", 0)->reason, "no Game0 key");
    // The gap between games 7 and 2000000000 is a single report entry, filed under its first
    // missing number, 8. Looking up a number from the middle of the gap would find nothing.
    EXPECT_EQ(reported("splash", 8)->reason, "no Game8 to Game1999999999 keys") << "one line for a run of absent games";
    EXPECT_LT(longestStep, kNoWait);
}

TEST_F(FeedChain, ADocumentOfNoGamesShowsNone) {
    serveMain();
    // The document does describe a game 0, and its picture is served, so the empty list comes from
    // the count of 0 alone.
    server.serve("/interstitial.plist", plist(join({{{"NumberOfGames", "0"}}, game(0, "Int", "com.x.a")})));
    servePictures({"com.x.a"});
    walk(server.url("/main.plist"));
    EXPECT_TRUE(run().houseAds.cpAdLists.interstitialPackages.empty());
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks, 0);
    EXPECT_EQ(hitsOf("/p/com.x.a.png"), 0);
}

// What the feed copies into the settings store is bounded value by value. A value
// out of bounds is not stored (one line names the key and why), the earlier run's
// value stays, and the rest of the feed is read as usual.
struct ValueBound {
    const char* name;
    const char* document;  // the document that carries the pair
    // The key as the document spells it. It can differ from the one in the settings store:
    // BannerLinks is stored as BannerLink, IntCrossPromoFirst as CPF, and the banner's
    // NumberOfGames as NumberOfBannerGamesVar.
    const char* feedKey;
    std::string
        value;  // "{server}" stands for the test server's address; "{pad}" ("{pad+1}") for a's up to 2048 (2049) bytes
    const char* settingsKey;
    bool stored;
    const char* why = "";  // part of the refusal line
};

// GoogleTest finds this function through the type's namespace and prints a row by its name;
// without it, the output would show the raw bytes of the object.
void PrintTo(const ValueBound& b, std::ostream* os) { *os << b.name; }

class FeedValueBounds : public FeedChain, public ::testing::WithParamInterface<ValueBound> {};

TEST_P(FeedValueBounds, AreStoredWithinTheirBoundsAndOtherwiseRefusedByName) {
    const ValueBound& c = GetParam();
    // The address goes in before the padding, because the padding is worked out from the length of
    // everything else in the value.
    std::string value = replaceAll(c.value, "{server}", server.url(""));
    for (auto [marker, length] : {std::pair{"{pad}", 2048}, {"{pad+1}", 2049}})
        if (const size_t at = value.find(marker); at != std::string::npos) {
            // The marker is removed before the length is measured. If 40 bytes remain, {pad} adds
            // 2008 letters for 2048 in all and {pad+1} adds 2009 for 2049. Searching for {pad}
            // does not hit {pad+1}, since the closing brace is part of the marker.
            value.erase(at, std::strlen(marker));
            value.insert(at, std::string(length - value.size(), 'a'));
        }
    // After a refused link the feed goes on with the earlier one, so for BannerLink that must be
    // an address that works, or the banner list checked below would stay empty. For the other keys
    // any text different from the row's value will do.
    const std::string earlier = std::string(c.settingsKey) == "BannerLink" ? server.url("/banner.plist") : "7";
    engine.services().settings->setString(c.settingsKey, earlier);
    std::map<std::string, Pairs> docs{
        {"main",
         {{"InterstitialLinks", server.url("/interstitial.plist")}, {"SplashLinks", server.url("/splash.plist")}}},
        {"banner", join({{{"NumberOfGames", "1"}}, game(0, "Banner", "com.x.b")})},
        {"splash", join({{{"NumberOfGames", "1"}}, game(0, "Splash", "com.x.s")})},
        {"interstitial", join({{{"IntCrossPromoFirst", "true"}, {"NumberOfGames", "1"}}, game(0, "Int", "com.x.i")})},
    };
    // The rows that test the banner link bring their own BannerLinks pair, which is added further
    // down; the others need this ordinary one.
    if (std::string(c.settingsKey) != "BannerLink")
        docs["main"].push_back({"BannerLinks", server.url("/banner.plist")});
    Pairs& pairs = docs[c.document];
    auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == c.feedKey; });
    // An existing pair is overwritten instead of adding a second one, because a key that appears
    // twice makes the feed refuse the whole document.
    if (same != pairs.end())
        same->second = value;
    else
        pairs.insert(pairs.begin(), {c.feedKey, value});
    for (const auto& [doc, p] : docs) server.serve("/" + doc + ".plist", plist(p));
    servePictures({"com.x.i"});
    walk(server.url("/main.plist"));

    EXPECT_EQ(stored(c.settingsKey), c.stored ? value : earlier);
    // The refusal line names the key of the settings store and not the document's: a refused
    // IntCrossPromoFirst is reported as "CPF".
    const std::string refusal = fmt::format("\"{}\" of the {} document is not stored", c.settingsKey, c.document);
    EXPECT_EQ(Log::count(refusal), c.stored ? 0 : 1);
    if (!c.stored) {
        EXPECT_TRUE(Log::contains(c.why, engine::LogLevel::Error)) << c.why;
        EXPECT_TRUE(Log::contains("it keeps '" + engine::excerpt(earlier) + "' from an earlier run"));
    }
    // Nothing else of the feed is lost.
    EXPECT_EQ(run().houseAds.cpAdLists.bannerPackages, Strings{"com.x.b"});
    EXPECT_EQ(run().houseAds.splashAdLists.splashPackages, Strings{"com.x.s"});
    EXPECT_EQ(run().houseAds.cpAdLists.interstitialPackages, Strings{"com.x.i"});
    // The CPF row is left out because its new value is refused, so the store still holds the
    // earlier "7" and not "true".
    if (std::string(c.settingsKey) != "CPF") {
        EXPECT_EQ(stored("CPF"), "true");
    }
    EXPECT_TRUE(report.everyDocumentParsed());
}

// Limits are tested from both sides where they matter: 86400 and 86401 seconds, flags of 16 and 17
// bytes, addresses of 2048 and 2049. When a limit changes, both rows of its pair and the text of
// the refusal have to change with it.
INSTANTIATE_TEST_SUITE_P(
    Rows, FeedValueBounds,
    ::testing::Values(
        ValueBound{"RefreshOfADay", "splash", "SplashRefreshTime", "86400", "SplashRefreshTime", true},
        ValueBound{"RefreshOverADay", "splash", "SplashRefreshTime", "86401", "SplashRefreshTime", false,
                   "not a whole number of seconds from 1 to 86400"},
        ValueBound{"RefreshOfNoSeconds", "splash", "SplashRefreshTime", "0", "SplashRefreshTime", false,
                   "from 1 to 86400"},
        ValueBound{"RefreshNegative", "banner", "BannerRefreshTime", "-30", "BannerRefreshTime", false,
                   "from 1 to 86400"},
        ValueBound{"RefreshDecimal", "banner", "BannerRefreshTime", "1.5", "BannerRefreshTime", false,
                   "from 1 to 86400"},
        ValueBound{"RefreshOfAMegabyte", "banner", "BannerRefreshTime", std::string(900'000, '9'), "BannerRefreshTime",
                   false, "(900000 bytes)"},
        ValueBound{"RefreshOfControlCharacters", "splash", "SplashRefreshTime", std::string(200'000, '\x01'),
                   "SplashRefreshTime", false, "(200000 bytes)"},
        ValueBound{"FlagWord", "interstitial", "Repeat", "false", "Repeat", true},
        ValueBound{"FlagOfSixteen", "interstitial", "Repeat", std::string(16, 't'), "Repeat", true},
        ValueBound{"FlagTooLong", "interstitial", "Repeat", std::string(17, 't'), "Repeat", false,
                   "longer than the 16 a flag may be"},
        ValueBound{"FlagOfAMegabyte", "interstitial", "IntCrossPromoFirst", "true" + std::string(900'000, ' ') + "x",
                   "CPF", false, "longer than the 16"},
        ValueBound{"FlagWithAControlCharacter", "interstitial", "Repeat", "tr\x07ue", "Repeat", false,
                   "control characters"},
        ValueBound{"LinkOfTheLongestLength", "main", "BannerLinks", "{server}/banner.plist?{pad}", "BannerLink", true},
        ValueBound{"LinkTooLong", "main", "BannerLinks", "{server}/banner.plist?{pad+1}", "BannerLink", false,
                   "longer than the 2048 an address may be"},
        ValueBound{"LinkNotHttp", "main", "BannerLinks", "javascript:alert(1)", "BannerLink", false,
                   "not an http or https address"},
        ValueBound{"CountOfInt32", "banner", "NumberOfGames", "2147483647", "NumberOfBannerGamesVar", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The twenty digits amount to 2 but are refused as they stand. A count that is present and
// unreadable is handled more strictly than a missing one: the stored 2 is left in the settings but
// not used in its place, and the walk ends.
TEST_F(FeedChain, ACountThatIsNoNumberEndsItsStepAndLeavesTheStoredCount) {
    engine.services().settings->setString("NumberOfBannerGamesVar", "2");
    serveMain();
    server.serve("/banner.plist",
                 plist(join({{{"NumberOfGames", "00000000000000000002"}}, game(0, "Banner", "com.x.a")})));
    walk(server.url("/main.plist"));
    EXPECT_EQ(stored("NumberOfBannerGamesVar"), "2");
    EXPECT_EQ(
        Log::count("its NumberOfGames '00000000000000000002' (20 bytes) is not stored: it is not a whole number that "
                   "fits 32 bits; the feed stops here"),
        1);
    EXPECT_TRUE(run().houseAds.cpAdLists.bannerPackages.empty());
    EXPECT_EQ(hitsOf("/splash.plist"), 0) << "as for any count the step cannot read";
}

// The network's faults on the main document: one clear line, and no more.
class FeedNetworkFaults : public FeedChain, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeedNetworkFaults, TheMainDocumentFailsOnceClearly) {
    const std::string path = GetParam();
    // Created only for the /reset row, and declared out here so that it lives until the test ends;
    // inside the if it would be gone before walk() connects to it.
    std::optional<testsupport::ResettingServer> resetting;
    std::string url = server.url(path);
    if (path == "/reset") {
        resetting.emplace();
        url = resetting->url(path);
    }
    walk(url);
    EXPECT_EQ(Log::count("Interstial"), 1);
    EXPECT_EQ(hitsOf("/banner.plist"), 0);
    EXPECT_EQ(run().houseAds.cpAdLists.totalInterstitialLinks + run().houseAds.cpAdLists.totalBannerLinks +
                  run().houseAds.splashAdLists.totalSplashLinks,
              0);
    // The main document has the only entry, since the other three addresses were never learned.
    ASSERT_EQ(report.documents.size(), 1u);
    EXPECT_NE(report.documents[0].error.find(url), std::string::npos) << "the error names the address";
    EXPECT_LT(longestStep, kNoWait);
}

// Test names may not contain '/' or '-', so each such character becomes an underscore:
// "/huge-chunked" is run as "_huge_chunked".
INSTANTIATE_TEST_SUITE_P(Faults, FeedNetworkFaults,
                         ::testing::Values("/status/404", "/status/500", "/reset", "/stall", "/truncated", "/huge",
                                           "/huge-chunked", "/loop"),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace_if(
                                 n.begin(), n.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return n;
                         });

TEST_F(FeedChain, WithoutAnAddressOrAServerTheFeedSaysSoOnce) {
    walk("");
    EXPECT_EQ(Log::count("Interstial"), 1);
    // The reason follows the prefix with no space between them; the expected text copies the log
    // line as it is written.
    EXPECT_TRUE(Log::contains("Interstialno address is set for it"));
    // Cleared so that the count after the second walk covers that walk alone.
    Log::clear();
    // The registered instance is emptied and the old object destroyed before the next walk.
    // Otherwise the new feed would be taken for a second copy, like the one in the later-scene
    // test, and would remove itself without reporting.
    ads::FetchAdsData::instance(engine) = {};
    feed->object().destroy();
    step();
    // Without this reset, finished would still be true from the first walk, and the second would
    // stop waiting before its request had been answered.
    report = {};
    walk("http://127.0.0.1:1/main.plist");
    EXPECT_EQ(Log::count("Interstial"), 1);
}

}  // namespace

namespace {

// Uses an engine of its own and no server, because the check asks only the installed-apps service.
// Malformed and empty identifiers count as not installed and are logged with the reason.
TEST(HouseAdInstalledCheck, AnswersFromThePlatformAndNeverPassesItAMalformedIdentifier) {
    testsupport::DataDir dir;
    engine::Log::setEcho(false);
    engine::Engine e;
    auto apps = std::make_shared<engine::DesktopInstalledApps>(dir.path(), Strings{"com.x.here"});
    e.services().installedApps = apps;
    struct Case {
        const char* id;
        bool installed;
        const char* logged;
    };
    // "App Is Installed" is logged for com.x.away too, which is not installed. The line only says
    // that the platform gave an answer, so the return value has to be checked separately.
    for (const Case& c : {Case{"com.x.here", true, "App Is Installed"}, Case{"com.x.away", false, "App Is Installed"},
                          Case{"com.x.here;reboot", false, "exception'com.x.here;reboot' is not a package identifier"},
                          Case{"", false, "exception'' is not a package identifier"}}) {
        engine::Log::clear();
        EXPECT_EQ(ads::isAppInstalledOn(e, c.id), c.installed) << c.id;
        EXPECT_EQ(engine::Log::count(c.logged), 1) << c.id;
    }
    // The platform cannot tell: not installed, and why.
    std::ofstream(std::filesystem::path(dir.path()) / engine::DesktopInstalledApps::kFileName)
        << std::string(engine::DesktopInstalledApps::kFileCap + 1, '#');
    engine::Log::clear();
    // The oversized file, one byte past the cap, is written after the service has already answered
    // questions, so this call also shows that the file is read again. The result is false, as for
    // an app that is absent, and only the log tells the two apart.
    EXPECT_FALSE(ads::isAppInstalledOn(e, "com.x.away"));
    EXPECT_TRUE(engine::Log::contains("exception"));
    EXPECT_TRUE(engine::Log::contains("is too large"));
    EXPECT_FALSE(engine::Log::contains("App Is Installed"));
}

}  // namespace
