// The Android side of the installed-app check and of opening links: the
// game's activity (android/app/src/main/java/com/sprinkle/cakebaking/
// SprinkleActivity.java) asked through JNI, on the thread SDL runs the game on.
// Built only for Android (CMakeLists.txt leaves android_bridge.cpp out
// elsewhere); the desktop keeps DesktopInstalledApps and DesktopUrlOpener.
#pragma once

#ifdef __ANDROID__

#include <memory>
#include <string>

#include "runtime/services/installed_apps.h"
#include "runtime/services/url_opener.h"

namespace engine {

/// SprinkleActivity.isAppInstalled(id): the package manager's launch intent
/// for the package, or none. A Java exception is the answer's error.
std::shared_ptr<InstalledApps> makeAndroidInstalledApps();

/// SprinkleActivity.openLink(url, fallback): a checked address to the store app
/// or the browser, a store link falling back to `storeWebPage` + its package id
/// where no app takes it.
std::shared_ptr<UrlOpener> makeAndroidUrlOpener(std::string storeWebPage);

}  // namespace engine

#endif
