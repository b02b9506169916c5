#include "ads/custom_mediation_ads_manager.h"

#include "ads/cp_ads_manager.h"

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/services/settings_store.h"
#include "shell/consent_and_screen.h"
#include "shell/scene_flow.h"
#include "session/game_session.h"

namespace ads {

using engine::AdError;
using engine::AdEventKind;
using engine::Log;

void CustomMediationAdsManager::bind(engine::Binder<CustomMediationAdsManager>& b) {
    b.name("CustomMediationAdsManager");
    b.op("ShowInterstitialAd", &CustomMediationAdsManager::ShowInterstitialAd);
    b.op("HideBannerAd", &CustomMediationAdsManager::HideBannerAd);
    b.op("ShowRewardedAd", &CustomMediationAdsManager::ShowRewardedAd);
}

engine::AdNetwork* CustomMediationAdsManager::network() const { return engine().services().ads.get(); }

std::string CustomMediationAdsManager::tag() const {
    const engine::AdNetwork* n = network();
    return "AdNetwork(" + (n ? n->name() : std::string("none")) + "):";
}

engine::ComponentRef<CustomMediationAdsManager>& CustomMediationAdsManager::INSTANCE_MAM(engine::Engine& engine) {
    return game::session(engine).INSTANCE_MAM;
}

RewardedAdComplete& CustomMediationAdsManager::rewardedAdComplete(engine::Engine& engine) {
    return game::session(engine).rewardedAdComplete;
}

void CustomMediationAdsManager::awake() {
    engine::ComponentRef<CustomMediationAdsManager>& registered = INSTANCE_MAM(engine());
    if (registered && registered.get() != this) {
        object().destroy();
        return;
    }
    registered = this;
    object().markPersistent();
    shell::LoadingScreen::midpointRequest(engine()) = [&e = engine()] { RequestFromLoadingScene(e); };

    engine::AdNetwork* n = network();
    if (!n) {
        Log::infof("{} no ad network is installed; only house ads show", tag());
        return;
    }
    // The callbacks hold the wrapper by reference: a report that arrives after
    // it has gone (the end of the run) does nothing.
    engine::ComponentRef<CustomMediationAdsManager> self(this);
    n->setInitialisationCallback([self](bool success, const AdError& e) {
        if (CustomMediationAdsManager* m = self.get()) m->onInitialised(success, e);
    });
    n->setBannerCallback([self](AdEventKind k, const AdError& e) {
        if (CustomMediationAdsManager* m = self.get()) m->onBannerEvent(k, e);
    });
    n->setInterstitialCallback([self](AdEventKind k, const AdError& e) {
        if (CustomMediationAdsManager* m = self.get()) m->onInterstitialEvent(k, e);
    });
    if (shell::consentOnRecord(engine()))
        initialiseNetwork();
    else
        Log::infof("{} waiting for consent before initialising", tag());
}

void CustomMediationAdsManager::update() {
    if (!initialiseAsked_ && network() && shell::consentOnRecord(engine())) initialiseNetwork();
}

void CustomMediationAdsManager::initialiseNetwork() {
    engine::AdNetwork* n = network();
    if (!n || initialiseAsked_) return;
    initialiseAsked_ = true;
    engine::AdNetworkConfig config;
    config.consentAccepted = true;  // never asked before it is on record
    config.directedAtChildren = true;
    n->initialise(config);
    Log::infof("{} initialising (consent on record: yes, directed at children)", tag());
}

void CustomMediationAdsManager::onInitialised(bool success, const AdError& error) {
    Log::infof("{} initialisation: success {}, error '{}'", tag(), success, error.text);
    // Networks report "initialised" more than once; each report starting a
    // banner routine would multiply the polls and the banners shown. The first
    // report settles the run: after a failure no banner is shown either.
    if (initialisationSettled_) {
        Log::infof("{} a later initialisation report changes nothing (the first said: success {})", tag(),
                   initialisedOk_);
        return;
    }
    initialisationSettled_ = true;
    initialisedOk_ = success;
    if (success) startRoutine(BannerCoroutine());
}

engine::Routine CustomMediationAdsManager::BannerCoroutine() {
    co_await engine::WaitSeconds{kBannerPollSeconds};
    engine::AdNetwork* n = network();
    if (!n) co_return;
    if (n->isBannerLoaded()) {
        n->showBanner(engine::BannerAlignment::TopCentre);
        co_return;
    }
    startRoutine(BannerCoroutine());
}

void CustomMediationAdsManager::onBannerEvent(AdEventKind kind, const AdError& error) {
    Log::infof("{} banner event {}, error '{}'", tag(), engine::adEventName(kind), error.text);
    switch (kind) {
        case AdEventKind::Error: Log::infof("{} banner ad error: {}", tag(), error.text); break;
        case AdEventKind::Opened: Log::infof("{} banner ad shown", tag()); break;
        case AdEventKind::Closed: Log::infof("{} banner ad closed", tag()); break;
        default: break;
    }
}

void CustomMediationAdsManager::onInterstitialEvent(AdEventKind kind, const AdError& error) {
    Log::infof("{} interstitial event {}, error '{}'", tag(), engine::adEventName(kind), error.text);
    auto& timeScale = engine().time().timeScale;
    switch (kind) {
        case AdEventKind::Error:
            timeScale = 1;
            Log::infof("{} interstitial ad error: {}", tag(), error.text);
            break;
        case AdEventKind::Opened:
            timeScale = 1;
            Log::infof("{} interstitial ad shown", tag());
            break;
        case AdEventKind::Closed:
            timeScale = 1;
            Log::infof("{} interstitial ad closed", tag());
            break;
        default: break;
    }
}

bool CustomMediationAdsManager::IsInterstitialAdLoaded() {
    engine::AdNetwork* n = network();
    const bool loaded = n && n->isInterstitialLoaded();
    if (!loaded) Log::infof("{} no interstitial is cached", tag());
    return loaded;
}

void CustomMediationAdsManager::ShowInterstitialAd() {
    if (!shell::consentOnRecord(engine())) {
        Log::infof("{} no interstitial before consent is on record", tag());
        return;
    }
    engine::AdNetwork* n = network();
    if (n && n->isInterstitialLoaded()) {
        n->showInterstitial();
        return;
    }
    showHouseInterstitial();
    Log::infof("{} no interstitial is cached; the house interstitial was offered", tag());
}

void CustomMediationAdsManager::HideBannerAd() {
    if (engine::AdNetwork* n = network()) n->dismissBanner();
}

bool CustomMediationAdsManager::IsRewardedAdLoaded() {
    engine::AdNetwork* n = network();
    const bool loaded = n && n->isRewardedLoaded();
    if (!loaded) Log::infof("{} no reward video is cached", tag());
    return loaded;
}

void CustomMediationAdsManager::ShowRewardedAd() {
    if (engine::AdNetwork* n = network()) n->showRewarded();
}

void CustomMediationAdsManager::ChangeBannerPos(engine::Engine& engine, BannerPositionX pos) {
    if (pos != BannerPositionX::TopSmart && pos != BannerPositionX::BottomSmart) return;
    if (!shell::consentOnRecord(engine)) return;
    engine::AdNetwork* n = engine.services().ads.get();
    // Both smart positions show at the top: the game keeps the bottom for play.
    if (n && n->isBannerLoaded()) n->showBanner(engine::BannerAlignment::TopCentre);
}

void CustomMediationAdsManager::showHouseInterstitial() {
    if (CP_AdsManager* house = CP_AdsManager::cp(engine()).get())
        house->ShowInterstitial();
    else
        Log::infof("{} no house-ad manager in this run", tag());
}

void CustomMediationAdsManager::RequestFromLoadingScene(engine::Engine& engine) {
    if (CustomMediationAdsManager* m = INSTANCE_MAM(engine).get()) {
        m->ShowInterstitialAd();
        return;
    }
    Log::info("loading midpoint: no ad layer in this run (CustomMediationAdsManager was never placed)");
}

}  // namespace ads
