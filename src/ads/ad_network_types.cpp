#include "ads/ad_network_types.h"

#include "ads/custom_yodo_ads_manager.h"
#include "platform/core/type_registry.h"

namespace ads {

void registerAdNetworkTypes() { engine::TypeRegistry::global().add<CustomYodoAdsManager>(); }

}  // namespace ads
