// A fresh engine per test, with every type registered, a fresh run (game
// session) and a log of its own, quiet and empty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/checkout_paths.h"
#include "backend/picture_bytes.h"
#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/type_registry.h"
#include "runtime/testing/harness.h"
#include "session/game_session.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        game::registerAllTypes();
        engine::Log::setEcho(false);
        freshRun();
        engine.services().pictures = engine::makePictureDecoder();
    }

public:
    /// Starts the run afresh: every value the game keeps outside its scenes.
    void freshRun() { engine.services().session = std::make_shared<game::GameSession>(); }
    /// This run's state outside the scenes.
    game::GameSession& run() { return game::session(engine); }

protected:
    void step(int frames = 1) { harness.step(frames); }
    void stepSeconds(float s) { harness.stepSeconds(s); }

    engine::LogHistory logLines;  ///< this test's own, from before its engine is made to after it goes
    engine::Log::Keeping keepingLog{logLines};
    engine::Engine engine;
    engine::Harness harness{engine};
};

/// The path of a file under tests/scenes/.
inline std::string fixture(const std::string& name) { return checkout::sourceDir() + "/tests/scenes/" + name; }

}  // namespace testsupport
