#include "ads/house_splash.h"

#include <charconv>

#include "ads/house_ad_lists.h"
#include "ads/store_link.h"
#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "runtime/render/image.h"
#include "runtime/download/download.h"
#include "runtime/services/settings_store.h"
#include "shell/consent_and_screen.h"

namespace ads {

using engine::Log;

HouseRotation HouseSplash::rotation() {
    return HouseRotation{"Requesting Splash ",
                         s().splashPackages,
                         s().splashLinks,
                         s().totalSplashLinks,
                         s().SplashlinkNumber,
                         [this](const std::string& package) { return isAppInstalledOn(owner_.engine(), package); },
                         [this] { HideSplash(); },
                         [this](const std::string& url) { owner_.startRoutine(SplashImageLoading(url)); }};
}

std::optional<int> HouseSplash::refreshSeconds() const {
    const auto& settings = owner_.engine().services().settings;
    const std::string text = settings ? settings->getString("SplashRefreshTime") : std::string();
    int seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        Log::errorf("house splash: \"SplashRefreshTime\" is '{}', not a whole number of seconds; the picture stays",
                    engine::excerpt(text));
        return std::nullopt;
    }
    if (seconds <= 0) {
        Log::infof("house splash: \"SplashRefreshTime\" is {}: the picture stays without a refresh", seconds);
        return std::nullopt;
    }
    return seconds;
}

void HouseSplash::ShowSplash() {
    engine::SceneObject* shownIn = sceneSplash_ ? splashObject.get() : nullptr;
    if (shownIn) shownIn->setActive(false);
    if (s().totalSplashLinks <= 0) {
        Log::debug("False");
        return;
    }
    if (!shell::consentOnRecord(owner_.engine())) {
        Log::info("house splash: nothing shows before consent is on record");
        return;
    }
    owner_.cancelInvoke("ShowSplash");
    if (!SplashIsLoaded()) {
        s().SplashShowed = false;
    } else {
        s().SplashShowed = true;
        s().SplashShownID = s().SplashlinkNumber;
        if (shownIn)
            if (auto* image = shownIn->getComponent<engine::Image>()) image->picture = s().LoadedSplash;
        Log::info("GoodSplash");
        s().LoadedSplash = nullptr;
        if (!AppControllerAds::isNetworkSplashShowing) ShowSplashVisual();
        const std::optional<int> seconds = refreshSeconds();
        if (!seconds) return;  // stays on this picture: no next show, no next picture
        owner_.invoke("ShowSplash", static_cast<float>(*seconds));
    }
    RequestSplash();
}

void HouseSplash::RequestSplash() {
    if (shell::consentOnRecord(owner_.engine())) rotation().request();
}

void HouseSplash::UpdateSplashList(int index) { rotation().remove(index); }

engine::Routine HouseSplash::SplashImageLoading(std::string url) {
    engine::PictureResult result = co_await engine::DownloadPicture(owner_, url, housePictureFit(owner_.engine()));
    if (!result.ok()) {
        // Never shown as a broken picture: the game leaves the rotation.
        Log::errorf("house splash: the picture {} is not shown ({}); its game is skipped", url, result.error);
        rotation().dropFailed(url);
        co_return;
    }
    s().LoadedSplash = result.picture;
    if (!AppControllerAds::PutOffLogs) Log::infof("Splash : {}", result.picture->width);
    if (s().SplashFirstTime != 0) co_return;
    s().SplashFirstTime = 1;
    if (SplashIsLoaded()) {
        Log::info("Splash LoadedTrue");
        if (sceneSplash_) ShowSplash();
    }
}

bool HouseSplash::SplashIsLoaded() {
    const engine::PictureRef& p = s().LoadedSplash;
    Log::info(p ? fmt::format("Return Splash {}x{}", p->width, p->height) : std::string("Return Splash"));
    return p != nullptr;
}

void HouseSplash::ShowSplashVisual() {
    Log::info("Good");
    if (!sceneSplash_) return;
    if (engine::SceneObject* o = splashObject.get()) o->setActive(true);
}

void HouseSplash::ClickSplash() {
    openStorePage(owner_.engine(), s().splashPackages, s().SplashShownID, "house splash");
}

void HouseSplash::HideSplash() {
    s().SplashShowed = false;
    owner_.cancelInvoke("ShowSplash");
    if (!sceneSplash_) return;
    if (engine::SceneObject* o = splashObject.get()) o->setActive(false);
}

}  // namespace ads
