// The house splash in the scene that shows it. When its object wakes it
// registers in `cp` and shows the prepared picture (or asks for one); the run's
// first picture is shown as soon as it arrives, and from then on a new picture
// every "SplashRefreshTime" seconds while each arrives within the interval.
// A tap on `SplashObject` (ClickSplash) opens the game's store page. The
// rotation position, the prepared picture and the first-time flag are the
// run's (game session); the component itself lives and dies with its scene.
//
// SplashCalling, in the splash scene, calls ShowSplash on the house-ad manager
// on its first frame (which, the manager's splash lists being empty, says "False").
#pragma once

#include "ads/house_ad_lists.h"
#include "ads/house_splash_host.h"
#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace ads {

class SplashAdsManager : public engine::Component, public HouseSplashHost<SplashAdsManager> {
public:
    /// The instance that woke last in this run.
    static engine::ComponentRef<SplashAdsManager>& cp(engine::Engine& engine);

    engine::ObjectRef SplashObject;  ///< the image that shows the picture (scene data)

    SplashAdsManager() : HouseSplashHost(*this, true) {}

    void awake() override;

    /// Shows in `SplashObject`; the other splash calls and state are the host's.
    void ShowSplash();

    /// The run's splash lists and rotation (SplashAdLists, and its own HouseSplashRun).
    static SplashState splashState(engine::Engine& engine);

    static void bind(engine::Binder<SplashAdsManager>& b);
};

/// The splash scene's hook: ShowSplash on the house-ad manager on the first frame.
class SplashCalling : public engine::Component {
public:
    void start() override;
    static void bind(engine::Binder<SplashCalling>& b);
};

}  // namespace ads
