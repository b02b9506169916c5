// The desktop's stand-in for a real ad network: it initialises, "loads" a banner
// and interstitials after a delay (filling only some requests, if asked), and
// shows them as clearly marked test ads that the renderer draws over the game
// (render/test_ad_overlay.h): a strip at the top of the picture and a full-screen
// interstitial whose close button appears after a few seconds. It reports
// error, opened and closed events like a network.
//
// While its interstitial shows, it covers the game as a real one does on a
// phone: `onCovering(true)` is called when it opens and `onCovering(false)`
// when it closes, and the app pauses the game between the two. Its own clock
// runs on real frame time (advance()), so it keeps going while the game is paused.
//
// Presses: while the interstitial shows, every press lands on it (the game
// underneath gets none); a press on the close button, or the back key once
// the button shows, closes it.
#pragma once

#include <functional>
#include <random>

#include "core/math.h"
#include "runtime/services/ad_network.h"

namespace engine {

struct TestAdSettings {
    bool initialisationFails = false;
    float fillRate = 1.0f;           ///< share of load requests that get an ad, 0..1
    float loadSeconds = 2.0f;        ///< how long a load takes
    float closeAfterSeconds = 3.0f;  ///< the interstitial's close button shows after this
    unsigned seed = 1;               ///< of the fill draws
};

/// Where the test ads sit on a picture of a given size (screen pixels). The
/// banner is a standard one, 320 x 50 dp at the top centre, at `density`
/// pixels per dp (Screen::density()); the scenes keep that strip clear.
struct TestAdLayout {
    Vec2 bannerTopLeft, bannerSize;
    Vec2 closeCentre;
    float closeRadius;
    static TestAdLayout of(Vec2 screenSize, float density);
};

class TestAdNetwork final : public AdNetwork {
public:
    explicit TestAdNetwork(TestAdSettings settings = {});
    std::string name() const override { return "test"; }

    void initialise(const AdNetworkConfig& config) override;
    bool isBannerLoaded() override { return bannerLoaded_; }
    void showBanner(BannerAlignment alignment) override;
    void dismissBanner() override;
    bool isInterstitialLoaded() override { return interstitialLoaded_; }
    void showInterstitial() override;
    bool isRewardedLoaded() override { return false; }  // the test network has no rewarded video
    void showRewarded() override;

    /// Called with true when the interstitial covers the game, false when it goes.
    std::function<void(bool covering)> onCovering;

    /// Moves the network's clock on by real seconds (once a frame, paused or not).
    void advance(float seconds);

    // --- what the overlay draws and where presses go
    bool bannerShowing() const { return bannerShowing_; }
    bool interstitialShowing() const { return interstitialShowing_; }
    bool closeButtonShowing() const { return interstitialShowing_ && shownFor_ >= settings_.closeAfterSeconds; }
    /// A press at a screen point; true when the test ads took it (the game gets
    /// nothing). Presses on the banner go to the game, as with a real banner view.
    bool pointerDown(Vec2 screen, Vec2 screenSize);
    /// The back key; true when the interstitial took it.
    bool backKey();
    /// What the last initialise was told, and how many times it was asked.
    const AdNetworkConfig& config() const { return config_; }
    int initialiseCalls() const { return initialiseCalls_; }

private:
    void startLoad(bool banner);
    void closeInterstitial();
    bool filled();

    TestAdSettings settings_;
    AdNetworkConfig config_;
    std::mt19937 random_;
    float initialiseIn_ = -1;  // seconds until the initialisation reports; <0 none pending
    float bannerLoadIn_ = -1, interstitialLoadIn_ = -1;
    bool initialised_ = false;
    bool bannerLoaded_ = false, interstitialLoaded_ = false;
    bool bannerShowing_ = false, interstitialShowing_ = false;
    float shownFor_ = 0;
    int initialiseCalls_ = 0;
};

}  // namespace engine
