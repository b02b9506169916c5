// Opening a promoted game's page in the store. Only "market://details?id="
// followed by the package identifier is ever opened, and the URL opener refuses
// an identifier that does not look like one: nothing a feed sends can become
// another address, a file or a command.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace ads {

inline constexpr const char* kStoreLinkPrefix = "market://details?id=";

/// Opens the store page of the entry at `index` of `packages`; logs and does
/// nothing when there is no such entry or the platform cannot open pages.
void openStorePage(engine::Engine& engine, const std::vector<std::string>& packages, int index, const char* what);

}  // namespace ads
