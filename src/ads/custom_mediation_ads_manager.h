// The game's one access point to network ads, over the platform's ad-network
// seam (platform/services/ad_network.h). Placed in the first scene; the first
// instance registers itself in INSTANCE_MAM and survives scene changes, a later
// copy destroys its own object. On waking it registers the network's callbacks;
// it initialises the network once for the run, as soon as consent is on record
// ("Accepted", the consent panel) and never before, telling it so and that the
// app is directed at children. After a successful initialisation it polls once
// a second until a banner has loaded and shows it at the top. The first
// initialisation report decides: after a failure no banner shows this run, and
// later reports are logged and change nothing.
//
// Interstitials: ShowInterstitialAd shows the network's when one is loaded,
// else the house interstitial (CP_AdsManager); before consent, neither. The loading scene asks for one
// at its midpoint (every visit) and goes on without waiting.
//
// Every log line starts with "AdNetwork(<network>):".
#pragma once

#include <functional>
#include <string>

#include "core/component.h"
#include "core/type_registry.h"
#include "runtime/services/ad_network.h"

namespace ads {

enum class BannerPositionX { TopSmart = 0, BottomSmart = 1, AdaptiveTop = 2, AdaptiveBottom = 3 };

/// A rewarded video's completion; nothing in the game sets or calls it yet.
using RewardedAdComplete = std::function<void()>;

class CustomMediationAdsManager : public engine::Component {
public:
    /// The run's registered wrapper.
    static engine::ComponentRef<CustomMediationAdsManager>& INSTANCE_MAM(engine::Engine& engine);
    /// The run's rewarded-video completion.
    static RewardedAdComplete& rewardedAdComplete(engine::Engine& engine);

    static constexpr float kBannerPollSeconds = 1.0f;

    void awake() override;
    /// Initialises the network on the first frame that finds consent on record.
    void update() override;

    /// The network's answer; logs that none is cached when there is none.
    bool IsInterstitialAdLoaded();
    /// The network's interstitial if one is loaded, else the house interstitial.
    void ShowInterstitialAd();
    void HideBannerAd();
    bool IsRewardedAdLoaded();
    /// Asks the network for a rewarded video without asking whether one is loaded.
    void ShowRewardedAd();
    /// TopSmart and BottomSmart both show a loaded banner at the top; the
    /// adaptive positions do nothing.
    static void ChangeBannerPos(engine::Engine& engine, BannerPositionX pos);
    /// Waits a second; shows the banner if it has loaded, else starts itself again.
    engine::Routine BannerCoroutine();

    /// The loading scene's midpoint request: ShowInterstitialAd on INSTANCE_MAM.
    static void RequestFromLoadingScene(engine::Engine& engine);

    static void bind(engine::Binder<CustomMediationAdsManager>& b);

private:
    engine::AdNetwork* network() const;
    std::string tag() const;
    void onInitialised(bool success, const engine::AdError& error);
    void onBannerEvent(engine::AdEventKind kind, const engine::AdError& error);
    void onInterstitialEvent(engine::AdEventKind kind, const engine::AdError& error);
    void showHouseInterstitial();

    /// Initialises the network once consent is on record; once a run.
    void initialiseNetwork();

    bool initialiseAsked_ = false;
    bool initialisationSettled_ = false;  ///< the first initialisation report has come
    bool initialisedOk_ = false;          ///< what it said
};

}  // namespace ads
