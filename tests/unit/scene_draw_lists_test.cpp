// The drawing step's lists kept from frame to frame (SceneDrawLists, and the
// interface's element trees) against a fresh walk of the scene and a fresh
// drawing step, after each of the changes a scene goes through between two
// frames: objects added, destroyed, moved and reparented, siblings reordered,
// sorting orders changed, components added, disabled or removed, objects
// hidden, canvases, masks and cameras switched.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/camera.h"
#include "runtime/render/draw_order.h"
#include "runtime/render/image.h"
#include "runtime/render/render_device.h"
#include "runtime/render/render_system.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/particle_system.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"
#include "support/engine_fixture.h"

using engine::Camera;
using engine::Canvas;
using engine::LineRenderer;
using engine::ParticleSystem;
using engine::SceneObject;
using engine::SpriteMask;
using engine::SpriteRenderer;

namespace {

class SceneDrawListsTest : public testsupport::EngineTest {
protected:
    SceneObject* object(const char* name, SceneObject* parent = nullptr) { return engine.createObject(name, parent); }
    SpriteRenderer* sprite(const char* name, int order, SceneObject* parent = nullptr) {
        auto* s = object(name, parent)->addComponent<SpriteRenderer>();
        s->sortingOrder = order;
        return s;
    }

    std::vector<SpriteMask*> walkedMasks() {
        std::vector<SpriteMask*> out;
        engine.forEachObject(
            [&](SceneObject& o) {
                o.forEachComponent<SpriteMask>([&](SpriteMask& m) {
                    if (m.isActiveAndEnabled()) out.push_back(&m);
                });
            },
            false);
        return out;
    }

    /// The kept lists say what a walk of the scene says now.
    void expectInStep() {
        const std::vector<engine::WorldDrawItem> walked = engine::worldDrawOrder(engine);
        const std::vector<engine::WorldDrawItem>& kept = lists.world(engine);
        ASSERT_EQ(kept.size(), walked.size()) << "world draw order";
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].component, walked[i].component) << "world item " << i;
            EXPECT_EQ(kept[i].kind, walked[i].kind) << "world item " << i;
            EXPECT_EQ(kept[i].sortingOrder, walked[i].sortingOrder) << "world item " << i;
        }
        EXPECT_EQ(lists.overInterface(engine), engine::particlesOverInterface(engine))
            << "particles over the interface";
        EXPECT_EQ(lists.canvases(engine), engine::canvasesInDrawOrder(engine)) << "canvases";
        EXPECT_EQ(lists.masks(engine), walkedMasks()) << "masks";
        EXPECT_EQ(lists.mainCamera(engine), Camera::main(engine)) << "main camera";
    }

    engine::SceneDrawLists lists;
};

