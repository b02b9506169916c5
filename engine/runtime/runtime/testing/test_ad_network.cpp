#include "runtime/testing/test_ad_network.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kInitialiseSeconds = 0.5f;
}

TestAdLayout TestAdLayout::of(Vec2 screen, float dp) {
    TestAdLayout l;
    // A standard banner, 320 x 50 dp, at the screen's density (as a phone's own
    // banner view is): the room the scenes keep clear at the top is this strip.
    l.bannerSize = {std::min(screen.x, 320.0f * dp), 50.0f * dp};
    l.bannerTopLeft = {(screen.x - l.bannerSize.x) / 2, 0};
    l.closeRadius = 0.06f * screen.x;
    l.closeCentre = {screen.x - 1.6f * l.closeRadius, 1.6f * l.closeRadius + 0.04f * screen.y};
    return l;
}

TestAdNetwork::TestAdNetwork(TestAdSettings settings) : settings_(settings), random_(settings.seed) {
    settings_.fillRate = std::clamp(settings_.fillRate, 0.0f, 1.0f);
    settings_.loadSeconds = std::max(0.0f, settings_.loadSeconds);
}

void TestAdNetwork::initialise(const AdNetworkConfig& config) {
    config_ = config;
    ++initialiseCalls_;
    if (initialiseIn_ < 0 && !initialised_) initialiseIn_ = kInitialiseSeconds;
}

bool TestAdNetwork::filled() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < settings_.fillRate; }

void TestAdNetwork::startLoad(bool banner) { (banner ? bannerLoadIn_ : interstitialLoadIn_) = settings_.loadSeconds; }

void TestAdNetwork::advance(float seconds) {
    auto due = [seconds](float& in) {
        if (in < 0) return false;
        in -= seconds;
        if (in > 0) return false;
        in = -1;
        return true;
    };
    if (due(initialiseIn_)) {
        if (settings_.initialisationFails) {
            reportInitialisation(false, {"the test network was told to fail (--ads-init-fails)"});
        } else {
            initialised_ = true;
            reportInitialisation(true, {});
            startLoad(true);
            startLoad(false);
        }
    }
    // A load that gets no ad reports an error and tries again, as networks do.
    if (due(bannerLoadIn_)) {
        if (filled()) {
            bannerLoaded_ = true;
            reportBannerEvent(AdEventKind::Loaded, {});
        } else {
            reportBannerEvent(AdEventKind::Error, {"no fill"});
            startLoad(true);
        }
    }
    if (due(interstitialLoadIn_)) {
        if (filled()) {
            interstitialLoaded_ = true;
            reportInterstitialEvent(AdEventKind::Loaded, {});
        } else {
            reportInterstitialEvent(AdEventKind::Error, {"no fill"});
            startLoad(false);
        }
    }
    if (interstitialShowing_) shownFor_ += seconds;
}

void TestAdNetwork::showBanner(BannerAlignment) {
    if (!bannerLoaded_ || bannerShowing_) return;
    bannerShowing_ = true;
    reportBannerEvent(AdEventKind::Opened, {});
}

void TestAdNetwork::dismissBanner() {
    if (!bannerShowing_) return;
    bannerShowing_ = false;
    reportBannerEvent(AdEventKind::Closed, {});
}

void TestAdNetwork::showInterstitial() {
    if (interstitialShowing_) return;
    if (!interstitialLoaded_) {
        reportInterstitialEvent(AdEventKind::Error, {"no interstitial is loaded"});
        return;
    }
    interstitialLoaded_ = false;
    interstitialShowing_ = true;
    shownFor_ = 0;
    if (onCovering) onCovering(true);
    reportInterstitialEvent(AdEventKind::Opened, {});
}

void TestAdNetwork::closeInterstitial() {
    interstitialShowing_ = false;
    if (onCovering) onCovering(false);
    reportInterstitialEvent(AdEventKind::Closed, {});
    startLoad(false);  // the next one
}

void TestAdNetwork::showRewarded() {
    // Asked without asking first whether one is loaded: a network answers with an error.
    reportInterstitialEvent(AdEventKind::Error, {"the test network has no rewarded video"});
}

bool TestAdNetwork::pointerDown(Vec2 screen, Vec2 screenSize) {
    if (!interstitialShowing_) return false;
    if (closeButtonShowing()) {
        const TestAdLayout l = TestAdLayout::of(screenSize, 1);  // only the close button, which density leaves alone
        const Vec2 d{screen.x - l.closeCentre.x, screen.y - l.closeCentre.y};
        // A generous target: a child's finger is wider than the drawn cross.
        const float reach = 1.5f * l.closeRadius;
        if (d.x * d.x + d.y * d.y <= reach * reach) closeInterstitial();
    }
    return true;
}

bool TestAdNetwork::backKey() {
    if (!interstitialShowing_) return false;
    if (closeButtonShowing()) closeInterstitial();
    return true;
}

}  // namespace engine
