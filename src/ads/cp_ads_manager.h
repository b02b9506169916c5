// The house-ad manager: shows the maker's other games from the lists the feed
// fills. Placed in the first scene; the first instance registers itself in `cp`
// and survives scene changes, a later copy destroys its own object.
//
// Its object's children, by index:
//   1  the house banner view: shown by the scene (ShowBannerVisual), hidden by
//      HideBanner; a tap on it opens the first banner entry's store page
//   2  the house interstitial view: its image takes the game's background
//      colour, and its child 0 shows the game's picture (aspect kept)
// and `rateUsDB` is the rate-us dialog.
//
// The interstitial rotation: RequestInterstitial prepares the picture at
// `linkNumber`; ShowInterstitial (the ad wrapper's fallback) shows it when "CPF"
// reads exactly "true", mutes the game and hides the banner; ClickInterstitial
// (opens the store page) and CancelInterstitial (the close button, or the back
// key after half a second) dismiss it, advance the position and prepare the
// next. After the last entry the rotation starts over only when "Repeat" reads
// "true"; otherwise house interstitials end for the run.
//
// The banner and splash members are described in house_splash.h and below.
//
// Nothing shows or loads before consent is on record ("Accepted"): no
// interstitial, no rate-us dialog, no banner picture (a banner request made
// before is made again once it is). Every tap that leaves the game (the
// interstitial, the banner, the rate button) goes through the grown-ups' gate.
#pragma once

#include <string>

#include "ads/house_ad_lists.h"
#include "ads/house_splash_host.h"
#include "ads/sound_mute.h"
#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/pixel_picture.h"
#include "shell/main_menu.h"
#include "session/game_session.h"

namespace ads {

class CP_AdsManager : public engine::Component, public HouseSplashHost<CP_AdsManager> {
public:
    /// The run's registered manager.
    static engine::ComponentRef<CP_AdsManager>& cp(engine::Engine& engine);

    engine::ObjectRef rateUsDB;  ///< the rate-us dialog (scene data)

    // The rotation state is the run's (game session): the lists the feed
    // fills, and the interstitial and banner positions and pictures.
    CpAdLists& lists() const { return cpAdLists(engine()); }
    game::HouseAdsRun& run() const { return game::session(engine()).houseAds; }
    /// A house interstitial is on screen. The flag itself is the shell's, so
    /// that the menu can leave it the back key without reaching into ads/.
    static bool& InterstitialShowed(engine::Engine& engine) { return shell::MainMenu::interstitialShowing(engine); }

    /// How long the back key waits before it closes a house interstitial.
    static constexpr float kBackKeyCloseSeconds = 0.5f;
    /// The view's colour when the game's colour text cannot be read.
    static constexpr const char* kFallbackBackground = "#fff4f8";

    CP_AdsManager() : HouseSplashHost(*this, false) {}

    void awake() override;
    void update() override;
    void onDestroy() override;

    // --- interstitial
    void RequestInterstitial();
    void UpdateIntList(int index);
    void LoadingInterstitial();
    bool InterstitialIsLoaded() const { return run().LoadedInst != nullptr; }
    void ShowInterstitial();
    void ShowCustomInterstitial();
    bool InterstitialShowing() const { return InterstitialShowed(engine()); }
    void ClickInterstitial();
    void CancelInterstitial();
    void HideInterstitial();

    // --- rate-us
    /// Opens the dialog when "ShowRateUS" reads 1 and "Rated" reads 0.
    void ShowRateUsDB();
    void CloseRateUsDB();
    /// The dialog's rate button: once a grown-up has answered the grown-ups'
    /// gate, opens our store page, remembers "Rated" and closes.
    void RateNowClicked();

    // --- banner
    void RequestBanner();
    void UpdateBannerList(int index);
    engine::Routine bannerImageLoading(std::string url);
    bool BannerIsLoaded() const { return run().LoadedBanner != nullptr; }
    void ShowBanner() {}
    void ShowBannerVisual();
    bool BannerShowing() const { return run().BannerShowed; }
    void ClickBanner();
    void HideBanner();

    // --- splash: the host's state and calls, over the manager's own lists,
    // which the feed never fills
    void ShowSplash() { splash_.ShowSplash(); }

    /// The manager's own splash lists (in CpAdLists) and rotation.
    static SplashState splashState(engine::Engine& engine);

    static void bind(engine::Binder<CP_AdsManager>& b);

private:
    HouseRotation bannerRotation();
    engine::SceneObject* bannerView() const { return object().child(1); }
    engine::SceneObject* interstitialView() const { return object().child(2); }
    void restoreSound();
    /// The rest of a tap on the interstitial, once its page has opened: dismiss, prepare the next.
    void dismissAfterClick();
    /// Consent is on record; logs that `what` does not show when it is not.
    bool consentGiven(const char* what);
    /// Removes entry `index` from the three interstitial lists and recounts.
    void eraseIntEntry(int index);
    std::string settingText(const char* key) const;

    SoundMute mute_;
};

}  // namespace ads