TEST_F(SceneDrawListsTest, FollowTheSceneThroughEveryChangeBetweenFrames) {
    SpriteRenderer* back = sprite("Back", 0);
    SceneObject* group = object("Group");
    SpriteRenderer* inGroup = sprite("InGroup", 2, group);
    auto* line = group->addComponent<LineRenderer>();
    line->sortingOrder = 1;
    SpriteRenderer* front = sprite("Front", 2);
    auto* sparks = object("Sparks")->addComponent<ParticleSystem>();
    sparks->sortingOrder = 1;
    SceneObject* ui = object("Ui");
    Canvas* canvas = ui->addComponent<Canvas>();
    auto* uiSparks = object("UiSparks", ui)->addComponent<ParticleSystem>();
    Canvas* popup = object("Popup")->addComponent<Canvas>();
    popup->sortingOrder = -1;
    auto* overAll = object("OverAll")->addComponent<ParticleSystem>();
    overAll->drawOverInterface = true;
    Camera* firstCamera = object("Camera")->addComponent<Camera>();
    object("SecondCamera")->addComponent<Camera>();
    SpriteMask* bite = object("Bite")->addComponent<SpriteMask>();
    step();
    expectInStep();
    ASSERT_EQ(lists.world(engine).size(), 5u);  // back, sparks, line, inGroup, front

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    SceneObject* added = nullptr;
    const Change changes[] = {
        {"an object added", [&] { added = &sprite("Added", 1)->object(); }},
        {"a sorting order changed", [&] { back->sortingOrder = 3; }},
        {"sorting orders made equal (scene order decides)", [&] { front->sortingOrder = inGroup->sortingOrder = 3; }},
        {"a line's sorting order changed", [&] { line->sortingOrder = -2; }},
        {"siblings reordered", [&] { front->object().setAsFirstSibling(); }},
        {"an object reparented", [&] { inGroup->object().setParent(nullptr); }},
        {"an object moved into a canvas", [&] { sparks->object().setParent(ui); }},
        {"an object moved",
         [&] {
             back->object().setLocalPosition({1, 2, 0});
         }},
        {"an object hidden", [&] { group->setActive(false); }},
        {"an object shown again", [&] { group->setActive(true); }},
        {"a component disabled", [&] { front->setEnabled(false); }},
        {"a canvas disabled (its particles join the world)", [&] { canvas->setEnabled(false); }},
        {"canvas orders swapped",
         [&] {
             canvas->setEnabled(true);
             popup->sortingOrder = 5;
         }},
        {"particles moved over the interface", [&] { uiSparks->drawOverInterface = true; }},
        {"a mask added", [&] { object("Bite2")->addComponent<SpriteMask>(); }},
        {"a mask disabled", [&] { bite->setEnabled(false); }},
        {"the first camera disabled", [&] { firstCamera->setEnabled(false); }},
        {"a component removed", [&] { back->object().removeComponent(back); }},
        {"an object destroyed (still this frame)", [&] { line->object().destroy(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        expectInStep();  // within the frame of the change
        step();
        expectInStep();  // the frame after
    }
    EXPECT_TRUE(added);
}

// Writes down every draw: its picture (by name) and its corners, rounded.
class RecordingDevice : public engine::RenderDevice {
public:
    std::vector<std::string> draws;

    engine::Vec2 outputSize() const override { return {360, 640}; }
    engine::Picture sprite(const std::string& path, engine::Vec2, const engine::UvRect& = {}) override {
        return {name(path), {64, 64}};
    }
    engine::Vec2 spriteSize(const std::string&) override { return {64, 64}; }
    engine::Picture pixels(const engine::PictureRef&) override { return {name("pixels"), {8, 8}}; }
    engine::Picture softDot() override { return {name("dot"), {8, 8}}; }
    engine::Picture text(const std::string& text, float pixelHeight) override {
        return {name("text " + text), {pixelHeight * static_cast<float>(text.size()) * 0.5f, pixelHeight}};
    }
    void target(engine::Layer) override {}
    void clear(engine::Color) override { draws.push_back("clear"); }
    void fillRect(engine::Vec2, engine::Vec2, engine::Color) override {}
    void draw(const engine::Picture& picture, std::span<const engine::Vertex> vertices, std::span<const int>,
              engine::Blend) override {
        std::string d = picture.texture ? *static_cast<const std::string*>(picture.texture) : "colour";
        for (const engine::Vertex& v : vertices)
            d += " " + std::to_string(static_cast<int>(std::lround(v.position.x))) + "," +
                 std::to_string(static_cast<int>(std::lround(v.position.y)));
        draws.push_back(d);
    }
    void drawLayer(engine::Layer, engine::Blend) override { draws.push_back("layer"); }

private:
    void* name(const std::string& n) {
        for (std::string& known : names_)
            if (known == n) return &known;
        return &names_.emplace_back(n);
    }
    std::deque<std::string> names_;
};

TEST_F(SceneDrawListsTest, TheDrawingStepDrawsWhatAFreshOneDrawsThroughEveryChangeBetweenFrames) {
    engine.screen().width = 360;
    engine.screen().height = 640;
    object("Camera")->addComponent<Camera>();
    SpriteRenderer* table = sprite("Table", 0);
    table->sprite.path = "sprites/table.svg";
    SpriteRenderer* bowl = sprite("Bowl", 1);
    bowl->sprite.path = "sprites/bowl.svg";
    SceneObject* ui = object("Ui");
    ui->addComponent<Canvas>();
    auto image = [&](const char* name, const char* file, SceneObject* parent, engine::Vec3 at) {
        SceneObject* o = object(name, parent);
        o->setLocalPosition(at);
        auto* img = o->addComponent<engine::Image>();
        img->sprite.path = file;
        img->size = {40, 40};
        return o;
    };
    SceneObject* panel = image("Panel", "sprites/panel.svg", ui, {0, 100, 0});
    SceneObject* play = image("Play", "sprites/play.svg", panel, {20, 0, 0});
    play->addComponent<engine::Button>();
    SceneObject* label = object("Label", panel);
    label->addComponent<engine::Text>()->text = "Bake";
    SceneObject* popup = object("Popup", ui);
    Canvas* popupCanvas = popup->addComponent<Canvas>();
    popupCanvas->sortingOrder = 1;
    SceneObject* star = image("Star", "sprites/star.svg", popup, {-50, -50, 0});

    auto kept = std::make_shared<RecordingDevice>();
    engine::RenderSystem keptDrawing(engine);
    keptDrawing.setDevice(kept);
    std::list<engine::RenderSystem> freshOnes;  // kept alive: each listens to scene loads
    auto expectSameDraws = [&] {
        engine::RenderSystem& fresh = freshOnes.emplace_back(engine);
        auto device = std::make_shared<RecordingDevice>();
        fresh.setDevice(device);
        kept->draws.clear();
        keptDrawing.draw();
        fresh.draw();
        EXPECT_EQ(kept->draws, device->draws);
    };
    step();
    expectSameDraws();
    ASSERT_EQ(kept->draws.size(), 7u) << "clear, two sprites, panel, play, label, star";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"an element added",
         [&] {
             image("Spoon", "sprites/spoon.svg", panel, {0, -30, 0});
         }},
        {"a scaler added to the canvas (half size)", [&] { ui->addComponent<engine::CanvasScaler>(); }},
        {"the scaler changed (a quarter)",
         [&] {
             ui->getComponent<engine::CanvasScaler>()->referenceResolution = {1440, 2560};
         }},
        {"the scaler removed", [&] { ui->removeComponent<engine::CanvasScaler>(); }},
        {"siblings reordered", [&] { label->setAsFirstSibling(); }},
        {"an element moved",
         [&] {
             play->setLocalPosition({60, 10, 0});
         }},
        {"an element reparented", [&] { play->setParent(ui); }},
        {"an element hidden", [&] { panel->setActive(false); }},
        {"shown again", [&] { panel->setActive(true); }},
        {"an image disabled", [&] { star->getComponent<engine::Image>()->setEnabled(false); }},
        {"a nested canvas disabled: its elements join the outer one",
         [&] {
             star->getComponent<engine::Image>()->setEnabled(true);
             popupCanvas->setEnabled(false);
         }},
        {"a text added to an element", [&] { star->addComponent<engine::Text>()->text = "Yum"; }},
        {"an image removed", [&] { panel->removeComponent(panel->getComponent<engine::Image>()); }},
        {"a world sprite's order changed", [&] { table->sortingOrder = 5; }},
        {"a world sprite reparented under another", [&] { bowl->object().setParent(&table->object()); }},
        {"an element destroyed (still this frame)", [&] { label->destroy(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        expectSameDraws();
        step();
        expectSameDraws();
    }
}

}  // namespace
