// What the desktop test ad network (services/test_ad_network.h) looks like, and
// the piece that keeps it going: once a frame it moves the network's clock on
// real frame time (it runs in the drawing step, which runs while the game is
// paused), it draws the banner strip and the interstitial over the whole
// picture, and it takes the presses and the back key while the interstitial
// covers the game. Both ads say plainly that they are test ads.
//
// For scripted players, the interstitial's close button is the point named
// "TestAdClose" (while it shows).
#pragma once

#include <memory>

#include "runtime/engine.h"
#include "runtime/input.h"
#include "runtime/render/render_system.h"
#include "runtime/testing/test_ad_network.h"

namespace engine {

class TestAdOverlay final : public System, public RenderOverlay, public InputOverlay {
public:
    TestAdOverlay(Engine& engine, std::shared_ptr<TestAdNetwork> network);
    /// Installs the overlay on the engine (and on its renderer, when there is one).
    static std::shared_ptr<TestAdOverlay> install(Engine& engine, std::shared_ptr<TestAdNetwork> network);

    void step(float dt) override;
    void drawOverlay(RenderDevice& device, const Affine2D& pictureToOutput, Vec2 pictureSize) override;
    bool pointerDown(Vec2 screen) override;
    bool backKey() override;
    std::optional<Vec2> pointOf(std::string_view name) const override;

private:
    Engine& engine_;
    std::shared_ptr<TestAdNetwork> network_;
};

}  // namespace engine
