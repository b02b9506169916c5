#include "ads/house_ad_spots.h"

#include "ads/cp_ads_manager.h"

namespace ads {

void HouseBannerSpot::bind(engine::Binder<HouseBannerSpot>& b) { b.name("HouseBannerSpot"); }

void HouseBannerSpot::start() {
    CP_AdsManager* m = CP_AdsManager::cp.get();
    if (m && m->BannerIsLoaded() && !CP_AdsManager::InterstitialShowed) m->ShowBannerVisual();
}

void HouseBannerSpot::onSceneUnload() {
    if (CP_AdsManager* m = CP_AdsManager::cp.get()) m->HideBanner();
}

void RateUsPrompt::bind(engine::Binder<RateUsPrompt>& b) { b.name("RateUsPrompt"); }

void RateUsPrompt::start() {
    if (++visits != 2) return;
    if (CP_AdsManager* m = CP_AdsManager::cp.get()) m->ShowRateUsDB();
}

}  // namespace ads
