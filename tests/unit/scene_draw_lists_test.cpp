// The drawing step's lists kept from frame to frame (SceneDrawLists) against a
// fresh walk of the scene, after each of the changes a scene goes through
// between two frames: objects added, destroyed, moved and reparented, siblings
// reordered, sorting orders changed, components disabled or removed, objects
// hidden, canvases, masks and cameras switched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/draw_order.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui.h"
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
        EXPECT_EQ(lists.overInterface(engine), engine::particlesOverInterface(engine)) << "particles over the interface";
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
        {"an object moved", [&] { back->object().setLocalPosition({1, 2, 0}); }},
        {"an object hidden", [&] { group->setActive(false); }},
        {"an object shown again", [&] { group->setActive(true); }},
        {"a component disabled", [&] { front->setEnabled(false); }},
        {"a canvas disabled (its particles join the world)", [&] { canvas->setEnabled(false); }},
        {"canvas orders swapped", [&] {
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

}  // namespace
