// Opaque lines are drawn into pictures the renderer keeps, adding only what is
// new each frame: checked against the same frames drawn from the lines'
// triangles, pixel for pixel, while a stroke is piped, the view changes and the
// render targets are lost; and the kept pictures' memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl/sdl_device.h"
#include "platform/render/sdl/sdl_video.h"
#include "platform/render/sprite_renderer.h"
#include "support/gl_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 180, kHeight = 320;  // 32 pixels a world unit

class KeptLinePixels : public testsupport::GlWindowTest {
protected:
    static void SetUpTestSuite() { openWindow("kept-line-test", {{"disc.svg", R"(<circle cx="50" cy="50" r="50"/>)"}}); }
    static void TearDownTestSuite() { closeWindow(); }
    void SetUp() override { attach({0, 0, 0, 1}); }

    engine::LineRenderer* line(const char* name, float width, engine::Color color) {
        auto* l = engine.createObject(name)->addComponent<engine::LineRenderer>();
        l->startWidth = l->endWidth = width;
        l->color = color;
        return l;
    }

    /// The frame as shown, read back.
    std::vector<unsigned char> frame() {
        step();
        renderer->draw();
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(device->readPixels(rgba, w, h));
        return rgba;
    }
    /// A frame as the window draws it, with its end (kept pictures unused for
    /// a while are freed there).
    void windowFrame() {
        step();
        renderer->draw();
        if (device->finishFrame()) device->presented();
        device->endFrame();
    }
    /// The frame with kept lines against the same frame with every line drawn
    /// from its triangles: the same pixels, and something drawn.
    ::testing::AssertionResult sameAsDirect() {
        const std::vector<unsigned char> kept = frame();
        renderer->setKeepLines(false);
        const std::vector<unsigned char> direct = frame();
        renderer->setKeepLines(true);
        if (kept.size() != direct.size() || kept.empty()) return ::testing::AssertionFailure() << "no picture read";
        size_t differ = 0, lit = 0, first = 0;
        for (size_t i = 0; i < kept.size(); i += 4) {
            if (direct[i] || direct[i + 1] || direct[i + 2]) ++lit;
            if (kept[i] != direct[i] || kept[i + 1] != direct[i + 1] || kept[i + 2] != direct[i + 2])
                if (differ++ == 0) first = i / 4;
        }
        if (lit == 0) return ::testing::AssertionFailure() << "nothing drawn";
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " of " << lit << " lit pixels differ, the first at ("
                                             << first % kWidth << ", " << first / kWidth << ")";
    }

};

/// A stroke piped back and forth in short steps with sharp turns, as a
/// child's hand does: point i of it.
Vec3 piped(int i) {
    const int row = i / 12, col = i % 12;
    const float x = -1.5f + 0.07f * static_cast<float>(row % 2 ? 11 - col : col) + 0.02f * static_cast<float>(row);
    const float y = -1.0f + 0.12f * static_cast<float>(row) + (col % 3 == 1 ? 0.09f : 0.0f);
    return {x, y, 0};
}

