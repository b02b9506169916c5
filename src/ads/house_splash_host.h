// The house splash as a house-ad manager carries it: the process-wide rotation
// position and prepared picture (one set for each manager type), and the splash
// calls, handed to a HouseSplash over them. `Manager` derives from this and
// from the lists it rotates through (splashPackages, splashLinks,
// totalSplashLinks), and gives its own ShowSplash.
#pragma once

#include "ads/house_splash.h"
#include "core/component.h"
#include "runtime/render/pixel_picture.h"

namespace ads {

template <class Manager>
class HouseSplashHost {
public:
    static inline int SplashlinkNumber = -1;
    static inline engine::PictureRef LoadedSplash;
    static inline int SplashFirstTime = 0;
    static inline bool SplashShowed = false;
    static inline int SplashShownID = 0;

    void RequestSplash() { splash_.RequestSplash(); }
    void UpdateSplashList(int index) { splash_.UpdateSplashList(index); }
    bool SplashIsLoaded() { return splash_.SplashIsLoaded(); }
    void ShowSplashVisual() { splash_.ShowSplashVisual(); }
    bool SplashShowing() const { return splash_.SplashShowing(); }
    void ClickSplash() { splash_.ClickSplash(); }
    void HideSplash() { splash_.HideSplash(); }

protected:
    /// `manager` is the manager itself; `sceneSplash` as for HouseSplash.
    HouseSplashHost(engine::Component& manager, bool sceneSplash) : splash_(manager, splashState(), sceneSplash) {}

    /// The rotation position and picture of a fresh run (the lists are the manager's to empty).
    static void resetSplashState() {
        SplashlinkNumber = -1;
        LoadedSplash = nullptr;
        SplashFirstTime = 0;
        SplashShowed = false;
        SplashShownID = 0;
    }

    HouseSplash splash_;

private:
    static SplashState splashState() {
        return SplashState{Manager::splashPackages,
                           Manager::splashLinks,
                           Manager::totalSplashLinks,
                           SplashlinkNumber,
                           LoadedSplash,
                           SplashFirstTime,
                           SplashShowed,
                           SplashShownID};
    }
};

}  // namespace ads
