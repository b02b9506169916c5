// The main menu: play opens the recipe selection, the back key closes the open
// panel or asks whether to leave, and the rate and privacy buttons open our pages
// once a grown-up has answered the grown-ups' gate (grown_ups_gate.h).
#pragma once

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"

namespace shell {

class MainMenu : public engine::Component {
public:
    engine::ObjectRef exitPanel;       ///< inactive at start
    engine::ObjectRef selectionPanel;  ///< inactive at start

    /// A house interstitial covers the screen, and the back key is its own: the
    /// run's flag, which the house-ad manager (ads/) keeps as CP_AdsManager::InterstitialShowed.
    static bool& interstitialShowing(engine::Engine& engine);

    void update() override;

    void PlayBtnClicked();
    /// Goes to recipe scene `ind` through the loading scene.
    void LoadRequireScene(int ind);
    /// Closes the selection panel, else the exit panel, else opens the exit panel.
    void ExitPanelStatus();
    void RateBtnClicked();
    void PolicyBtnClicked();
    void YesExit();
    void NoExit();

    static void bind(engine::Binder<MainMenu>& b);
};

}  // namespace shell
