#include "ads/house_ad_lists.h"

#include <algorithm>

#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/services/installed_apps.h"
#include "runtime/services/url_opener.h"

namespace ads {

using engine::Log;

bool isPackageIdentifier(std::string_view id) {
    return engine::storePackageOf("market://details?id=" + std::string(id)).has_value();
}

bool isAppInstalledOn(engine::Engine& e, std::string_view bundleID) {
    return isAppInstalledIn(e.services().installedApps.get(), bundleID);
}

bool isAppInstalledIn(engine::InstalledApps* apps, std::string_view bundleID) {
    if (!AppControllerAds::PutOffLogs) Log::info(" ********LaunchOtherApp ");
    if (!isPackageIdentifier(bundleID)) {
        Log::infof("exception'{}' is not a package identifier (letters, digits, '.' and '_'); counted as not installed",
                   engine::excerpt(bundleID));
        return false;
    }
    if (!apps) {
        // No installed-app service (a test engine): no other app is installed.
        Log::info("App Is Installed");
        return false;
    }
    const engine::InstalledApps::Answer a = apps->query(bundleID);
    if (!a.error.empty()) {
        Log::infof("exception{}", a.error);
        return false;
    }
    Log::info("App Is Installed");
    return a.installed;
}

engine::PictureFit housePictureFit(engine::Engine& e) {
    const engine::Screen& s = e.screen();
    return engine::PictureFit{std::max(1, s.width), std::max(1, s.height)};
}

}  // namespace ads
