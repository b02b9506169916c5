// Fills in the engine's platform services for a run of the app: the settings
// store, the app's own settings (identifier, store and privacy pages, the
// house-ad feed), opening pages, downloads, the installed-app list, and the
// sound device, paused with the game.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

struct Options;

/// `assets` is the assets folder; `dataDir` where the settings store lives.
/// Headless runs keep the pages they would open in the log instead of opening
/// a browser, and play sound into SDL's dummy driver.
void installPlatformServices(engine::Engine& e, const Options& o, const std::string& assets,
                             const std::string& dataDir);

}  // namespace app
