// The house splash: a full-screen picture of another of our games that changes
// every "SplashRefreshTime" seconds and opens the game's store page when tapped.
// SplashAdsManager runs it in the scene that shows it; CP_AdsManager carries a
// second set over its own splash state, which the feed never fills (its count
// stays 0, so its ShowSplash only says "False"). Both hold it through
// HouseSplashHost (house_splash_host.h).
//
// The state is the run's (in the game session) and named by the owner; this is
// the logic over it.
// A picture that fails to download or is not a picture is never shown: its
// game is dropped from the rotation and the next one is asked for. Before
// consent is on record nothing is shown or fetched; a tap on the splash goes
// through the grown-ups' gate.
#pragma once

#include <string>
#include <vector>

#include "ads/house_rotation.h"
#include "core/component.h"
#include "core/ref_codec.h"
#include "runtime/render/pixel_picture.h"

namespace ads {

struct SplashState {
    std::vector<std::string>& splashPackages;
    std::vector<std::string>& splashLinks;
    int& totalSplashLinks;
    int& SplashlinkNumber;             ///< rotation position, starts at -1
    engine::PictureRef& LoadedSplash;  ///< the picture prepared for the next showing
    int& SplashFirstTime;              ///< 1 once the run's first splash picture has arrived
    bool& SplashShowed;                ///< a splash picture is being shown
    int& SplashShownID;                ///< the entry on screen, opened by a tap
};

class HouseSplash {
public:
    /// The state a splash works on, in the run that `engine` carries.
    using StateOf = SplashState (*)(engine::Engine& engine);

    /// `owner` binds "ShowSplash" by name (the refresh is a delayed call of it).
    /// With `sceneSplash` the owner shows pictures in `splashObject` and shows
    /// the run's first picture as soon as it arrives.
    HouseSplash(engine::Component& owner, StateOf state, bool sceneSplash)
        : owner_(owner), stateOf_(state), sceneSplash_(sceneSplash) {}

    engine::ObjectRef splashObject;  ///< the image that shows the picture (scene splash only)

    /// Shows the prepared picture, schedules the next show and requests the next picture.
    void ShowSplash();
    void RequestSplash();
    void UpdateSplashList(int index);
    engine::Routine SplashImageLoading(std::string url);
    bool SplashIsLoaded();
    void ShowSplashVisual();
    bool SplashShowing() const { return s().SplashShowed; }
    void ClickSplash();
    void HideSplash();

    /// Seconds between pictures, from "SplashRefreshTime"; nothing when the
    /// stored text is not a whole number above 0 (the splash then stays on its picture).
    std::optional<int> refreshSeconds() const;

private:
    HouseRotation rotation();
    /// Looked up at each use: the owner is made before it joins an engine.
    SplashState s() const { return stateOf_(owner_.engine()); }
    engine::Component& owner_;
    StateOf stateOf_;
    bool sceneSplash_;
};

}  // namespace ads
