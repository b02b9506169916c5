#include "shell/scene_flow.h"

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/render_system.h"
#include "runtime/tween/tween_engine.h"
#include "session/game_session.h"

#include <filesystem>

namespace shell {

void LoadScene::LoadingScreenActivate(engine::Engine& engine, int ind) {
    LoadingScreen::_sceneIndex(engine) = ind;
    engine.loadScene(scenes::kLoadingName);
}

int& LoadingScreen::_sceneIndex(engine::Engine& engine) { return game::session(engine)._sceneIndex; }

std::function<void()>& LoadingScreen::midpointRequest(engine::Engine& engine) {
    return game::session(engine).midpointRequest;
}

void LoadScene::bind(engine::Binder<LoadScene>& b) {
    b.name("LoadScene");
    b.op("LoadingScreenActivate", &LoadScene::LoadingScreenActivateOp);
    b.op("LoadHome", &LoadScene::LoadHome);
}

void LoadingScreen::bind(engine::Binder<LoadingScreen>& b) {
    b.name("LoadingScreen");
    b.field("fillBar", &LoadingScreen::fillBar);
    b.op("LoadNextScene", &LoadingScreen::LoadNextScene);
}

void LoadingScreen::fill(float amount, std::function<void()> then) {
    engine::Image* bar = fillBar.get();
    if (!bar) {
        // Without a bar the scene still keeps its timing, so the game never stalls here.
        engine().tweens().timer(object(), kHalfSeconds).ease(engine::Ease::Linear).onComplete(std::move(then));
        return;
    }
    engine().tweens().fillTo(*bar, amount, kHalfSeconds).ease(engine::Ease::Linear).onComplete(std::move(then));
}

void LoadingScreen::onEnable() {
    // The next scene's pictures are got ready while the bar fills.
    if (const engine::SceneEntry* next = engine().buildTable().byIndex(_sceneIndex(engine())))
        if (auto* render = engine().system<engine::RenderSystem>())
            render->expectScene(std::filesystem::path(next->path).stem().string());
    if (fillBar.get()) {
        fillBar->fillAmount = 0;
    } else {
        logError("no fillBar; the scene only waits");
    }
    fill(0.5f, [this] {
        fill(1.0f, [this] { LoadNextScene(); });
        if (const std::function<void()>& request = midpointRequest(engine())) {
            request();
        } else {
            engine::Log::info("loading midpoint: no ad request is attached");
        }
    });
}

void LoadingScreen::onDisable() {
    // A later visit starts the bar again; the chain of this one must not go on.
    engine().tweens().kill(object());
    if (engine::Image* bar = fillBar.get()) engine().tweens().kill(*bar);
}

void LoadingScreen::LoadNextScene() { engine().loadScene(_sceneIndex(engine())); }

void SplashScript::bind(engine::Binder<SplashScript>& b) {
    b.name("SplashScript");
    b.field("Scenenumber", &SplashScript::Scenenumber);
    b.op("Splash_loadFun", &SplashScript::Splash_loadFun);
}

void SplashScript::start() { invoke("Splash_loadFun", kSplashSeconds); }

void SplashScript::Splash_loadFun() { engine().loadScene(Scenenumber); }

}  // namespace shell
