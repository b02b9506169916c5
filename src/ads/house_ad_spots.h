// Where scenes meet the house-ad manager's views.
//
// HouseBannerSpot: a scene that has room for the house banner shows it at the
// foot of the screen on its first frame, when a banner has been downloaded, and
// hides it before it goes, so the banner never lies over a kitchen.
//
// RateUsPrompt: the menu asks for the rate-us dialog once a run, when a child
// comes back to it from a cake (not on the run's first visit). The dialog opens
// only from a device's second run on and until the grown-up has rated.
#pragma once

#include "core/component.h"
#include "core/type_registry.h"

namespace ads {

class HouseBannerSpot : public engine::Component {
public:
    void start() override;
    void onSceneUnload() override;
    static void bind(engine::Binder<HouseBannerSpot>& b);
};

class RateUsPrompt : public engine::Component {
public:
    /// Menu visits so far in this run.
    static int& visits(engine::Engine& engine);
    void start() override;
    static void bind(engine::Binder<RateUsPrompt>& b);
};

}  // namespace ads
