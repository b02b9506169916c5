#include "finish/eating_controls.h"

#include "audio/audio_manager.h"
#include "finish/tap_to_eat.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "shell/grown_ups_gate.h"
#include "shell/scene_flow.h"

namespace finish {

using audio::AudioManager;

void EatingControls::EatAgain() {
    TapToEat* eater = TapToEat::findActive(engine());
    if (!eater) {
        logError("no active TapToEat in the scene to eat again");
        return;
    }
    eater->ResetData();
    engine::Log::info("Eat again");
    AudioManager::playShot(engine(), "Click");
    ateAgain();
}

void EatingControls::RePlay() {
    shell::LoadScene::LoadingScreenActivate(engine(), recipeScene());
    AudioManager::playShot(engine(), "Click");
}

void EatingControls::RateGame() {
    AudioManager::playShot(engine(), "Click");
    shell::GrownUpsGate::openStorePage(engine());
}

}  // namespace finish
