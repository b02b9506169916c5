// The engine core's speed: one frame step with 1,000 objects and 1,000 running
// tweens, and loading a scene of 500 objects. Targets on a 2-core machine: a
// frame step under 0.3 ms, a scene load under 20 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/game_types.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween_engine.h"

namespace {

// Every object also does a little work of its own each frame, as game components do.
struct Bobber : engine::Component {
    float phase = 0;
    void update() override { phase += engine().time().deltaTime; }
    static void bind(engine::Binder<Bobber>& b) { b.name("Bobber"); }
};

void BM_FrameStep_1000Objects_1000Tweens(benchmark::State& state) {
    game::registerAllTypes();
    engine::TypeRegistry::global().add<Bobber>();
    engine::Log::setEcho(false);
    engine::Engine e;
    for (int i = 0; i < 1000; ++i) {
        // A hierarchy like a scene's: panels of 20 objects each.
        static engine::SceneObject* panel = nullptr;
        if (i % 20 == 0) panel = e.createObject(fmt::format("Panel{}", i / 20));
        engine::SceneObject* o = e.createObject(fmt::format("Item{}", i), panel);
        o->setLocalPosition({static_cast<float>(i % 40) * 0.2f - 4, static_cast<float>(i / 40) * 0.3f - 4, 0});
        o->addComponent<Bobber>();
        if (i % 4 == 0) o->addComponent<engine::BoxCollider>()->size = {0.1f, 0.1f};
        // Long tweens so that all 1,000 run in every measured frame.
        e.tweens().localMoveX(*o, 5, 1e6f).ease(engine::Ease::Linear);
    }
    e.step(1.0f / 60);
    for (auto _ : state) e.step(1.0f / 60);
    state.counters["tweens"] = static_cast<double>(e.tweens().count());
}
BENCHMARK(BM_FrameStep_1000Objects_1000Tweens)->Unit(benchmark::kMicrosecond);

std::string writeScene(int objects) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        nlohmann::json o{{"id", fmt::format("o{}", i)},
                         {"name", fmt::format("Object{}", i)},
                         {"position", {i % 20, i / 20, 0}},
                         {"components",
                          {{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                           {{"type", "Image"}, {"sprite", "sprites/egg.svg"}, {"color", "#ffcc88"}},
                           {{"type", "DemoSlideIn"}, {"targetX", 1.5}, {"duration", 1}}}}};
        if (i > 0) o["components"].push_back({{"type", "DemoBroadcaster"}, {"target", fmt::format("o{}", i - 1)}});
        list.push_back(o);
    }
    const auto path = std::filesystem::temp_directory_path() / "sprinkle-bench-500.json";
    std::ofstream(path) << nlohmann::json{{"objects", list}}.dump(1);
    return path.string();
}

void BM_SceneLoad_500Objects(benchmark::State& state) {
    game::registerAllTypes();
    engine::Log::setEcho(false);
    const std::string path = writeScene(500);
    engine::Engine e;
    for (auto _ : state) {
        e.loadSceneNow(path);
        engine::Log::clear();
    }
    state.counters["objects"] = static_cast<double>(e.objectCount());
    std::filesystem::remove(path);
}
BENCHMARK(BM_SceneLoad_500Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
