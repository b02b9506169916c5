// The run's lists that the house-ad feed fills and the house-ad managers
// rotate through. FetchAdsData empties them at start-up and fills them as the
// feed's documents arrive; the managers read them while they grow and remove a
// game's entries when it turns out to be installed.
//
// Lists of one ad kind are parallel: the same index denotes the same game in
// each. Code that adds or removes an entry keeps them so (a game is added to
// all of its lists at once, or to none).
//
// The lists are the run's, kept in the game session (session/game_session.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/render/pixel_picture.h"
#include "session/game_session.h"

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

/// The run's lists (game::CpAdLists and game::SplashAdLists, in the session):
/// CP_AdsManager rotates through the first, SplashAdsManager through the
/// second, and the feed fills both.
using game::CpAdLists;
using game::SplashAdLists;
inline CpAdLists& cpAdLists(engine::Engine& engine) { return game::session(engine).houseAds.cpAdLists; }
inline SplashAdLists& splashAdLists(engine::Engine& engine) { return game::session(engine).houseAds.splashAdLists; }

/// The feed's two calls into the house-ad manager. CP_AdsManager sets them when
/// it registers (to its RequestInterstitial and RequestBanner on `cp`); while
/// they are empty the feed's calls do nothing.
struct HouseAdRequests {
    /// Once a run, when the first interstitial picture has arrived.
    static std::function<void()>& requestInterstitial(engine::Engine& engine) {
        return game::session(engine).houseAds.requestInterstitial;
    }
    /// Once a run, at the end of the banner step.
    static std::function<void()>& requestBanner(engine::Engine& engine) {
        return game::session(engine).houseAds.requestBanner;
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
