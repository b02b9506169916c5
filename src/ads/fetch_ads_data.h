// FetchAdsData: fetches the house-ad feed once a run and fills the house-ad
// lists (house_ad_lists.h) that the managers rotate through.
//
// The feed is four property-list documents (feed_parser.h): the main document
// names the other three; the banner and splash documents list games with
// picture addresses; the interstitial document lists games with a background
// colour and a picture, which this component downloads itself, one game at a
// time. A game is used when it belongs to this game's category (exactly, case
// and all) and is not installed on the device. The chain, one routine starting
// the next:
//
//   portLandCheck(mainPlistUrl) -> GetBannerUrl -> (RequestBanner) GetSplashUrl
//     -> GetInterstitialUrl -> ReadAds / GetImage for each interstitial game
//
// A few feed values are copied into the settings store and read back from it,
// so a key missing from this run's document falls back to an earlier run's.
//
// Placed in the scenes a run can start in; it survives scene changes, and a
// copy that wakes while one is alive removes its own object, so the feed is
// fetched once a run and the lists are never emptied under the managers.
//
// The interstitial pictures stay in memory for the whole run, so the feed
// keeps at most kMaxInterstitialGames of them, holding at most
// kInterstitialPixelBudget pixels together, each decoded no larger than the
// screen; the games after that are left out, unread, in one log line. Whether
// a game is installed is answered from one reading of the device's list for
// the whole walk.
//
// What goes wrong is logged once, in a line that names the document and the
// cause. A game the lists could not show is skipped whole, so that the lists of
// one kind stay parallel: one without its picture key or "BgColor"n, one whose
// identifier is not a package identifier, and an interstitial whose picture did
// not download or is not a picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/feed_parser.h"
#include "ads/house_ad_lists.h"
#include "core/component.h"
#include "core/field_codec.h"
#include "core/routine.h"
#include "core/type_registry.h"
#include "runtime/services/http_client.h"

namespace engine {
class InstalledApps;
}

namespace ads {

struct FeedReport;

/// The game categories of the maker's games; the name is the text a
/// "Category"n value must equal.
enum class gameCategories {
    kids,
    board,
    puzzle,
    hypercasual,
    racing,
    simulator,
    doctor,
    dressUp,
    coloring,
    maker,
    shooting,
    card
};

const char* nameOf(gameCategories category);

class FetchAdsData : public engine::Component {
public:
    // The names of the keys, feed keys and settings keys alike.
    std::string CPF = "CPF";
    std::string NOIG = "NumberOfInterstitialGamesVar";
    std::string NOBG = "NumberOfBannerGamesVar";
    std::string NOSG = "NumberOfSplashGamesVar";
    std::string Repeat = "Repeat";
    std::string Category = "Category";
    std::string BgColor = "BgColor";
    std::string IntCrossPromoFirst = "IntCrossPromoFirst";
    std::string NumberOfGames = "NumberOfGames";
    std::string PortIntImage = "PortIntImage";
    std::string landIntImage = "landIntImage";
    std::string BannerRefreshTime = "BannerRefreshTime";
    std::string PortBannerImage = "PortBannerImage";
    std::string landBannerImage = "landBannerImage";
    std::string BannerLinks = "BannerLinks";
    std::string InterstitialLinks = "InterstitialLinks";
    std::string SplashRefreshTime = "SplashRefreshTime";
    std::string PortSplashImage = "PortSplashImage";
    std::string landSplashImage = "landSplashImage";
    std::string SplashLinks = "SplashLinks";

    /// The main document's address; empty: the app's setting (assets/config/app.json).
    std::string mainPlistUrl;
    gameCategories GameCategoriesList = gameCategories::kids;

    /// The interstitial pictures are fetched only once consent is on record
    /// (the documents before it); the feed team's checker, no player, turns it off.
    bool waitForConsent = true;

    FeedDictionary ratingDictionary;  ///< the document of the step in progress
    int myLocalCounter = 0;           ///< the interstitial game being read

