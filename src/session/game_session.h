// The game's run state: everything that lives for the whole run outside any
// scene, in one object. The app makes it and the engine's services carry it
// (Services::session); a new GameSession is a fresh run. Components reach it
// through game::session(engine), mostly through thin accessors on the class
// whose field it was (LoadingScreen::_sceneIndex(engine), AudioManager::instance(engine)).
//
// It knows the game's classes only by name, so that every game folder can
// include it without including one another.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/math.h"
#include "runtime/render/pixel_picture.h"
#include "runtime/services/services.h"

namespace audio {
class AudioManager;
}
namespace tasks {
class SpongeSceneManager;
class BedSceneManager;
class IndicationHandler;
}  // namespace tasks
namespace finish {
class BedShapeHandler;
}
namespace shell {
class GrownUpsGate;
}
namespace ads {
class CP_AdsManager;
class SplashAdsManager;
class CustomMediationAdsManager;
class FetchAdsData;
}  // namespace ads

namespace game {

/// Lists of the interstitial and banner house ads (CP_AdsManager rotates
/// through them; the feed fills them). Lists of one ad kind are parallel: the
/// same index denotes the same game in each.
struct CpAdLists {
    std::vector<std::string> interstitialPackages;      ///< package identifiers
    std::vector<std::string> bgColorsList;              ///< background colour texts ("#ffcc00")
    std::vector<engine::PictureRef> interstitialLinks;  ///< the pictures, once downloaded
    /// "NumberOfGames" while the interstitial document is read; the number of
    /// pictures once the reading has run to its end.
    int totalInterstitialLinks = 0;

    std::vector<std::string> bannerPackages;
    std::vector<std::string> bannerLinks;  ///< picture URLs, downloaded by the banner
    int totalBannerLinks = 0;

    /// The manager's own splash lists; the feed neither creates nor fills them.
    std::vector<std::string> splashPackages;
    std::vector<std::string> splashLinks;
    int totalSplashLinks = 0;

    /// Empties the five lists the feed fills and sets their two counts to 0
    /// (the feed's start-up); the manager's own splash lists are left alone.
    void clearAll() {
        interstitialPackages.clear();
        bgColorsList.clear();
        interstitialLinks.clear();
        totalInterstitialLinks = 0;
        bannerPackages.clear();
        bannerLinks.clear();
        totalBannerLinks = 0;
    }
};

/// Lists of the splash house ads (SplashAdsManager's; the feed fills them).
struct SplashAdLists {
    std::vector<std::string> splashPackages;
    std::vector<std::string> splashLinks;  ///< picture URLs
    int totalSplashLinks = 0;

    /// Empties both lists and sets the count to 0 (the feed's start-up).
    void clearAll() {
        splashPackages.clear();
        splashLinks.clear();
        totalSplashLinks = 0;
    }
};

/// A house splash rotation's position and prepared picture (one for each manager).
struct HouseSplashRun {
    int SplashlinkNumber = -1;
    engine::PictureRef LoadedSplash;
    int SplashFirstTime = 0;
    bool SplashShowed = false;
    int SplashShownID = 0;
};

/// The few values the whole run shares outside any scene and component.
struct GameManager {
    /// The run's one GameManager, in the session `engine` carries.
    static GameManager& Instance(engine::Engine& engine);

    /// Local position to which a piping bag returns when it is let go. Nothing
    /// changes it, so a bag goes back to the origin of its parent.
    engine::Vec3 old_pos{0, 0, 0};
};

/// Everything the house ads keep for the run: the managers, the lists the feed
/// fills and the rotations through them.
struct HouseAdsRun {
    engine::ComponentRef<ads::CP_AdsManager> cp;
    engine::ComponentRef<ads::SplashAdsManager> splashCp;  ///< the splash manager that woke last

    CpAdLists cpAdLists;
    SplashAdLists splashAdLists;

    // The interstitial and banner rotation of CP_AdsManager.
    int linkNumber = 0;             ///< the entry shown next
    engine::PictureRef LoadedInst;  ///< the picture prepared for the next showing
    /// A house interstitial covers the screen, and the back key is its own.
    bool interstitialShowing = false;
    bool BannerShowed = false;  ///< cleared by HideBanner; nothing sets it
    int bannerlinkNumber = -1;
    engine::PictureRef LoadedBanner;  ///< the last banner picture downloaded
    int BannerFirstTime = 0;
    int bannerShownID = 0;  ///< the entry a tap opens; nothing changes it
    /// The feed asked for the banner before consent was on record: asked again once it is.
    bool bannerWaitsForConsent = false;

    HouseSplashRun cpSplash;     ///< CP_AdsManager's splash rotation
    HouseSplashRun sceneSplash;  ///< SplashAdsManager's

    /// The feed's two calls into the house-ad manager, set when it registers;
    /// while they are empty the feed's calls do nothing.
    std::function<void()> requestInterstitial;  ///< once a run, when the first interstitial picture has arrived
    std::function<void()> requestBanner;        ///< once a run, at the end of the banner step
    int rateUsVisits = 0;                       ///< menu visits so far (the rate-us prompt's count)
};

struct GameSession final : engine::Session {
    // --- the registered instances: the run-long singletons (a later copy
    // destroys itself) and the current scene's controllers (replaced on the
    // next visit)
    engine::ComponentRef<audio::AudioManager> audioManager;
    engine::ComponentRef<tasks::SpongeSceneManager> spongeSceneManager;
    engine::ComponentRef<tasks::BedSceneManager> bedSceneManager;
    engine::ComponentRef<tasks::IndicationHandler> indicationHandler;
    engine::ComponentRef<finish::BedShapeHandler> bedShapeHandler;
    engine::ComponentRef<shell::GrownUpsGate> grownUpsGate;
    engine::ComponentRef<ads::CustomMediationAdsManager> INSTANCE_MAM;
    engine::ComponentRef<ads::FetchAdsData> fetchAdsData;

    // --- scene flow and menus
    /// Build index the loading scene opens when its bar is full.
    int _sceneIndex = 0;
    /// Called as the second half of the loading bar starts (the network interstitial's request).
    std::function<void()> midpointRequest;

    // --- finishing scenes
    /// The move helper that may still run its tween this run (the first to get there takes it).
    bool playTweenForOnce = true;
    GameManager gameManager;

    // --- ads
    HouseAdsRun houseAds;
    /// A rewarded video's completion; nothing in the game sets or calls it yet.
    std::function<void()> rewardedAdComplete;
};

/// The run state `e` carries; a bare engine (a tool, a test) is given a fresh one on first use.
inline GameSession& session(engine::Engine& e) {
    std::shared_ptr<engine::Session>& slot = e.services().session;
    if (auto* s = dynamic_cast<GameSession*>(slot.get())) return *s;
    slot = std::make_shared<GameSession>();
    return static_cast<GameSession&>(*slot);
}

inline GameManager& GameManager::Instance(engine::Engine& engine) { return session(engine).gameManager; }

}  // namespace game
