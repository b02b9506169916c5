// The scripted bakes, headless and without a picture: each recipe's play script
// (tests/play/*_bake.play) from the opening of its scene to the opening of its
// finishing scene, as `sprinkle --headless --play` runs it. Target: under 5 s of
// wall time a bake (about two minutes of game time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "support/checkout_paths.h"
#include "app/play_script.h"
#include "monkey/recipe_monkey.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/testing/harness.h"

namespace {

void bake(benchmark::State& state, int scene, int finishingScene, const char* script) {
    engine::Log::setEcho(false);
    const app::PlayScript play = app::loadPlayScript(checkout::sourceDir() + "/tests/play/" + script);
    double gameSeconds = 0;
    for (auto _ : state) {
        engine::Engine e;
        monkey::setUp(e, checkout::builtAssetsDir());
        const engine::SceneEntry* entry = e.buildTable().byIndex(scene);
        e.loadSceneNow(entry->path, entry->index, entry->name);
        engine::Harness h(e);
        h.setFrameHook([&] { return e.currentSceneIndex() != finishingScene; });
        if (auto error = app::runPlayScript(play, e, h)) state.SkipWithError(error->c_str());
        h.stepSeconds(30);  // the last step's slide, the loading scene
        if (e.currentSceneIndex() != finishingScene) state.SkipWithError("the finishing scene did not open");
        gameSeconds = e.time().time;
    }
    state.counters["game_s"] = gameSeconds;
}

void BM_ScriptedBake_Bed(benchmark::State& state) { bake(state, 2, 3, "bed_bake.play"); }
void BM_ScriptedBake_Sponge(benchmark::State& state) { bake(state, 4, 5, "sponge_bake.play"); }

BENCHMARK(BM_ScriptedBake_Bed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptedBake_Sponge)->Unit(benchmark::kMillisecond);

}  // namespace
