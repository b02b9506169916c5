// The platform services that the game reaches through the engine. Each is an
// interface with a desktop implementation here, so that an Android backend can
// slot in later. The app fills them in before the first scene loads.
#pragma once

#include <memory>
#include <string>

#include "runtime/services/app_info.h"

namespace engine {

class SettingsStore;
class AudioDevice;
class UrlOpener;
class AdNetwork;
class HttpClient;
class InstalledApps;
class Strings;
class PictureDecoder;

/// The state a game keeps for the whole run, outside any scene. The engine only
/// carries it; the game defines what it holds (and the app makes it).
class Session {
public:
    virtual ~Session() = default;
};

struct Services {
    /// Folder that asset paths (AssetRef) are relative to: sprites/, sounds/, clips/, fonts/.
    std::string assetsDir = "assets";
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<UrlOpener> urls;  ///< null: opening a page is logged and refused
    AppInfo app;
    std::shared_ptr<AudioDevice> audio;            ///< null: sources keep their state but nothing sounds
    std::shared_ptr<AdNetwork> ads;                ///< null: no network ads, house ads only
    std::shared_ptr<HttpClient> http;              ///< null: every download fails at once, saying so
    std::shared_ptr<InstalledApps> installedApps;  ///< null: no other app counts as installed
    /// The words in the player's language (strings.h); null: a Text with a key shows the key.
    std::shared_ptr<const Strings> strings;
    /// The game's run state; null until the app (or the game, on first use) makes one.
    std::shared_ptr<Session> session;
    /// Makes pictures of downloaded bytes and PNG sprites; null: a picture download
    /// fails saying so, and a PNG sprite has no size.
    std::shared_ptr<const PictureDecoder> pictures;
};

}  // namespace engine
