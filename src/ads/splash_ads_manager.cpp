#include "ads/splash_ads_manager.h"

#include "ads/cp_ads_manager.h"
#include "session/game_session.h"

namespace ads {

void SplashAdsManager::bind(engine::Binder<SplashAdsManager>& b) {
    b.name("SplashAdsManager");
    b.field("SplashObject", &SplashAdsManager::SplashObject);
    b.op("ShowSplash", &SplashAdsManager::ShowSplash);
    b.op("RequestSplash", &SplashAdsManager::RequestSplash);
    b.op("ClickSplash", &SplashAdsManager::ClickSplash);
    b.op("HideSplash", &SplashAdsManager::HideSplash);
}

engine::ComponentRef<SplashAdsManager>& SplashAdsManager::cp(engine::Engine& engine) {
    return game::session(engine).houseAds.splashCp;
}

SplashState SplashAdsManager::splashState(engine::Engine& engine) {
    game::GameSession& s = game::session(engine);
    game::SplashAdLists& lists = s.houseAds.splashAdLists;
    game::HouseSplashRun& run = s.houseAds.sceneSplash;
    return SplashState{lists.splashPackages, lists.splashLinks,   lists.totalSplashLinks, run.SplashlinkNumber,
                       run.LoadedSplash,     run.SplashFirstTime, run.SplashShowed,       run.SplashShownID};
}

void SplashAdsManager::awake() {
    cp(engine()) = this;
    ShowSplash();
}

void SplashAdsManager::ShowSplash() {
    splash_.splashObject = SplashObject;
    splash_.ShowSplash();
}

void SplashCalling::bind(engine::Binder<SplashCalling>& b) { b.name("SplashCalling"); }

void SplashCalling::start() {
    if (CP_AdsManager* m = CP_AdsManager::cp(engine()).get()) m->ShowSplash();
}

}  // namespace ads
