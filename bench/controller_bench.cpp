// An animator controller at the largest size its reader is likely to meet: many
// states and a transition from each. It is read on the game's thread when a scene
// loads, so it must cost in proportion to its size, not to the square of its
// states. Target on a 2-core machine: 50,000 states under 200 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "game/game_types.h"
#include "runtime/anim/animation_system.h"
#include "runtime/anim/animator_controller.h"
#include "runtime/engine.h"
#include "core/json_file.h"

namespace {

void BM_Controller_50000States(benchmark::State& state) {
    std::string doc = R"({"parameters": {"Open": false}, "states": [)";
    for (int i = 0; i < 50000; ++i) doc += (i ? "," : "") + ("{\"name\": \"s" + std::to_string(i) + "\"}");
    doc += R"(], "transitions": [)";
    for (int i = 0; i < 50000; ++i)
        doc += (i ? "," : "") + ("{\"from\": \"s" + std::to_string(i) + "\", \"to\": \"s" +
                                 std::to_string((i + 1) % 50000) + "\", \"when\": {\"Open\": true}}");
    doc += "]}";
    game::registerAllTypes();
    engine::Engine e;
    const nlohmann::json parsed = engine::parseJson(doc, "many.controller.json");
    for (auto _ : state) {
        engine::AnimationLibrary library(e);
        benchmark::DoNotOptimize(engine::parseController(parsed, "many.controller.json", library));
    }
}
BENCHMARK(BM_Controller_50000States)->Unit(benchmark::kMillisecond);

}  // namespace
