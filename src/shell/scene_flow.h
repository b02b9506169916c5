// Moving between scenes. Every change of scene but the splash's goes through the
// loading scene: the caller stores the target in LoadingScreen::_sceneIndex and opens
// "1.LoadingScene", whose bar fills in two timed halves and then opens the target.
#pragma once

#include <functional>

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/image.h"

namespace shell {

/// Build indexes the game relies on.
namespace scenes {
constexpr int kHome = 0;
constexpr int kLoading = 1;
constexpr const char* kLoadingName = "1.LoadingScene";
constexpr int kBedCake = 2;
constexpr int kBedCakeFinish = 3;
constexpr int kSpongeCake = 4;
constexpr int kSpongeCakeFinish = 5;
}  // namespace scenes

/// Scene changes through the loading scene; its operations are reachable from
/// anywhere (home buttons bind LoadHome).
class LoadScene : public engine::Component {
public:
    /// Remembers `ind` as the loading scene's target and opens the loading scene.
    static void LoadingScreenActivate(engine::Engine& engine, int ind);
    void LoadingScreenActivateOp(int ind) { LoadingScreenActivate(engine(), ind); }
    void LoadHome() { LoadingScreenActivate(engine(), scenes::kHome); }
    static void bind(engine::Binder<LoadScene>& b);
};

/// The loading scene's bar: to one half in 2 s, to full in 2 more, then the target.
class LoadingScreen : public engine::Component {
public:
    engine::ComponentRef<engine::Image> fillBar;

    /// Build index opened when the bar is full; the run's, so it survives scene changes.
    static int& _sceneIndex(engine::Engine& engine);
    /// Called as the second half of the bar starts (the network interstitial's request
    /// attaches here). The loading scene neither waits for it nor looks at its outcome.
    static std::function<void()>& midpointRequest(engine::Engine& engine);

    static constexpr float kHalfSeconds = 2.0f;

    void onEnable() override;
    void onDisable() override;
    void LoadNextScene();
    static void bind(engine::Binder<LoadingScreen>& b);

private:
    void fill(float amount, std::function<void()> then);
};

/// The splash: opens `Scenenumber` directly after 17 s.
class SplashScript : public engine::Component {
public:
    int Scenenumber = 0;
    static constexpr float kSplashSeconds = 17.0f;

    void start() override;
    void Splash_loadFun();
    static void bind(engine::Binder<SplashScript>& b);
};

}  // namespace shell
