#include "ads/house_ad_spots.h"

#include "ads/cp_ads_manager.h"
#include "runtime/engine.h"
#include "runtime/screen.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "session/game_session.h"

namespace ads {

void HouseBannerSpot::bind(engine::Binder<HouseBannerSpot>& b) { b.name("HouseBannerSpot"); }

namespace {
/// Puts the strip at the foot of the screen, whatever its shape: the manager's
/// canvas keeps the whole reference area in sight, so on a tall phone its
/// bottom edge lies above the screen's.
void sitAtTheFoot(engine::SceneObject& banner, const engine::SceneObject& canvasObject) {
    const auto* scaler = canvasObject.getComponent<engine::CanvasScaler>();
    const auto* image = banner.getComponent<engine::Image>();
    const engine::Screen& screen = banner.engine().screen();
    const float scale = engine::canvasScaleFactor(scaler, screen);
    if (!image || scale <= 0) return;
    constexpr float kMargin = 6;
    const float halfHeight = static_cast<float>(screen.height) / scale / 2;
    engine::Vec3 p = banner.localPosition();
    p.y = -halfHeight + image->size.y / 2 + kMargin;
    banner.setLocalPosition(p);
}
}  // namespace

void HouseBannerSpot::start() {
    CP_AdsManager* m = CP_AdsManager::cp(engine()).get();
    if (!m || !m->BannerIsLoaded() || CP_AdsManager::InterstitialShowed(engine())) return;
    if (engine::SceneObject* banner = m->object().child(1)) sitAtTheFoot(*banner, m->object());
    m->ShowBannerVisual();
}

void HouseBannerSpot::onSceneUnload() {
    if (CP_AdsManager* m = CP_AdsManager::cp(engine()).get()) m->HideBanner();
}

int& RateUsPrompt::visits(engine::Engine& engine) { return game::session(engine).houseAds.rateUsVisits; }

void RateUsPrompt::bind(engine::Binder<RateUsPrompt>& b) { b.name("RateUsPrompt"); }

void RateUsPrompt::start() {
    if (++visits(engine()) != 2) return;
    if (CP_AdsManager* m = CP_AdsManager::cp(engine()).get()) m->ShowRateUsDB();
}

}  // namespace ads
