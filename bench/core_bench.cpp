// The engine core's speed: one frame step with 1,000 objects and 1,000 running
// tweens, loading a scene of 500 objects, and component lookups by type. Targets
// on a 2-core machine: a frame step under 0.3 ms, a scene load under 20 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/game_types.h"
#include "core/component.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/type_registry.h"
#include "runtime/physics/collider.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "runtime/tween/tween_engine.h"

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

// --- component lookups by type
// 500 objects in panels of 20, each with three components as a scene's are (a
// game component, an image, a box collider), asked what the drawing and the
// trigger contacts ask every frame: the first component of a base type, one of
// a type the object lacks, and every collider of the tree walked in scene order.
// Each is timed twice: <Way::Lookup> through the object's lookups, and
// <Way::DynamicCast> by a dynamic_cast over every component of the object, as the
// lookups once did (the figure before).
struct LookupScene {
    engine::Engine e;
    std::vector<engine::SceneObject*> objects;
    LookupScene() {
        game::registerAllTypes();
        engine::TypeRegistry::global().add<Bobber>();
        engine::Log::setEcho(false);
        engine::SceneObject* panel = nullptr;
        for (int i = 0; i < 500; ++i) {
            if (i % 20 == 0) panel = e.createObject(fmt::format("Panel{}", i / 20));
            engine::SceneObject* o = e.createObject(fmt::format("Item{}", i), panel);
            o->addComponent<Bobber>();
            o->addComponent<engine::Image>();
            o->addComponent<engine::BoxCollider>();
            objects.push_back(o);
        }
        e.step(1.0f / 60);
    }
};

template <class T>
T* firstByDynamicCast(const engine::SceneObject& o) {
    for (const auto& c : o.components())
        if (!c->removed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

enum class Way { Lookup, DynamicCast };

template <class T, Way way>
T* first(const engine::SceneObject& o) {
    if constexpr (way == Way::Lookup)
        return o.getComponent<T>();
    else
        return firstByDynamicCast<T>(o);
}

template <Way way>
void BM_Lookup_BaseTypeFound(benchmark::State& state) {
    LookupScene s;
    for (auto _ : state)
        for (engine::SceneObject* o : s.objects) benchmark::DoNotOptimize(first<engine::Collider, way>(*o));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.objects.size()));
}
BENCHMARK_TEMPLATE(BM_Lookup_BaseTypeFound, Way::Lookup);
BENCHMARK_TEMPLATE(BM_Lookup_BaseTypeFound, Way::DynamicCast);

template <Way way>
void BM_Lookup_TypeMissing(benchmark::State& state) {
    LookupScene s;
    for (auto _ : state)
        for (engine::SceneObject* o : s.objects) benchmark::DoNotOptimize(first<engine::Canvas, way>(*o));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.objects.size()));
}
BENCHMARK_TEMPLATE(BM_Lookup_TypeMissing, Way::Lookup);
BENCHMARK_TEMPLATE(BM_Lookup_TypeMissing, Way::DynamicCast);

template <Way way>
void BM_Lookup_CollidersOfTheTree(benchmark::State& state) {
    LookupScene s;
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        s.e.forEachObject(
            [&](engine::SceneObject& o) {
                if constexpr (way == Way::Lookup) {
                    o.forEachComponent<engine::Collider>([&](engine::Collider& col) {
                        if (col.isActiveAndEnabled()) ++found;
                    });
                } else {
                    for (const auto& c : o.components())
                        if (!c->removed())
                            if (auto* col = dynamic_cast<engine::Collider*>(c.get()); col && col->isActiveAndEnabled())
                                ++found;
                }
            },
            /*includeInactive=*/false);
        benchmark::DoNotOptimize(found);
    }
    state.counters["colliders"] = static_cast<double>(found);
}
BENCHMARK_TEMPLATE(BM_Lookup_CollidersOfTheTree, Way::Lookup)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Lookup_CollidersOfTheTree, Way::DynamicCast)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The log keeps its lines, as in the game, so that a figure counts keeping them.
    engine::LogHistory log;
    const engine::Log::Keeping keeping(log);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
