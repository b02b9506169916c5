// The scripted bakes, headless and without a picture: each recipe's play script
// (tests/play/*_bake.play) from the opening of its scene to the opening of its
// finishing scene, as `sprinkle --headless --play` runs it. Target: under 5 s of
// wall time a bake (about two minutes of game time).
//
// `_Drawn`: the same bake with the drawing step run every frame into a device
// that draws nothing, as a window's frame runs it: the main thread's own work
// of a frame (`us_per_frame`), without the driver's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "support/checkout_paths.h"
#include "app/play_script.h"
#include "monkey/recipe_monkey.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/render/render_device.h"
#include "runtime/render/render_system.h"
#include "runtime/testing/harness.h"

namespace {

// Takes every draw and keeps none: the engine's own cost of a frame.
class NullDevice : public engine::RenderDevice {
public:
    engine::Vec2 outputSize() const override { return {720, 1280}; }
    engine::Picture sprite(const std::string&, engine::Vec2, const engine::UvRect& = {}) override {
        return {this, {100, 100}};
    }
    engine::Vec2 spriteSize(const std::string&) override { return {100, 100}; }
    engine::Picture pixels(const engine::PictureRef&) override { return {this, {8, 8}}; }
    engine::Picture softDot() override { return {this, {8, 8}}; }
    engine::Picture text(const std::string&, float pixelHeight) override {
        return {this, {pixelHeight * 4, pixelHeight}};
    }
    void target(engine::Layer) override {}
    void clear(engine::Color) override {}
    void fillRect(engine::Vec2, engine::Vec2, engine::Color) override {}
    void draw(const engine::Picture&, std::span<const engine::Vertex> vertices, std::span<const int>,
              engine::Blend) override {
        benchmark::DoNotOptimize(vertices.data());
    }
    void drawLayer(engine::Layer, engine::Blend) override {}
};

void bake(benchmark::State& state, int scene, int finishingScene, const char* script, bool drawn = false) {
    engine::Log::setEcho(false);
    const app::PlayScript play = app::loadPlayScript(checkout::sourceDir() + "/tests/play/" + script);
    double gameSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        engine::Engine e;
        monkey::setUp(e, checkout::builtAssetsDir());
        if (drawn) {
            e.screen().width = 720;
            e.screen().height = 1280;
            auto& renderer = e.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
            renderer.setDevice(std::make_shared<NullDevice>());
            renderer.setDrawEachFrame(true);
        }
        const engine::SceneEntry* entry = e.buildTable().byIndex(scene);
        e.loadSceneNow(entry->path, entry->index, entry->name);
        engine::Harness h(e);
        h.setFrameHook([&] { return e.currentSceneIndex() != finishingScene; });
        if (auto error = app::runPlayScript(play, e, h)) state.SkipWithError(error->c_str());
        h.stepSeconds(30);  // the last step's slide, the loading scene
        if (e.currentSceneIndex() != finishingScene) state.SkipWithError("the finishing scene did not open");
        gameSeconds = e.time().time;
        frames += e.time().frameCount;
    }
    state.counters["game_s"] = gameSeconds;
    if (drawn)
        state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(frames) * 1e-6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScriptedBake_Bed(benchmark::State& state) { bake(state, 2, 3, "bed_bake.play"); }
void BM_ScriptedBake_Sponge(benchmark::State& state) { bake(state, 4, 5, "sponge_bake.play"); }
void BM_ScriptedBake_Sponge_Drawn(benchmark::State& state) { bake(state, 4, 5, "sponge_bake.play", true); }

BENCHMARK(BM_ScriptedBake_Bed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptedBake_Sponge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptedBake_Sponge_Drawn)->Unit(benchmark::kMillisecond);

}  // namespace
