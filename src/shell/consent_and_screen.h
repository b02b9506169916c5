// Start-up helpers of the first scene: the consent panel (asked until the player
// accepts once), the screen-sleep policy, the frame rate and the camera's aspect.
#pragma once

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace shell {

/// Settings key: non-zero once the player has accepted the consent panel.
inline constexpr const char* kAcceptedKey = "Accepted";

/// Consent is on record: until then no ad of any kind is loaded or shown.
bool consentOnRecord(engine::Engine& engine);

/// Each time its object becomes active: consent panel or what follows it, sleep
/// policy, 60 frames a second, and the main camera's aspect from the screen's ratio.
class PotraitKroScreneko : public engine::Component {
public:
    bool isConsent = false;
    engine::ObjectRef consentObj;
    engine::ObjectRef consentNext;
    bool sleepTime_On = false;  ///< true: the screen never sleeps in this scene

    void onEnable() override;
    /// The accept button: records consent, so the panel is not asked again, and
    /// moves on to what follows it.
    void AcceptConsent();
    /// The consent panel's own privacy link: the grown-up is reading the panel,
    /// so it opens without the grown-ups' gate.
    void PrivacyPolicyClicked();
    static void bind(engine::Binder<PotraitKroScreneko>& b);
};

}  // namespace shell
