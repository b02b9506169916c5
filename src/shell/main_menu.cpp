#include "shell/main_menu.h"

#include "audio/audio_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "shell/grown_ups_gate.h"
#include "shell/scene_flow.h"
#include "session/game_session.h"

namespace shell {

using audio::AudioManager;

namespace {
bool shown(const engine::ObjectRef& ref) {
    const engine::SceneObject* o = ref.get();
    return o && o->activeInHierarchy();
}
}  // namespace

void MainMenu::bind(engine::Binder<MainMenu>& b) {
    b.name("MainMenu");
    b.field("exitPanel", &MainMenu::exitPanel);
    b.field("selectionPanel", &MainMenu::selectionPanel);
    b.op("PlayBtnClicked", &MainMenu::PlayBtnClicked);
    b.op("LoadRequireScene", &MainMenu::LoadRequireScene);
    b.op("ExitPanelStatus", &MainMenu::ExitPanelStatus);
    b.op("RateBtnClicked", &MainMenu::RateBtnClicked);
    b.op("PolicyBtnClicked", &MainMenu::PolicyBtnClicked);
    b.op("YesExit", &MainMenu::YesExit);
    b.op("NoExit", &MainMenu::NoExit);
}

bool& MainMenu::interstitialShowing(engine::Engine& engine) {
    return game::session(engine).houseAds.interstitialShowing;
}

void MainMenu::update() {
    // A house interstitial or the grown-ups' gate over the menu takes the back key for itself.
    if (engine().input().backKeyDown() && !interstitialShowing(engine()) && !GrownUpsGate::holdsBackKey(engine()))
        ExitPanelStatus();
}

void MainMenu::ExitPanelStatus() {
    if (shown(selectionPanel)) {
        selectionPanel->setActive(false);
    } else if (shown(exitPanel)) {
        exitPanel->setActive(false);
    } else if (engine::SceneObject* panel = exitPanel.get()) {
        panel->setActive(true);
        AudioManager::play(engine(), "PanelOpening");
    }
    AudioManager::play(engine(), "Click");
}

void MainMenu::PlayBtnClicked() {
    if (engine::SceneObject* panel = selectionPanel.get()) panel->setActive(true);
    AudioManager::play(engine(), "Click");
}

void MainMenu::LoadRequireScene(int ind) {
    AudioManager::play(engine(), "Click");
    LoadScene::LoadingScreenActivate(engine(), ind);
}

void MainMenu::RateBtnClicked() {
    AudioManager::play(engine(), "Click");
    GrownUpsGate::openStorePage(engine());
}

void MainMenu::PolicyBtnClicked() {
    AudioManager::play(engine(), "Click");
    GrownUpsGate::open(engine(), engine().services().app.privacyPolicyUrl);
}

void MainMenu::YesExit() { engine().quit(); }

void MainMenu::NoExit() { ExitPanelStatus(); }

}  // namespace shell
