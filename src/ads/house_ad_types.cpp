#include "ads/house_ad_types.h"

#include "ads/cp_ads_manager.h"
#include "ads/house_ad_spots.h"
#include "ads/quit_app.h"
#include "ads/splash_ads_manager.h"
#include "core/type_registry.h"

namespace ads {

void registerHouseAdTypes() {
    auto& registry = engine::TypeRegistry::global();
    registry.add<CP_AdsManager>();
    registry.add<SplashAdsManager>();
    registry.add<SplashCalling>();
    registry.add<QuitAPP>();
    registry.add<HouseBannerSpot>();
    registry.add<RateUsPrompt>();
}

}  // namespace ads
