#pragma once

namespace ads {

/// Registers the house-ad components with the type registry.
void registerHouseAdTypes();

}  // namespace ads
