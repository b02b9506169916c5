#include "ads/cp_ads_manager.h"

#include "ads/hex_color.h"
#include "ads/store_link.h"
#include "runtime/audio/audio_source.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/download/download.h"
#include "runtime/services/settings_store.h"
#include "shell/consent_and_screen.h"
#include "shell/grown_ups_gate.h"
#include "session/game_session.h"

namespace ads {

using engine::Log;

void CP_AdsManager::bind(engine::Binder<CP_AdsManager>& b) {
    b.name("CP_AdsManager");
    b.field("rateUsDB", &CP_AdsManager::rateUsDB);
    b.op("RequestInterstitial", &CP_AdsManager::RequestInterstitial);
    b.op("ShowInterstitial", &CP_AdsManager::ShowInterstitial);
    b.op("ClickInterstitial", &CP_AdsManager::ClickInterstitial);
    b.op("CancelInterstitial", &CP_AdsManager::CancelInterstitial);
    b.op("HideInterstitial", &CP_AdsManager::HideInterstitial);
    b.op("ShowRateUsDB", &CP_AdsManager::ShowRateUsDB);
    b.op("CloseRateUsDB", &CP_AdsManager::CloseRateUsDB);
    b.op("RateNowClicked", &CP_AdsManager::RateNowClicked);
    b.op("RequestBanner", &CP_AdsManager::RequestBanner);
    b.op("ShowBanner", &CP_AdsManager::ShowBanner);
    b.op("ShowBannerVisual", &CP_AdsManager::ShowBannerVisual);
    b.op("ClickBanner", &CP_AdsManager::ClickBanner);
    b.op("HideBanner", &CP_AdsManager::HideBanner);
    b.op("ShowSplash", &CP_AdsManager::ShowSplash);
    b.op("ClickSplash", &CP_AdsManager::ClickSplash);
    b.op("HideSplash", &CP_AdsManager::HideSplash);
}

engine::ComponentRef<CP_AdsManager>& CP_AdsManager::cp(engine::Engine& engine) {
    return game::session(engine).houseAds.cp;
}

SplashState CP_AdsManager::splashState(engine::Engine& engine) {
    game::GameSession& s = game::session(engine);
    CpAdLists& lists = s.houseAds.cpAdLists;
    game::HouseSplashRun& run = s.houseAds.cpSplash;
    return SplashState{lists.splashPackages, lists.splashLinks,   lists.totalSplashLinks, run.SplashlinkNumber,
                       run.LoadedSplash,     run.SplashFirstTime, run.SplashShowed,       run.SplashShownID};
}

std::string CP_AdsManager::settingText(const char* key) const {
    const auto& settings = engine().services().settings;
    return settings ? settings->getString(key) : std::string();
}

void CP_AdsManager::awake() {
    engine::ComponentRef<CP_AdsManager>& registered = cp(engine());
    if (registered && registered.get() != this) {
        object().destroy();
        return;
    }
    registered = this;
    object().markPersistent();
    HouseAdRequests::requestInterstitial(engine()) = [&e = engine()] {
        if (CP_AdsManager* m = cp(e).get()) m->RequestInterstitial();
    };
    HouseAdRequests::requestBanner(engine()) = [&e = engine()] {
        if (CP_AdsManager* m = cp(e).get()) m->RequestBanner();
    };
}

void CP_AdsManager::onDestroy() {
    if (cp(engine()).get() != this) return;
    // The run is ending: give the sounds back and let the feed know nobody listens.
    if (mute_.active()) mute_.restore();
    HouseAdRequests::requestInterstitial(engine()) = nullptr;
    HouseAdRequests::requestBanner(engine()) = nullptr;
}

void CP_AdsManager::update() {
    // The grown-ups' gate over the interstitial takes the back key for itself.
    if (engine().input().backKeyDown() && InterstitialShowed(engine()) && !shell::GrownUpsGate::holdsBackKey(engine()))
        invoke("CancelInterstitial", kBackKeyCloseSeconds);
    if (run().bannerWaitsForConsent && shell::consentOnRecord(engine())) {
        run().bannerWaitsForConsent = false;
        RequestBanner();
    }
    if (AppControllerAds::isNetworkBannerShowing) HideBanner();
    // A scene that opens under the interstitial is muted too.
    if (InterstitialShowed(engine()) && mute_.active()) mute_.mute(engine());
}

// ------------------------------------------------------------- interstitial

void CP_AdsManager::RequestInterstitial() {
    // The run's rotation position and the lists it walks.
    int& linkNumber = run().linkNumber;
    CpAdLists& games = lists();
    // An installed game's removal asks again: a loop in place of that
    // recursion, bounded by the entries, since each pass that goes round removes one.
    for (;;) {
        Log::debugf("Problem is here {}  {}", games.totalInterstitialLinks, linkNumber);
        if (games.totalInterstitialLinks <= 0) return;
        // A position at or past the last entry, whether by the count or because
        // the feed has not (or will never) put a game there, is the end of the list.
        const bool pastEnd = linkNumber >= games.totalInterstitialLinks ||
                             linkNumber >= static_cast<int>(games.interstitialPackages.size());
        if (pastEnd) {
            if (settingText("Repeat") == "true") {
                Log::info("Repeat is On");
                linkNumber = 0;
                if (games.interstitialPackages.empty()) return;
            } else {
                Log::info("Repeat is offf");
                games.totalInterstitialLinks = 0;
                return;
            }
        }
        if (isAppInstalledOn(engine(), games.interstitialPackages[linkNumber])) {
            Log::infof("if : {}", linkNumber);
            eraseIntEntry(linkNumber);  // UpdateIntList, and round again
            continue;
        }
        Log::infof("Interstitial : {}", linkNumber);
        LoadingInterstitial();
        return;
    }
}

void CP_AdsManager::eraseIntEntry(int index) {
    auto eraseAt = [index](auto& list) {
        if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
    };
    eraseAt(lists().interstitialLinks);
    eraseAt(lists().interstitialPackages);
    eraseAt(lists().bgColorsList);
    lists().totalInterstitialLinks = static_cast<int>(lists().interstitialLinks.size());
}

void CP_AdsManager::UpdateIntList(int index) {
    eraseIntEntry(index);
    RequestInterstitial();
}

void CP_AdsManager::LoadingInterstitial() {
    // The run's rotation position and the lists it walks.
    int& linkNumber = run().linkNumber;
    CpAdLists& games = lists();
    run().LoadedInst = nullptr;
    Log::infof("Interstitial Loaded {}   {}", linkNumber, games.interstitialLinks.size());
    // A picture that has not arrived yet, or that is not a picture, prepares nothing.
    if (linkNumber >= 0 && linkNumber < static_cast<int>(games.interstitialLinks.size()))
        run().LoadedInst = games.interstitialLinks[linkNumber];
}

bool CP_AdsManager::consentGiven(const char* what) {
    if (shell::consentOnRecord(engine())) return true;
    Log::infof("house ads: no {} before consent is on record", what);
    return false;
}

void CP_AdsManager::ShowInterstitial() {
    if (settingText("CPF") != "true") return;
    if (!consentGiven("interstitial")) return;
    if (InterstitialIsLoaded())
        ShowCustomInterstitial();
    else
        RequestInterstitial();
}

void CP_AdsManager::ShowCustomInterstitial() {
    // The run's rotation position and the lists it walks.
    int& linkNumber = run().linkNumber;
    CpAdLists& games = lists();
    Log::debug("Problem is here");
    if (!InterstitialIsLoaded()) return;
    const bool known = linkNumber >= 0 && linkNumber < static_cast<int>(games.interstitialPackages.size());
    Log::infof("Custom InterstitialLog: {}{}    {}", kStoreLinkPrefix,
               known ? games.interstitialPackages[linkNumber] : "?", linkNumber);
    engine::SceneObject* view = interstitialView();
    engine::SceneObject* pictureSpot = view ? view->child(0) : nullptr;
    engine::Image* background = view ? view->getComponent<engine::Image>() : nullptr;
    engine::Image* picture = pictureSpot ? pictureSpot->getComponent<engine::Image>() : nullptr;
    if (!background || !picture) {
        logError("the house interstitial view (child 2, with an Image and a picture Image as its child 0) is missing");
        return;
    }
    if (!InterstitialShowed(engine())) mute_.mute(engine());
    InterstitialShowed(engine()) = true;
    HideBanner();
    view->setActive(true);
    Log::infof("{} = Ad ID", linkNumber);
    // A colour that cannot be read gives our own background: the game's own
    // picture is still shown, never the previous game's under this game's link.
    const bool hasColour = linkNumber >= 0 && linkNumber < static_cast<int>(games.bgColorsList.size());
    std::string why = "no colour for this game";
    std::optional<engine::Color> colour = hasColour ? hexToColor(games.bgColorsList[linkNumber], &why) : std::nullopt;
    if (!colour) {
        Log::errorf("Error the background colour '{}' cannot be read: {}",
                    hasColour ? games.bgColorsList[linkNumber] : "", why);
        colour = hexToColor(kFallbackBackground);
    }
    background->color = *colour;
    picture->picture = run().LoadedInst;
    picture->preserveAspect = true;
    run().LoadedInst = nullptr;
}

void CP_AdsManager::restoreSound() {
    mute_.restore();
    if (engine::Camera* cam = engine::Camera::main(engine()))
        if (auto* listener = cam->object().getComponent<engine::AudioListener>()) listener->setEnabled(true);
}

void CP_AdsManager::ClickInterstitial() {
    // The interstitial stays under the grown-ups' gate; once a grown-up has
    // opened the store page it goes as a tap on it always went. Closing the
    // gate leaves it open, with its own close button. A link that cannot be
    // opened at all dismisses it at once.
    const int shown = run().linkNumber;
    engine::ComponentRef<CP_AdsManager> self(this);
    const bool asking =
        openStorePage(engine(), lists().interstitialPackages, run().linkNumber, "house interstitial", [self, shown] {
            CP_AdsManager* m = self.get();
            if (m && m->InterstitialShowing() && m->run().linkNumber == shown) m->dismissAfterClick();
        });
    if (!asking) dismissAfterClick();
}

void CP_AdsManager::dismissAfterClick() {
    run().LoadedInst = nullptr;
    restoreSound();
    InterstitialShowed(engine()) = false;
    ++run().linkNumber;
    RequestInterstitial();
    if (engine::SceneObject* view = interstitialView()) view->setActive(false);
}

void CP_AdsManager::CancelInterstitial() {
    ++run().linkNumber;
    run().LoadedInst = nullptr;
    Log::debugf("Problem is here {}", run().linkNumber);
    restoreSound();
    if (!AppControllerAds::PutOffLogs) Log::info("Interstial is canceled");
    InterstitialShowed(engine()) = false;
    if (engine::SceneObject* view = interstitialView()) view->setActive(false);
    RequestInterstitial();
}

void CP_AdsManager::HideInterstitial() {
    if (engine::SceneObject* view = interstitialView()) view->setActive(false);
}

// ------------------------------------------------------------------ rate-us

void CP_AdsManager::ShowRateUsDB() {
    const auto& settings = engine().services().settings;
    if (!settings || settings->getInt("ShowRateUS") != 1 || settings->getInt("Rated") != 0) return;
    if (!consentGiven("rate-us dialog")) return;
    if (engine::SceneObject* dialog = rateUsDB.get()) dialog->setActive(true);
}

void CP_AdsManager::CloseRateUsDB() {
    if (engine::SceneObject* dialog = rateUsDB.get()) dialog->setActive(false);
}

void CP_AdsManager::RateNowClicked() {
    // Rated, and the dialog closed, only once a grown-up has opened the page.
    engine::ComponentRef<CP_AdsManager> self(this);
    shell::GrownUpsGate::openStorePage(engine(), [self] {
        CP_AdsManager* m = self.get();
        if (!m) return;
        if (const auto& settings = m->engine().services().settings) settings->setInt("Rated", 1);
        m->CloseRateUsDB();
    });
}

// ------------------------------------------------------------------- banner

HouseRotation CP_AdsManager::bannerRotation() {
    return HouseRotation{
        "Requesting Banner ",     lists().bannerPackages,
        lists().bannerLinks,      lists().totalBannerLinks,
        run().bannerlinkNumber,   [this](const std::string& package) { return isAppInstalledOn(engine(), package); },
        [this] { HideBanner(); }, [this](const std::string& url) { startRoutine(bannerImageLoading(url)); }};
}

void CP_AdsManager::RequestBanner() {
    // The feed asks once, often while the consent panel is still up: the
    // picture is fetched when consent is on record.
    if (!shell::consentOnRecord(engine())) {
        if (!run().bannerWaitsForConsent) Log::info("house ads: the banner picture waits for consent");
        run().bannerWaitsForConsent = true;
        return;
    }
    bannerRotation().request();
}

void CP_AdsManager::UpdateBannerList(int index) { bannerRotation().remove(index); }

engine::Routine CP_AdsManager::bannerImageLoading(std::string url) {
    engine::PictureResult result = co_await engine::DownloadPicture(*this, url, housePictureFit(engine()));
    if (!result.ok()) {
        Log::errorf("house banner: the picture {} is not shown ({}); its game is skipped", url, result.error);
        bannerRotation().dropFailed(url);
        co_return;
    }
    run().LoadedBanner = result.picture;
    if (!AppControllerAds::PutOffLogs) Log::infof("Banner : {}", result.picture->width);
    if (run().BannerFirstTime != 0) co_return;
    run().BannerFirstTime = 1;
}

void CP_AdsManager::ShowBannerVisual() {
    if (!consentGiven("banner")) return;
    if (engine::SceneObject* view = bannerView()) view->setActive(true);
}

void CP_AdsManager::ClickBanner() {
    openStorePage(engine(), lists().bannerPackages, run().bannerShownID, "house banner");
}

void CP_AdsManager::HideBanner() {
    run().BannerShowed = false;
    cancelInvoke("ShowBanner");
    if (engine::SceneObject* view = bannerView()) view->setActive(false);
}

}  // namespace ads
