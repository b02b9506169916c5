// Eating the finished cake by tapping it.
//
// TapToEat sits on the bite surface: an object with a collider over the cake,
// shown when eating starts. Every press on it leaves a bite, a copy of
// `maskPrefab` (an object with a SpriteMask) placed under the pointer at depth 0
// as a child of the surface. The cake's sprites have been switched to show only
// outside masks, so each bite cuts a hole through the cake and all on it. From
// the fifth bite on the eating controls show. ResetData hides every bite (they
// stay, hidden, until the scene goes: a hidden object is not drawn) and the
// controls, and counting starts again.
//
// The template must not be a child of the surface: a reset hides every child.
//
// Scene data:
//   { "type": "TapToEat", "maskPrefab": "bite-template", "completeBtns": ["again", "replay"] }
#pragma once

#include <vector>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace finish {

class TapToEat : public engine::Component {
public:
    engine::ObjectRef maskPrefab;                 ///< the bite: copied at each tap
    int maskCounter = 0;                          ///< bites since eating started or the last reset
    std::vector<engine::ObjectRef> completeBtns;  ///< shown from the fifth bite on

    static constexpr int kBitesForControls = 5;

    /// A press on the surface: one bite under the pointer, "EatBite" (overlapping).
    void onPointerDown() override;
    /// Takes every bite away and hides the controls.
    void ResetData();

    /// The first active, enabled TapToEat of the scene, or nullptr.
    static TapToEat* findActive(engine::Engine& engine);

    static void bind(engine::Binder<TapToEat>& b);

private:
    void showControls(bool show);
};

}  // namespace finish
