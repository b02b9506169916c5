// Which addresses the game may open, and how store links open on the desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/log.h"
#include "runtime/services/app_info.h"
#include "backend/desktop_url_opener.h"
#include "support/data_dir.h"

namespace {

using engine::DesktopUrlOpener;
using engine::RecordingUrlOpener;

TEST(UrlOpener, OnlyWebPagesAndWellFormedStoreLinksOpen) {
    struct Case {
        const char* url;
        const char* desktopOpens;  // nullptr: refused
    };
    const Case cases[] = {
        {"https://sprinkle-games.example/privacy", "https://sprinkle-games.example/privacy"},
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"market://details?id=com.studio.pizza_maker", "https://store.example/details?id=com.studio.pizza_maker"},
        {"market://details?id=com.x;rm -rf ~", nullptr},  // not a package id
        {"market://details?id=", nullptr},
        {"market://details?id=../../etc", nullptr},
        {"https://example.org/a b", nullptr},  // a space would split an argument
        {"https://", nullptr},
        {"https:///etc/passwd", nullptr},  // no host
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    DesktopUrlOpener desktop("https://store.example/details?id=");
    for (const Case& c : cases) {
        const auto address = desktop.addressFor(c.url);
        if (c.desktopOpens) {
            ASSERT_TRUE(address) << c.url;
            EXPECT_EQ(*address, c.desktopOpens);
        } else {
            EXPECT_FALSE(address) << c.url << " -> " << address.value_or("");
        }
    }
}

TEST(UrlOpener, WhatAStoreLinkTurnsIntoIsCheckedAgain) {
    // The desktop's store page comes from a setting; whatever it holds, only a web
    // address reaches the system's opener.
    for (const char* page : {"file:///etc/passwd#", "javascript:alert(1)//", "https://store.example/?id= ", ""}) {
        DesktopUrlOpener desktop(page);
        const auto address = desktop.addressFor("market://details?id=com.evil");
        EXPECT_FALSE(address) << page << " -> " << address.value_or("");
    }
}

TEST(UrlOpener, RefusalIsLoggedAndNothingLaunches) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    RecordingUrlOpener rec;
    EXPECT_TRUE(rec.open("market://details?id=com.studio.game"));
    EXPECT_FALSE(rec.open("ftp://example.org"));
    ASSERT_EQ(rec.opened().size(), 1u);
    EXPECT_EQ(rec.opened()[0], "market://details?id=com.studio.game") << "store links stay links off the desktop";
    EXPECT_TRUE(engine::Log::contains("refused to open 'ftp://example.org'", engine::LogLevel::Error));
}

// The desktop's opener reaches xdg-open through SDL_OpenURL with the address as one
// argument; without xdg-open on the PATH it says which package is missing.
TEST(UrlOpener, TheDesktopOpenerHandsTheAddressToXdgOpenOrSaysWhatIsMissing) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    testsupport::DataDir dir;
    const std::filesystem::path bin = std::filesystem::path(dir.path()) / "bin",
                                got = std::filesystem::path(dir.path()) / "got";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << got.string() << ".tmp' && mv '"
                                    << got.string() << ".tmp' '" << got.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* pathWas = std::getenv("PATH");
    const std::string pathSaved = pathWas ? pathWas : "";
    ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

    DesktopUrlOpener desktop("https://store.example/details?id=");
    EXPECT_TRUE(desktop.open("https://example.org/a?b=c&d='e'"));
    for (int i = 0; i < 500 && !std::filesystem::exists(got); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(got);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "1|https://example.org/a?b=c&d='e'");

    ::setenv("PATH", (std::filesystem::path(dir.path()) / "empty").c_str(), 1);
    EXPECT_FALSE(desktop.open("https://example.org/"));
    EXPECT_TRUE(
        engine::Log::contains("cannot open https://example.org/: the desktop's opener xdg-open is not installed "
                              "(Debian's package xdg-utils)",
                              engine::LogLevel::Error));
    ::setenv("PATH", pathSaved.c_str(), 1);
}

TEST(AppInfo, FileOverridesDefaultsAndABrokenFileKeepsThem) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "/app_good.json", broken = dir + "/app_broken.json";
    std::FILE* f = std::fopen(good.c_str(), "w");
    std::fputs(R"({"identifier": "com.test.app", "privacyPolicyUrl": 7})", f);
    std::fclose(f);
    f = std::fopen(broken.c_str(), "w");
    std::fputs("{\"identifier\": ", f);
    std::fclose(f);

    const engine::AppInfo defaults;
    const auto info = engine::AppInfo::load(good);
    EXPECT_EQ(info.identifier, "com.test.app");
    EXPECT_EQ(info.storePage(), defaults.storeWebPage + "com.test.app");
    EXPECT_EQ(info.privacyPolicyUrl, defaults.privacyPolicyUrl) << "a wrong type keeps the default";
    EXPECT_TRUE(engine::Log::contains("'privacyPolicyUrl' must be a text", engine::LogLevel::Error));

    EXPECT_EQ(engine::AppInfo::load(broken).identifier, defaults.identifier);
    EXPECT_TRUE(engine::Log::contains("app_broken.json", engine::LogLevel::Error));
}

TEST(AppInfo, EachSettingMustBeWhatItBecomes) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    const testsupport::DataDir folder;
    const std::string file = folder.path() + "/app_hostile.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(R"J({"identifier": "com.x;rm -rf ~", "storeWebPage": "file:///etc/passwd#",
                  "privacyPolicyUrl": "javascript:alert(1)", "adNetwork": "test"})J",
               f);
    std::fclose(f);
    const engine::AppInfo defaults;
    const auto info = engine::AppInfo::load(file);
    EXPECT_EQ(info.identifier, defaults.identifier);
    EXPECT_EQ(info.storeWebPage, defaults.storeWebPage);
    EXPECT_EQ(info.privacyPolicyUrl, defaults.privacyPolicyUrl);
    EXPECT_EQ(info.adNetwork, "test") << "a good value next to bad ones is taken";
    for (const char* key : {"'identifier' must be a package id", "'storeWebPage' must be the start of an http",
                            "'privacyPolicyUrl' must be an http"})
        EXPECT_TRUE(engine::Log::contains(key, engine::LogLevel::Error)) << key;
}

}  // namespace
