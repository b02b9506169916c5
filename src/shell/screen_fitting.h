// Layout helpers: the consent panel's tick box, and fitting a scene's canvases
// to the screen's shape.
#pragma once

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/ui.h"

namespace shell {

/// The consent panel's tick box: each tick flips the tick mark and whether the
/// accept button can be pressed, so their starting states decide which tick
/// state enables the button.
class toggleOnOff : public engine::Component {
public:
    bool isAgeToggle = false;
    engine::ObjectRef myToggle;                     ///< the tick mark
    engine::ComponentRef<engine::Button> accepted;  ///< the accept button

    void ToggleClicked();
    static void bind(engine::Binder<toggleOnOff>& b);
};

/// On its first frame: canvases of the common tall-phone and tablet shapes scale
/// with the screen height, and the scene's screen-sleep policy is set.
class CameraMultiResolution : public engine::Component {
public:
    engine::ComponentRef<engine::CanvasScaler> canvas1;
    engine::ComponentRef<engine::CanvasScaler> canvas2;
    bool isGamePlay = false;  ///< true: the screen never sleeps in this scene

    void start() override;
    /// width / height to two decimals (halves to even), as the fitting compares it.
    static float roundedRatio(int width, int height);
    /// Whether a screen of this rounded ratio matches its canvases by height.
    static bool matchesHeight(float roundedRatio);
    static void bind(engine::Binder<CameraMultiResolution>& b);
};

}  // namespace shell
