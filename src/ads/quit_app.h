// The back key in the scenes that have no menu to ask first: it quits the game
// at once, unless a house interstitial is on screen, which the back key closes
// instead (CP_AdsManager, after half a second).
#pragma once

#include "core/component.h"
#include "core/type_registry.h"

namespace ads {

class QuitAPP : public engine::Component {
public:
    void update() override;
    static void bind(engine::Binder<QuitAPP>& b);
};

}  // namespace ads
