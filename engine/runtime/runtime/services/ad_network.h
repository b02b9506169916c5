// The seam to an ad network (an ad-mediation SDK on a phone). The game's ad
// layer asks it only what is listed here; everything else about the network
// (its keys, ad units, how it loads) stays behind it.
//
// Callbacks: a network reports from whatever thread it likes through the
// protected report* functions; the report is delivered to the game's callback
// on the main thread, in the frame's outside-completions step (outside_work.h).
// Nothing the game registers ever runs on a network's thread.
//
// Implementations here: NoAdNetwork (never initialises: house ads only),
// RecordingAdNetwork (tests), TestAdNetwork (the desktop's stand-in for a real
// network, which draws clearly marked test ads). A phone build puts the real SDK
// behind the same class.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class OutsideWork;

/// What an ad event reports. Networks report more kinds than the game acts on.
enum class AdEventKind { Error, Opened, Closed, Loaded, Clicked, Rewarded };
const char* adEventName(AdEventKind kind);

struct AdError {
    std::string text;  ///< empty when there was no error
};

/// The only banner placement the game uses.
enum class BannerAlignment { TopCentre };

/// Told to the network when it initialises, so that a real network serves only
/// what a children's app may show.
struct AdNetworkConfig {
    bool consentAccepted = false;    ///< the consent on record ("Accepted")
    bool directedAtChildren = true;  ///< the app is for children: child-safe, non-personalised ads only
};

/// Networks are held by shared_ptr (Services::ads); a report still queued when
/// its network has gone is dropped.
class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
public:
    using InitialisationCallback = std::function<void(bool success, const AdError& error)>;
    using EventCallback = std::function<void(AdEventKind kind, const AdError& error)>;

    virtual ~AdNetwork() = default;

    /// Short name for log lines ("test", "none", "recording").
    virtual std::string name() const = 0;

    /// Where reports go to reach the main thread. The app sets it before the
    /// first scene; reports made without it are dropped.
    void deliverThrough(std::shared_ptr<OutsideWork> queue) { queue_ = std::move(queue); }

    // --- callbacks (main thread)
    void setInitialisationCallback(InitialisationCallback cb) { onInitialised_ = std::move(cb); }
    void setBannerCallback(EventCallback cb) { onBanner_ = std::move(cb); }
    void setInterstitialCallback(EventCallback cb) { onInterstitial_ = std::move(cb); }

    // --- operations (main thread)
    /// Starts initialising; the initialisation callback reports the outcome later.
    virtual void initialise(const AdNetworkConfig& config) = 0;
    virtual bool isBannerLoaded() = 0;
    virtual void showBanner(BannerAlignment alignment) = 0;
    virtual void dismissBanner() = 0;
    virtual bool isInterstitialLoaded() = 0;
    virtual void showInterstitial() = 0;
    virtual bool isRewardedLoaded() = 0;
    virtual void showRewarded() = 0;

protected:
    // --- reports, from any thread
    void reportInitialisation(bool success, AdError error);
    void reportBannerEvent(AdEventKind kind, AdError error);
    void reportInterstitialEvent(AdEventKind kind, AdError error);

private:
    std::shared_ptr<OutsideWork> queue_;
    InitialisationCallback onInitialised_;
    EventCallback onBanner_, onInterstitial_;
};

/// A network that never initialises and never has an ad: the game runs on house ads only.
class NoAdNetwork final : public AdNetwork {
public:
    std::string name() const override { return "none"; }
    void initialise(const AdNetworkConfig&) override {}
    bool isBannerLoaded() override { return false; }
    void showBanner(BannerAlignment) override {}
    void dismissBanner() override {}
    bool isInterstitialLoaded() override { return false; }
    void showInterstitial() override {}
    bool isRewardedLoaded() override { return false; }
    void showRewarded() override {}
};

}  // namespace engine