    /// The kinds of feed value copied into the settings store, each bounded to what its
    /// readers take: an http(s) address, a game count, whole seconds, a short flag word.
    enum class Stored { Link, Count, Seconds, Flag };

    /// At most this many interstitial games are kept a run. Their pictures are
    /// held for the whole run, and a child meets one at a change of scene:
    /// eight is more than a session shows (the rotation starts over on
    /// "Repeat"), and the game's memory stays its own on a phone.
    static constexpr int kMaxInterstitialGames = 8;
    /// The pixels the kept interstitial pictures may hold together: 8 M pixels,
    /// 32 MB as RGBA, which is eight full-screen pictures of a 720 x 1280
    /// phone, or three of a 1080 x 2400 one. The game whose picture would pass
    /// it is left out, with every game after it.
    static constexpr long kInterstitialPixelBudget = 8L << 20;

    /// The live instance, if any.
    static engine::ComponentRef<FetchAdsData>& instance(engine::Engine& engine);

    void awake() override;
    void onDestroy() override;

    engine::Routine portLandCheck(std::string url);
    engine::Routine GetBannerUrl(std::string url);
    engine::Routine GetSplashUrl(std::string url);
    engine::Routine GetInterstitialUrl(std::string url);
    /// Examines the interstitial game at myLocalCounter, and the ones after it
    /// until one is accepted (whose picture GetImage then fetches) or none is left.
    void ReadAds();
    engine::Routine GetImage(std::string url);

    /// Records what the walk finds into `report` (set before the component
    /// wakes; the checker's). The report's `finished` is set when the walk ends.
    void reportTo(FeedReport* report) { report_ = report; }

    static void bind(engine::Binder<FetchAdsData>& b);

private:
    /// The run's lists that the feed fills.
    CpAdLists& cpLists() const { return cpAdLists(engine()); }
    SplashAdLists& splashLists() const { return splashAdLists(engine()); }
    enum class Kind { Banner, Splash };
    engine::Routine readGameList(Kind kind, std::string url);
    /// Parses a fetched document into ratingDictionary; false (with the
    /// failure logged) when it cannot be read.
    bool takeDocument(const char* step, const std::string& url, const engine::HttpResult& r);
    void finish();
    void failStep(const std::string& why);
    void noteGame(const char* step, int n, std::string package, bool accepted, std::string reason,
                  std::string picture = {}, std::vector<std::string> warnings = {});
    /// Reports the games from..to-1, which the document does not list.
    void noteMissing(const char* step, int from, int to);
    static constexpr int kMissingListedOneByOne = 20;
    bool settingsReady() const;
    /// The installed-app check over one reading of the device's list, taken
    /// at the walk's first question.
    bool isInstalled(const std::string& game);
    /// Ends the interstitial reading at game `n`: it and the games after it
    /// are left out, for `why`, in one log line.
    void leaveOutFrom(int n, const std::string& why);
    std::string perGame(const std::string& key, int n) const { return key + std::to_string(n); }
    std::string stored(const std::string& key) const;
    /// Stores a feed value under `key` when it is within the bounds of its kind; otherwise
    /// logs the key and why (and what stays in its place) and returns false.
    bool store(const std::string& key, const std::string& value, Stored kind, const char* step);

    FeedReport* report_ = nullptr;
    std::shared_ptr<engine::InstalledApps> installedList_;
    bool installedListTaken_ = false;
    int pendingInterstitial_ = -1;  ///< the game whose picture GetImage is fetching
};

}  // namespace ads

namespace engine {
template <>
struct EnumNames<ads::gameCategories> {
    static constexpr std::pair<const char*, int> values[] = {
        {"kids", 0},   {"board", 1},   {"puzzle", 2},   {"hypercasual", 3}, {"racing", 4},    {"simulator", 5},
        {"doctor", 6}, {"dressUp", 7}, {"coloring", 8}, {"maker", 9},       {"shooting", 10}, {"card", 11}};
};
}  // namespace engine
