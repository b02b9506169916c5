// The interstitial list filled from a small feed document of our own
// (tests/play/house_ads/interstitial.plist): its games, colours and switches as
// the feed would leave them once every picture has arrived, the pictures being
// our own drawings next to it, rasterised here in place of a download.
#pragma once

#include <SDL_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/checkout_paths.h"
#include "ads/cp_ads_manager.h"
#include "ads/feed_parser.h"
#include "backend/picture_bytes.h"
#include "runtime/services/settings_store.h"

namespace testsupport {

inline std::string houseAdsFixture(const std::string& name) {
    return checkout::sourceDir() + "/tests/play/house_ads/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// One of our drawings as the picture a download would have given.
inline engine::PictureRef drawnPicture(const std::string& svgFile) {
    SDL_Surface* s = IMG_Load(houseAdsFixture(svgFile).c_str());
    if (!s) return nullptr;
    std::string path = (std::filesystem::temp_directory_path() / "sprinkle-promo-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd >= 0) ::close(fd);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    const std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return engine::decodePicture(bytes).picture;
}

/// Fills the interstitial lists and the "CPF" and "Repeat" settings from the
/// fixture document; returns why not when it does not parse.
inline std::string fillInterstitialsFromFixtureFeed(game::CpAdLists& lists, engine::SettingsStore& settings) {
    const ads::FeedParse parse = ads::manipulateXMLString(readFile(houseAdsFixture("interstitial.plist")));
    if (!parse.ok()) return parse.error;
    const ads::FeedDictionary& d = *parse.dictionary;
    settings.setString("CPF", d.at("IntCrossPromoFirst"));
    settings.setString("Repeat", d.at("Repeat"));
    const int games = std::stoi(d.at("NumberOfGames"));
    for (int n = 0; n < games; ++n) {
        const std::string i = std::to_string(n);
        engine::PictureRef picture = drawnPicture(d.at("PortIntImage" + i));
        if (!picture) return "cannot draw " + d.at("PortIntImage" + i);
        lists.interstitialPackages.push_back(d.at("Game" + i));
        lists.bgColorsList.push_back(d.at("BgColor" + i));
        lists.interstitialLinks.push_back(picture);
    }
    lists.totalInterstitialLinks = static_cast<int>(lists.interstitialLinks.size());
    return {};
}

}  // namespace testsupport
