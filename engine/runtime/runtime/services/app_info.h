// Who the app is and where its pages live: settings of the build, read from
// assets/config/app.json so that a release can change them without a rebuild.
// Missing keys keep their defaults; a broken file is logged and the defaults stand.
#pragma once

#include <string>

namespace engine {

struct AppInfo {
    std::string identifier = "com.sprinkle.cakebaking";                           ///< the store's package id
    std::string storeWebPage = "https://play.google.com/store/apps/details?id=";  ///< followed by a package id
    std::string privacyPolicyUrl = "https://sprinkle-games.example/privacy";
    /// The house-ad feed's main document (app.json names the sample feed of
    /// scripts/serve-feed.sh on this machine); empty: no feed.
    std::string mainPlistUrl;
    std::string adNetwork = "none";  ///< on the desktop: "none", or "test" (clearly marked test ads)

    /// The store's web page of this app.
    std::string storePage() const { return storeWebPage + identifier; }

    static AppInfo load(const std::string& path);
};

}  // namespace engine
