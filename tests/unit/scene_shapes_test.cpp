// Every scene of the build on every screen shape: its world background reaches
// well past the 9:16 reference area, and on a phone, a tall phone and a tablet
// every control that lies in the reference area is wholly on the screen, and
// the colliders of objects drawn by a canvas lie under their pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "support/checkout_paths.h"
#include "runtime/engine.h"
#include "core/scene_object.h"
#include "runtime/screen.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"
#include "support/game_scene_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

std::string scenesDir() { return checkout::sourceDir() + "/assets/scenes/"; }

std::vector<std::string> buildScenes() {
    std::ifstream in(scenesDir() + "build.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    std::vector<std::string> files;
    for (const auto& entry : table.at("scenes")) files.push_back(entry.at("file"));
    return files;
}

class SceneShapes : public testsupport::GameSceneTest {
protected:
    void open(const std::string& file, int width, int height) {
        engine.screen().width = width;
        engine.screen().height = height;
        engine.loadSceneNow(scenesDir() + file);
        stepSeconds(1.5f);  // the first things have slid in
    }
};

TEST_F(SceneShapes, BackgroundsReachPastTheReferenceOnEveryPhoneAndTablet) {
    // From a 20:9 phone (the view grows to y ±6.25) to a square screen (x ±5).
    const float kX = 5, kY = 7;
    for (const std::string& file : buildScenes()) {
        if (file == "showcase.json" || file == "demo.json") continue;  // the engine's own, on a plain backdrop
        SCOPED_TRACE(file);
        open(file, 720, 1280);
        bool covered = false;
        engine.forEachObject(
            [&](SceneObject& o) {
                const auto* s = o.getComponent<engine::SpriteRenderer>();
                if (!s || !s->isActiveAndEnabled()) return;
                const engine::Vec3 p = o.position(), k = o.lossyScale();
                const Vec2 half{std::abs(s->size.x * k.x) / 2, std::abs(s->size.y * k.y) / 2};
                if (p.x - half.x <= -kX && p.x + half.x >= kX && p.y - half.y <= -kY && p.y + half.y >= kY)
                    covered = true;
            },
            false);
        EXPECT_TRUE(covered) << "no world picture covers x -5..5, y -7..7";
    }
}

TEST_F(SceneShapes, ControlsAreWhollyOnEveryScreenAndCollidersLieUnderTheirPictures) {
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{720, 1280}, {1080, 2400}, {1536, 2048}};
    for (const std::string& file : buildScenes()) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(file + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
            open(file, shape.width, shape.height);
            int controls = 0;
            engine.forEachObject(
                [&](SceneObject& o) {
                    const engine::Canvas* under = engine::canvasOf(o);
                    if (under && o.getComponent<engine::Collider>()) {  // the world and the canvas must agree
                        const Vec2 byWorld = engine::worldToScreen(engine, o.position());
                        const Vec2 byCanvas = engine::uiToScreen(o, *under, engine.screen()).apply({0, 0});
                        EXPECT_NEAR(byWorld.x, byCanvas.x, 1.0f) << o.name();
                        EXPECT_NEAR(byWorld.y, byCanvas.y, 1.0f) << o.name();
                    }
                    const auto* button = o.getComponent<engine::Button>();
                    const engine::Canvas* canvas = engine::canvasOf(o);
                    const auto box = engine::uiBoxSize(o);
                    if (!button || !button->isActiveAndEnabled() || !canvas || !box) return;
                    // Where it lies in the canvas's reference pixels; parked controls wait outside.
                    const Vec2 at = (canvas->object().worldMatrix().inverse() * o.worldMatrix()).apply({0, 0});
                    if (std::abs(at.x) > engine::Screen::kReferenceWidth / 2.0f ||
                        std::abs(at.y) > engine::Screen::kReferenceHeight / 2.0f)
                        return;
                    ++controls;
                    const engine::Affine2D toScreen = engine::uiToScreen(o, *canvas, engine.screen());
                    for (Vec2 corner : {Vec2{-box->x / 2, -box->y / 2}, Vec2{box->x / 2, box->y / 2}}) {
                        const Vec2 p = toScreen.apply(corner);
                        EXPECT_TRUE(p.x >= -0.5f && p.y >= -0.5f && p.x <= shape.width + 0.5f &&
                                    p.y <= shape.height + 0.5f)
                            << o.name() << " reaches (" << p.x << ", " << p.y << ")";
                    }
                },
                false);
            if (file != "loading.json" && file != "showcase.json" && file != "demo.json") {
                EXPECT_GT(controls, 0) << "the scene's controls were all skipped";
            }
        }
    }
}

}  // namespace
