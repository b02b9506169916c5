// The process-wide lists the house-ad feed fills and the house-ad managers
// rotate through. FetchAdsData empties them at start-up and fills them as the
// feed's documents arrive; the managers read them while they grow and remove a
// game's entries when it turns out to be installed.
//
// Lists of one ad kind are parallel: the same index denotes the same game in
// each. Code that adds or removes an entry keeps them so (a game is added to
// all of its lists at once, or to none).
//
// The lists are static members of these two bases, so that they read as
// CP_AdsManager::interstitialPackages and SplashAdsManager::splashLinks where
// the managers derive from them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/render/pixel_picture.h"

namespace engine {
class Engine;
class InstalledApps;
}  // namespace engine

namespace ads {

/// The installed-app check both managers share (and the feed uses): whether
/// the game `bundleID` is on this device, through the platform's service.
/// Logs "App Is Installed" whatever the answer, and "exception" followed by
/// the reason when the platform cannot tell (then: not installed). An
/// identifier that is not a package identifier (letters, digits, '.', '_')
/// is never handed to the platform and counts as not installed.
bool isAppInstalledOn(engine::Engine& engine, std::string_view bundleID);
/// The same check, answered by `apps` (null: no other app is installed): the
/// feed's, over a snapshot of the list that it takes once for all its games.
bool isAppInstalledIn(engine::InstalledApps* apps, std::string_view bundleID);

/// The box a house-ad picture is decoded to fit: the screen. The interstitial
/// and the splash fill the screen at most and the banner is a strip of it, so
/// no more of a picture's pixels can ever be seen; a larger picture is scaled
/// down as it is decoded rather than held whole (a 4096 x 4096 one is 64 MB).
engine::PictureFit housePictureFit(engine::Engine& engine);

/// Whether `id` has the form of a package identifier (the store link's check).
bool isPackageIdentifier(std::string_view id);

/// The feed's two calls into the house-ad manager. CP_AdsManager sets them when
/// it registers (to its RequestInterstitial and RequestBanner on `cp`); while
/// they are empty the feed's calls do nothing.
struct HouseAdRequests {
    /// Once a run, when the first interstitial picture has arrived.
    static inline std::function<void()> requestInterstitial;
    /// Once a run, at the end of the banner step.
    static inline std::function<void()> requestBanner;
};

/// Lists of the interstitial and banner house ads (owned by CP_AdsManager).
struct CpAdLists {
    static std::vector<std::string> interstitialPackages;      ///< package identifiers
    static std::vector<std::string> bgColorsList;              ///< background colour texts ("#ffcc00")
    static std::vector<engine::PictureRef> interstitialLinks;  ///< the pictures, once downloaded
    /// "NumberOfGames" while the interstitial document is read; the number of
    /// pictures once the reading has run to its end.
    static int totalInterstitialLinks;

    static std::vector<std::string> bannerPackages;
    static std::vector<std::string> bannerLinks;  ///< picture URLs, downloaded by the banner
    static int totalBannerLinks;

    /// The manager's own splash lists; the feed neither creates nor fills them.
    static std::vector<std::string> splashPackages;
    static std::vector<std::string> splashLinks;
    static int totalSplashLinks;

    /// Empties the five lists the feed fills and sets their two counts to 0
    /// (the feed's start-up); the manager's own splash lists are left alone.
    static void clearAll();

    static bool IsAppInstalled(engine::Engine& engine, std::string_view bundleID) {
        return isAppInstalledOn(engine, bundleID);
    }
};

/// Lists of the splash house ads (owned by SplashAdsManager).
struct SplashAdLists {
    static std::vector<std::string> splashPackages;
    static std::vector<std::string> splashLinks;  ///< picture URLs
    static int totalSplashLinks;

    /// Empties both lists and sets the count to 0 (the feed's start-up).
    static void clearAll();

    static bool IsAppInstalled(engine::Engine& engine, std::string_view bundleID) {
        return isAppInstalledOn(engine, bundleID);
    }
};

/// The four process-wide ad flags. Nothing changes them during a run.
struct AppControllerAds {
    static constexpr bool PutOffLogs = true;               ///< verbose house-ad log lines are not written
    static constexpr bool isNetworkBannerShowing = false;  ///< a network banner hides the house banner
    static constexpr bool isNetworkSplashShowing = false;  ///< a network splash hides a house splash
    static constexpr bool isNetworkIntLoading = false;     ///< consulted nowhere
};

}  // namespace ads
