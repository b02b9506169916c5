#include "ads/splash_ads_manager.h"

#include "ads/cp_ads_manager.h"

namespace ads {

void SplashAdsManager::bind(engine::Binder<SplashAdsManager>& b) {
    b.name("SplashAdsManager");
    b.field("SplashObject", &SplashAdsManager::SplashObject);
    b.op("ShowSplash", &SplashAdsManager::ShowSplash);
    b.op("RequestSplash", &SplashAdsManager::RequestSplash);
    b.op("ClickSplash", &SplashAdsManager::ClickSplash);
    b.op("HideSplash", &SplashAdsManager::HideSplash);
}

void SplashAdsManager::resetRunState() {
    cp = {};
    SplashAdLists::clearAll();
    resetSplashState();
}

void SplashAdsManager::awake() {
    cp = this;
    ShowSplash();
}

void SplashAdsManager::ShowSplash() {
    splash_.splashObject = SplashObject;
    splash_.ShowSplash();
}

void SplashCalling::bind(engine::Binder<SplashCalling>& b) { b.name("SplashCalling"); }

void SplashCalling::start() {
    if (CP_AdsManager* m = CP_AdsManager::cp.get()) m->ShowSplash();
}

}  // namespace ads
