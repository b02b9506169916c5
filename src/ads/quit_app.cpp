#include "ads/quit_app.h"

#include "ads/cp_ads_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "shell/grown_ups_gate.h"

namespace ads {

void QuitAPP::bind(engine::Binder<QuitAPP>& b) { b.name("QuitAPP"); }

void QuitAPP::update() {
    if (!engine().input().backKeyDown() || CP_AdsManager::InterstitialShowed(engine())) return;
    if (shell::GrownUpsGate::holdsBackKey(engine())) return;  // it closes the gate instead
    engine::Log::info("QuitAPP: the back key quits the game");
    engine().quit();
}

}  // namespace ads
