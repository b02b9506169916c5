// For tests that load the game's own scenes or fixtures of them: the generated
// sounds are heard on a recording device and the words are English. The run's
// singletons start empty with the test's own engine (EngineTest).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/checkout_paths.h"
#include "ads/fetch_ads_data.h"
#include "audio/audio_manager.h"
#include "backend/recording_audio_device.h"
#include "runtime/services/strings.h"
#include "shell/grown_ups_gate.h"
#include "shell/scene_flow.h"
#include "support/engine_fixture.h"
#include "tasks/bed_scene_manager.h"
#include "tasks/indication_handler.h"
#include "tasks/sponge_scene_manager.h"

namespace testsupport {

using checkout::builtAssetsDir;

class GameSceneTest : public EngineTest {
protected:
    GameSceneTest() {
        engine.services().assetsDir = builtAssetsDir();
        engine.services().audio = rec;
        // The words in English, as a headless run of the game speaks them.
        std::string error;
        if (auto strings = engine::Strings::load(builtAssetsDir(), engine::kFallbackLanguage, error))
            engine.services().strings = std::make_shared<const engine::Strings>(std::move(*strings));
        else
            ADD_FAILURE() << error;
    }

    /// The first object of that name, shown or hidden; nullptr and a test failure when none.
    engine::SceneObject* named(const std::string& name) {
        auto all = engine.findAll(name);
        if (all.empty()) ADD_FAILURE() << "no object named " << name;
        return all.empty() ? nullptr : all.front();
    }

    /// Picks the ingredient up, drags it onto the target and lets go, a frame
    /// for each, as a finger would.
    void deliver(const char* ingredient, const char* onto) {
        ASSERT_TRUE(harness.pointOf(ingredient)) << ingredient;
        harness.press(*harness.pointOf(ingredient));
        step();
        harness.moveTo(*harness.pointOf(onto));
        step();
        harness.release();
        step();
    }

    std::shared_ptr<engine::RecordingAudioDevice> rec = std::make_shared<engine::RecordingAudioDevice>(engine);
};

}  // namespace testsupport