TEST_F(KeptLinePixels, AKeptLineLooksAsIfDrawnDirectlyWhilePipedAndWhenTheViewOrTargetsChange) {
    engine::LineRenderer* cream = line("Cream", 0.6f, {1, 0.96f, 0.86f, 1});
    std::vector<Vec3> points{piped(0)};
    cream->setPositions(points);
    EXPECT_TRUE(sameAsDirect()) << "a dot";
    EXPECT_EQ(device->keptMade(), 1) << "an opaque line is kept";

    // Piped a point a frame (what it grew by is drawn directly, beside its
    // picture), resting now and then (what it grew by moves into the picture).
    for (int i = 1; i < 60; ++i) {
        points.push_back(piped(i));
        cream->setPositions(points);
        ASSERT_TRUE(sameAsDirect()) << "piped up to point " << i;
        if (i % 4 == 0) { ASSERT_TRUE(sameAsDirect()) << "resting at point " << i; }
    }
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<void(int made)> check = nullptr;  // after the frame, given keptMade() before
    };
    const engine::LineRenderer::Mesh& mesh = cream->drawnMesh();
    const Change changes[] = {
        {"several points at once",
         [&] {
             for (int i = 60; i < 67; ++i) points.push_back(piped(i));
             cream->setPositions(points);
         }},
        {"a long piece at once, still growing",
         [&] {
             for (int i = 67; i < 800; ++i) points.push_back(piped(i % 96 + 67) + Vec3{0, 0.01f * static_cast<float>(i / 96), 0});
             cream->setPositions(points);
         },
         [&](int) { EXPECT_EQ(mesh.keptIndices, mesh.outline.indices().size()) << "moved into its picture at once"; }},
        {"a point repeated",
         [&] {
             points.push_back(points.back());
             cream->setPositions(points);
         }},
        {"past its picture",
         [&] {
             points.push_back({2.2f, 3.5f, 0});
             cream->setPositions(points);
         }},
        {"a point in the middle moved",
         [&] {
             points[20] = points[20] + Vec3{0.3f, -0.2f, 0};
             cream->setPositions(points);
         }},
        {"the camera moved", [&] { camera->setPosition({0.4f, -0.3f, -10}); }},
        {"the window's size changed (the picture stretched over the output)",
         [&] {
             engine.screen().width = 150;
             engine.screen().height = 300;
         }},
        {"wider", [&] { cream->startWidth = cream->endWidth = 0.8f; }},
        {"another colour", [&] { cream->color = {1, 0.66f, 0.79f, 1}; }},
        {"narrowing along its length", [&] { cream->endWidth = 0.2f; }},
        {"narrowing and growing",
         [&] {
             points.push_back({-2, 2, 0});
             cream->setPositions(points);
         }},
        {"render targets lost", [&] { device->targetsLost(); },
         [&](int made) { EXPECT_GT(device->keptMade(), made) << "the lost picture is drawn anew"; }},
        {"a see-through line over it, crossing itself",
         [&] {
             line("Glaze", 0.5f, {0.2f, 0.6f, 1, 0.5f})->setPositions({{-2, -1, 0}, {1, 1, 0}, {1, -1, 0}, {-2, 1, 0}});
         }},
        {"bitten: shown only outside a mask",
         [&] {
             cream->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
             SceneObject* bite = engine.createObject("Bite");
             bite->setPosition({-1, -0.6f, 0});
             auto* m = bite->addComponent<engine::SpriteMask>();
             m->sprite.path = "sprites/disc.svg";
             m->size = {0.9f, 0.9f};
         }},
        {"bitten and piped on",
         [&] {
             for (int i = 0; i < 8; ++i) points.push_back(piped(i) + Vec3{0, 0.5f, 0});
             cream->setPositions(points);
         }},
        {"bitten, a point in the middle moved (its end as it was)",
         [&] {
             points[30] = points[30] + Vec3{0, 0.3f, 0};
             cream->setPositions(points);
         }},
    };
    for (const Change& c : changes) {
        frame();  // what the device keeps from frame to frame is that of kept lines
        const int made = device->keptMade();
        c.apply();
        EXPECT_TRUE(sameAsDirect()) << c.what;
        if (c.check) c.check(made);
    }
}

TEST_F(KeptLinePixels, AKeptPictureCoversItsStrokeOnlyAndGivesItsMemoryBack) {
    engine::LineRenderer* cream = line("Cream", 0.3f, {1, 1, 1, 1});
    cream->setPositions({{-0.5f, 0, 0}, {0.5f, 0, 0}});
    windowFrame();
    ASSERT_EQ(device->keptTextures(), 1u);
    EXPECT_GT(device->keptPixels(), 0);
    EXPECT_LT(device->keptPixels(), kWidth * kHeight / 4) << "a short stroke's picture is far smaller than the window";

    // Hidden for good: its picture is freed after a while; shown again, drawn anew.
    cream->object().setActive(false);
    for (int i = 0; i < 130; ++i) windowFrame();
    EXPECT_EQ(device->keptTextures(), 0u) << "a line not shown for two seconds keeps no picture";
    cream->object().setActive(true);
    const int made = device->keptMade();
    EXPECT_TRUE(sameAsDirect()) << "shown again";
    EXPECT_EQ(device->keptMade(), made + 1);

    // Stroke after stroke over the whole window: the pictures stop at a few
    // windows' worth, and the strokes past them are drawn directly.
    for (int k = 0; k < 7; ++k) {
        std::vector<Vec3> zigzag;
        for (int i = 0; i < 12; ++i) zigzag.push_back({i % 2 ? 2.6f : -2.6f, -4.8f + 0.85f * static_cast<float>(i), 0});
        line("Stroke", 0.3f, {0.2f * static_cast<float>(k), 1, 1, 1})->setPositions(zigzag);
        windowFrame();
    }
    EXPECT_LE(device->keptPixels(), 4LL * kWidth * kHeight);
    EXPECT_TRUE(sameAsDirect()) << "past the pictures' memory";

    // Gone: its picture goes with it.
    cream->object().destroy();
    for (SceneObject* o : engine.findAll("Stroke")) o->destroy();
    for (int i = 0; i < 3; ++i) windowFrame();
    EXPECT_EQ(device->keptTextures(), 0u);
    EXPECT_EQ(device->keptPixels(), 0);
}

}  // namespace
