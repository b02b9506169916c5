#include "runtime/engine.h"

#include "core/component.h"
#include "runtime/input.h"
#include "runtime/physics/physics.h"
#include "runtime/screen.h"
#include "runtime/tween/tween_engine.h"

namespace engine {

Engine::Engine()
    : World(*this),
      tweens_(std::make_unique<TweenEngine>(*this)),
      physics_(std::make_unique<Physics>(*this)),
      input_(std::make_unique<Input>(*this)),
      screen_(std::make_unique<Screen>()) {}

Engine::~Engine() {
    // Outside completions, routines and tweens go first: they may refer to components.
    outsideWork_->close();
    scheduler_.clear();
    tweens_.reset();
    systems_.clear();
}

void Engine::step(float dt) {
    if (applicationPaused_) {
        // Game time stands still; only outside work (an ad's close) and the picture go
        // on. Real time passes: what draws over a paused game (an ad) runs on it.
        time_.unscaledDeltaTime = dt;
        time_.unscaledTime += dt;
        input_->dropWhilePaused();
        outsideWork_->runPending();
        runSystems(Phase::Draw, 0);
        return;
    }
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    const float gameDt = time_.deltaTime;

    input_->dispatch();                    // 1. pointer and back key
    runFirstFrames();                      // 2. first frames
    runUpdates();                          // 3. frame steps
    scheduler_.step(gameDt);               // 4. delayed calls, routines
    outsideWork_->runPending();            // 5. outside completions
    tweens_->step(gameDt);                 // 6. tweens
    runSystems(Phase::Animation, gameDt);  // 7. animation
    physics_->step();                      // 8. trigger contacts
    runSystems(Phase::Particles, gameDt);  // 9. particles
    if (runDestruction())                  // 10. destruction, scene change
        runFirstFrames();                  //  11. first frames of the scene just opened
    runSystems(Phase::Draw, gameDt);       // 12. drawing
}

}  // namespace engine
