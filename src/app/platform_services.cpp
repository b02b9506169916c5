#include "app/platform_services.h"

#include <SDL_locale.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <filesystem>

#include "app/command_line.h"
#include "audio/sound_switch.h"
#include "runtime/audio/audio_device.h"
#include "backend/mixer_audio_device.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "backend/android_bridge.h"
#include "backend/curl_http_client.h"
#include "backend/picture_bytes.h"
#include "runtime/services/installed_apps.h"
#include "runtime/services/settings_store.h"
#include "backend/desktop_url_opener.h"

namespace app {

void installPlatformServices(engine::Engine& e, const Options& o, const std::string& assets,
                             const std::string& dataDir) {
    engine::Services& s = e.services();
    s.assetsDir = assets;
    s.settings = std::make_shared<engine::FileSettingsStore>(dataDir);
    s.app = engine::AppInfo::load((std::filesystem::path(assets) / "config" / "app.json").string());
    if (o.feed)
        s.app.mainPlistUrl = *o.feed == "none" ? std::string() : *o.feed;
    else if (o.headless)
        s.app.mainPlistUrl.clear();
    s.http = engine::makeCurlHttpClient();
    s.pictures = engine::makePictureDecoder();
#ifdef __ANDROID__
    // The package manager and the store app, through the activity (android_bridge.h).
    s.installedApps = engine::makeAndroidInstalledApps();
    s.urls = engine::makeAndroidUrlOpener(s.app.storeWebPage);
#else
    s.installedApps = std::make_shared<engine::DesktopInstalledApps>(dataDir, o.installed);
    if (o.headless)
        s.urls = std::make_shared<engine::RecordingUrlOpener>();
    else
        s.urls = std::make_shared<engine::DesktopUrlOpener>(s.app.storeWebPage);
#endif

    s.audio = engine::openMixerAudioDevice();  // null (and logged) when no device opens
    // The player's sound switch, before the first scene can make a sound.
    audio::applySoundSetting(e);
    std::weak_ptr<engine::AudioDevice> audio = s.audio;
    // The sound pauses with the game: in the background, or under an ad.
    e.addPauseListener([audio](bool paused) {
        if (auto device = audio.lock()) paused ? device->pauseAll() : device->resumeAll();
    });
}

std::string languageOf(const Options& o, const std::vector<engine::Locale>& locales) {
    if (o.lang) return *o.lang;
    if (o.headless) return engine::kFallbackLanguage;
    return engine::chooseLanguage(locales);
}

std::vector<engine::Locale> systemLocales() {
    std::vector<engine::Locale> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (const SDL_Locale* l = list; l->language; ++l) out.push_back({l->language, l->country ? l->country : ""});
    SDL_free(list);
    return out;
}

std::optional<std::string> installStrings(engine::Engine& e, const Options& o, const std::string& assets) {
    const std::vector<engine::Locale> locales = o.lang || o.headless ? std::vector<engine::Locale>{} : systemLocales();
    std::string why = o.lang ? " (--lang)" : o.headless ? " (headless runs speak English unless --lang says)" : "";
    if (!o.lang && !o.headless) {
        std::vector<std::string> names;
        names.reserve(locales.size());
        for (const engine::Locale& l : locales)
            names.push_back(l.country.empty() ? l.language : l.language + "_" + l.country);
        why = names.empty() ? " (the system names no preferred locale)"
                            : fmt::format(" (the system prefers {})", fmt::join(names, ", "));
    }
    std::string error;
    std::optional<engine::Strings> strings = engine::Strings::load(assets, languageOf(o, locales), error);
    if (!strings) return "the game's words cannot be read: " + error;
    engine::Log::infof("strings: speaking {}{}", strings->language(), why);
    e.services().strings = std::make_shared<const engine::Strings>(std::move(*strings));
    return std::nullopt;
}

}  // namespace app
