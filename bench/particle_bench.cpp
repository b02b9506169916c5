// Particle stepping: 20 looping systems of about 200 live particles each (a
// busy celebration), in world and in local simulation space, through the
// engine's frame so the stepper's own cost is counted.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/particle_system.h"

namespace {

void BM_ParticleStep_20Systems_200Particles(benchmark::State& state) {
    game::registerAllTypes();
    engine::Log::setEcho(false);
    engine::Engine e;
    const auto space = static_cast<engine::SimulationSpace>(state.range(0));
    std::vector<engine::ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        engine::SceneObject* o = e.createObject(fmt::format("Fx{}", i));
        o->setLocalPosition({static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2, 0});
        auto* ps = o->addComponent<engine::ParticleSystem>();
        // 200 a second living 1 s: about 200 alive once warmed up.
        ps->rateOverTime = 200;
        ps->startLifetime = {0.9f, 1.1f};
        ps->startSpeed = {1, 3};
        ps->startSize = {0.1f, 0.3f};
        ps->rotationSpeed = {-90, 90};
        ps->gravity = {0, -4};
        ps->shape = engine::ParticleShape::Circle;
        ps->shapeRadius = 0.5f;
        ps->sizeOverLifetime = 0.5f;
        ps->colorOverLifetime = {1, 1, 1, 0};
        ps->simulationSpace = space;
        ps->Play();
        systems.push_back(ps);
    }
    for (int i = 0; i < 120; ++i) e.step(1.0f / 60);  // warm up to the steady count
    for (auto _ : state) e.step(1.0f / 60);
    size_t live = 0;
    for (auto* ps : systems) live += ps->particleCount();
    state.counters["particles"] = static_cast<double>(live);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(live));
}
BENCHMARK(BM_ParticleStep_20Systems_200Particles)->ArgName("local")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
