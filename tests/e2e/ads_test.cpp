// Network ads as a person meets them on the desktop test network, from a first
// start: the banner, the loading scene's interstitial covering the game until it
// is closed, and a network that fails to initialise, which leaves the game to
// its house ads.
#include <gtest/gtest.h>

#include <string>

#include "support/data_dir.h"
#include "support/run_app.h"

namespace {

using testsupport::DataDir;
using testsupport::runApp;

bool saysInOrder(const testsupport::AppRun& r, std::initializer_list<const char*> lines) {
    size_t at = 0;
    for (const char* line : lines) {
        at = r.output.find(line, at);
        if (at == std::string::npos) return false;
        at += std::string(line).size();
    }
    return true;
}

TEST(NetworkAds, TheTestNetworksBannerAndLoadingInterstitialFromAFirstStart) {
    DataDir data;
    ASSERT_FALSE(data.path().empty());
    const auto r = runApp("--headless --ads test --data-dir " + data.path() +
                          " --play tests/play/ads_loading.play --until-scene 4");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(saysInOrder(r, {"AdNetwork(test): initialising", "AdNetwork(test): initialisation: success true",
                                "AdNetwork(test): banner ad shown", "Scene opened: 1.LoadingScene",
                                "AdNetwork(test): interstitial ad shown", "AdNetwork(test): interstitial ad closed",
                                "Scene opened: 4.SpongeCake"}))
        << r.output;
}

TEST(NetworkAds, ANetworkThatFailsToInitialiseLeavesTheGameToItsHouseAds) {
    DataDir data;
    ASSERT_FALSE(data.path().empty());
    const auto r = runApp("--headless --ads test --ads-init-fails --data-dir " + data.path() +
                          " --play tests/play/shell_to_sponge.play --until-scene 4");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(saysInOrder(r, {"AdNetwork(test): initialisation: success false", "Scene opened: 1.LoadingScene",
                                "AdNetwork(test): no interstitial is cached", "Scene opened: 4.SpongeCake"}))
        << r.output;
    EXPECT_FALSE(r.says("banner ad shown")) << r.output;
}

}  // namespace
