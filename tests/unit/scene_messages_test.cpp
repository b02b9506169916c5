// Messages to whoever in the scene answers an operation by name: how the
// rolling pin and the dough cutter reach the shaping controller.
#include <gtest/gtest.h>

#include "finish/bed_shape_handler.h"
#include "core/log.h"
#include "shell/scene_messages.h"
#include "support/game_scene_fixture.h"

namespace {

using finish::BedShapeHandler;

class SceneMessagesTest : public testsupport::GameSceneTest {
protected:
    // The active flag is set before the handler is added, so a hidden object never has a listening
    // handler, not even briefly.
    BedShapeHandler* place(const char* name, bool active) {
        engine::SceneObject* o = engine.createObject(name);
        o->setActive(active);
        return o->addComponent<BedShapeHandler>();
    }
};

TEST_F(SceneMessagesTest, ReachesEveryActiveListenerAndOnlyThose) {
    BedShapeHandler* shown = place("Shown", true);
    BedShapeHandler* hidden = place("Hidden", false);
    engine::SceneObject* parent = engine.createObject("Parent");
    auto* nested = engine.createObject("Nested", parent)->addComponent<BedShapeHandler>();

    // The return value counts the listeners reached: Shown and Nested make 2, Hidden is left out.
    EXPECT_EQ(shell::tellScene(engine, "DoughRolled"), 2);
    EXPECT_TRUE(shown->doughCompleted);
    EXPECT_TRUE(nested->doughCompleted) << "children are reached too";
    EXPECT_FALSE(hidden->doughCompleted) << "a hidden object is not in play";

    // Only the parent's own flag changes here, yet Nested drops out with it and Shown alone makes
    // 1. The earlier message left its flag true, so it is reset before the second one.
    parent->setActive(false);
    nested->doughCompleted = false;
    EXPECT_EQ(shell::tellScene(engine, "DoughRolled"), 1);
    EXPECT_FALSE(nested->doughCompleted) << "hidden with its parent";
}

TEST_F(SceneMessagesTest, NoListenerReachesNoneAndLeavesTheWordingToTheCaller) {
    place("Shown", true);
    // The log counter is taken just before the call, so an equal value afterwards proves that the
    // call itself wrote nothing.
    const uint64_t mark = engine::Log::written();
    EXPECT_EQ(shell::tellScene(engine, "NoSuchOperation"), 0);
    EXPECT_EQ(engine::Log::written(), mark) << "unlike a message to one object, silence is not a fault here";
}

TEST_F(SceneMessagesTest, ARemovedListenerIsNotReached) {
    BedShapeHandler* gone = place("Gone", true);
    // No frame runs between the removal and the message, so 0 means the removal counts at once
    // rather than at the frame's end.
    gone->object().removeComponent(gone);
    EXPECT_EQ(shell::tellScene(engine, "DoughRolled"), 0);
}

}  // namespace
