// The small triggers that close steps from outside the bowls: the check-point
// counter on a moving tool and the sugar box that loads the spoon.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_manager.h"
#include "bowl/completion_triggers.h"
#include "backend/recording_audio_device.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "support/game_scene_fixture.h"
#include "support/probe.h"

namespace {

using engine::Log;
using engine::SceneObject;
using engine::Vec2;

// Loads a scene holding a draggable "Bag", its check points and a "Receiver", runs one frame, then
// keeps the check and the probe that records messages. Tests drag objects through the scene and
// read these two, the log and the recorded sound.
class TriggersTest : public testsupport::GameSceneTest {
protected:
    TriggersTest() {
        // Must come before the load, because the scene file itself puts the Probe on "Receiver".
        testsupport::registerProbes();
        engine.loadSceneNow(testsupport::fixture("bowl/triggers.json"));
        step();
        check = engine.find("Bag")->getComponent<bowl::CompleteCheck>();
        pokes = engine.find("Receiver")->getComponent<testsupport::Probe>();
    }

    /// Drags `what` through the named objects, one frame at each.
    void sweep(const char* what, std::initializer_list<const char*> through) {
        harness.press(*harness.pointOf(what));
        step();
        for (const char* name : through) {
            harness.moveTo(engine.find(name)->position().xy());
            step();
            harness.moveTo({-2.4f, 2.5f});  // off every check point, so the next touch is new
            step();
        }
        harness.release();
        step();
    }
    // The named object must exist and carry a BoxCollider; the check switches that collider off
    // once the point is counted.
    bool pointCollider(const char* name) { return engine.find(name)->getComponent<engine::BoxCollider>()->enabled(); }

    bowl::CompleteCheck* check = nullptr;
    testsupport::Probe* pokes = nullptr;
};

TEST_F(TriggersTest, AllCheckPointsTouchedOnceEachSendTheMessageAndStopCreaming) {
    audio::AudioManager::play(engine, "Creaming");
    // Six touches, four counted: P1, P2, P3 and P4. The second pass over P2 meets a collider
    // already switched off, and Ring's circle is ignored.
    sweep("Bag", {"P1", "P2", "P3", "P2", "Ring", "P4"});
    EXPECT_EQ(check->triggeredObjs, 4) << "a point counts once; a circle collider not at all";
    EXPECT_FALSE(pointCollider("P2"));
    EXPECT_EQ(pokes->countOf("Poke"), 0);
    EXPECT_TRUE(rec->isSounding("Creaming"));

    sweep("Bag", {"P5"});  // 7 children, two of them not check points: the 5th completes
    EXPECT_EQ(pokes->countOf("Poke"), 1);
    EXPECT_TRUE(Log::contains("Message Sent"));
    // Completion puts the count back to zero, so 4 + 1 reads as 0 here, not 5.
    EXPECT_EQ(check->triggeredObjs, 0);
    EXPECT_FALSE(rec->isSounding("Creaming"));
}

TEST_F(TriggersTest, AMessageNobodyAnswersStillResetsAndStopsTheSound) {
    check->nextEvent = "Nope";
    audio::AudioManager::play(engine, "Creaming");
    sweep("Bag", {"P1", "P2", "P3", "P4", "P5"});
    EXPECT_TRUE(Log::contains("Nope", engine::LogLevel::Error)) << "the platform reports the missing receiver";
    EXPECT_EQ(check->triggeredObjs, 0);
    EXPECT_FALSE(rec->isSounding("Creaming"));

    check->nextObj = {};
    // The first sweep left these colliders off; unless they are switched on again no point counts
    // and the second sweep cannot complete.
    for (const char* p : {"P1", "P2", "P3", "P4", "P5"})
        engine.find(p)->getComponent<engine::BoxCollider>()->setEnabled(true);
    sweep("Bag", {"P1", "P2", "P3", "P4", "P5"});
    EXPECT_TRUE(Log::contains("CompleteCheck on 'Bag': no nextObj", engine::LogLevel::Error));
    EXPECT_EQ(check->triggeredObjs, 0);
}

TEST_F(TriggersTest, TheSugarBoxLoadsOnlyTheSpoonNamedSugarSpon) {
    auto load = [&](const char* spoon) {
        return engine.find(spoon)->child(0)->getComponent<engine::Image>()->enabled();
    };
    // The two names differ by a single "o", and both spoons make the same drag, so the pair tests
    // the name comparison.
    sweep("Sugar_Spoon", {"SugarBox"});
    EXPECT_FALSE(load("Sugar_Spoon")) << "the name must match exactly";
    sweep("Sugar_Spon", {"SugarBox"});
    EXPECT_TRUE(load("Sugar_Spon")) << "and it stays loaded when it leaves";
}

}  // namespace
