// Fills in the engine's platform services for a run of the app: the settings
// store, the app's own settings (identifier, store and privacy pages, the
// house-ad feed), opening pages, downloads, the installed-app list, the
// sound device, paused with the game, and the words in the player's language.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/services/strings.h"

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

/// The language of a run: --lang's; else English in a headless run (tests and
/// screenshots say the same on every machine); else the first of the system's
/// preferred locales that we speak (engine::chooseLanguage).
std::string languageOf(const Options& o, const std::vector<engine::Locale>& systemLocales);
/// The system's preferred locales, most preferred first (SDL asks the desktop's
/// settings, or Android's).
std::vector<engine::Locale> systemLocales();
/// Reads the words of the run's language into the engine's services; an error
/// when not even the English table can be read.
std::optional<std::string> installStrings(engine::Engine& e, const Options& o, const std::string& assets);

}  // namespace app
