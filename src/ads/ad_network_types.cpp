#include "ads/ad_network_types.h"

#include "ads/custom_mediation_ads_manager.h"
#include "ads/fetch_ads_data.h"
#include "core/type_registry.h"

namespace ads {

void registerAdNetworkTypes() {
    engine::TypeRegistry::global().add<CustomMediationAdsManager>();
    engine::TypeRegistry::global().add<FetchAdsData>();
}

}  // namespace ads
