// A fresh engine per test, with every type registered and the log quiet and empty.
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

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        game::registerAllTypes();
        engine::Log::setEcho(false);
        engine::Log::clear();
        engine.services().pictures = engine::makePictureDecoder();
    }
    void step(int frames = 1) { harness.step(frames); }
    void stepSeconds(float s) { harness.stepSeconds(s); }

    engine::Engine engine;
    engine::Harness harness{engine};
};

/// The path of a file under tests/scenes/.
inline std::string fixture(const std::string& name) { return checkout::sourceDir() + "/tests/scenes/" + name; }

}  // namespace testsupport
