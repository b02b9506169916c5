// An ad network for tests: remembers every call, answers the "loaded" questions
// from flags the test sets, and reports events when the test says so (from any
// thread, as a real network would).
#pragma once

#include <atomic>
#include <vector>

#include "runtime/services/ad_network.h"

namespace engine {

class RecordingAdNetwork final : public AdNetwork {
public:
    std::string name() const override { return "recording"; }

    // --- what the test sets
    bool bannerLoaded = false;
    bool interstitialLoaded = false;
    bool rewardedLoaded = false;

    // --- what the game did
    int initialiseCount = 0;
    AdNetworkConfig lastConfig;
    int bannerLoadedAsked = 0;
    std::vector<BannerAlignment> bannersShown;
    int bannersDismissed = 0;
    int interstitialsShown = 0;
    int rewardedShown = 0;

    void initialise(const AdNetworkConfig& config) override {
        ++initialiseCount;
        lastConfig = config;
    }
    bool isBannerLoaded() override {
        ++bannerLoadedAsked;
        return bannerLoaded;
    }
    void showBanner(BannerAlignment a) override { bannersShown.push_back(a); }
    void dismissBanner() override { ++bannersDismissed; }
    bool isInterstitialLoaded() override { return interstitialLoaded; }
    void showInterstitial() override { ++interstitialsShown; }
    bool isRewardedLoaded() override { return rewardedLoaded; }
    void showRewarded() override { ++rewardedShown; }

    // --- reports, from any thread
    void fireInitialisation(bool success, std::string error = {}) { reportInitialisation(success, {std::move(error)}); }
    void fireBanner(AdEventKind kind, std::string error = {}) { reportBannerEvent(kind, {std::move(error)}); }
    void fireInterstitial(AdEventKind kind, std::string error = {}) {
        reportInterstitialEvent(kind, {std::move(error)});
    }
};

}  // namespace engine
