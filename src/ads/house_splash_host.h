// The house splash as a house-ad manager carries it: the splash calls, handed to
// a HouseSplash over the manager's part of the run state. `Manager` derives from
// this and gives its own ShowSplash and a static splashState(engine) naming its
// lists (splashPackages, splashLinks, totalSplashLinks) and its rotation.
#pragma once

#include "ads/house_splash.h"
#include "core/component.h"
#include "runtime/render/pixel_picture.h"

namespace ads {

template <class Manager>
class HouseSplashHost {
public:
    void RequestSplash() { splash_.RequestSplash(); }
    void UpdateSplashList(int index) { splash_.UpdateSplashList(index); }
    bool SplashIsLoaded() { return splash_.SplashIsLoaded(); }
    void ShowSplashVisual() { splash_.ShowSplashVisual(); }
    bool SplashShowing() const { return splash_.SplashShowing(); }
    void ClickSplash() { splash_.ClickSplash(); }
    void HideSplash() { splash_.HideSplash(); }

protected:
    /// `manager` is the manager itself; `sceneSplash` as for HouseSplash.
    HouseSplashHost(engine::Component& manager, bool sceneSplash)
        : splash_(manager, &Manager::splashState, sceneSplash) {}

    HouseSplash splash_;
};

}  // namespace ads
