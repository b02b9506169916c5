// Frames of the sponge-cake finishing scene, drawn through the engine's renderer
// on the offscreen GL renderer: the eaten cake with no bites, with 1,000 bites
// on it, and with 1,000 bites of earlier rounds hidden by eating again; and the
// creaming pass with 5,000 points of piped cream against the same frame without.
// The same pass while it is being piped, a point a frame, on top of 500 or 5,000.
// The scene is the real one (from the assets beside the executable), brought to
// each moment by its own controls.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "audio/audio_manager.h"
#include "bowl/completion_triggers.h"
#include "finish/tap_to_eat.h"
#include "finish/topping_manager.h"
#include "game/game_types.h"
#include "backend/recording_audio_device.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "runtime/testing/harness.h"
#include "gl_counter.h"

namespace {

namespace fs = std::filesystem;

std::string assetsDir() { return (fs::read_symlink("/proc/self/exe").parent_path() / "assets").string(); }

struct Video {
    std::unique_ptr<engine::sdl::Video> video;
    void (*glFinish)() = nullptr;
    Video() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gl_counter::use();
        std::string error;
        video = engine::sdl::Video::open({"finish bench", 720, 1280, false, true}, error);
        if (!video) engine::Log::errorf("finish bench: {}", error);
        glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    }
    /// Waits until the renderer has made everything asked of it.
    void finish() const {
        if (glFinish) glFinish();
    }
};

Video& video() {
    static Video v;
    return v;
}

/// The finishing scene in an engine that draws into the offscreen window.
struct FinishScene {
    engine::Engine e;
    engine::Harness h{e};
    engine::RenderSystem* renderer = nullptr;
    finish::ToppingManager* manager = nullptr;

    FinishScene() {
        engine::Log::setEcho(false);
        game::registerAllTypes();
        e.services().assetsDir = assetsDir();
        e.services().audio = std::make_shared<engine::RecordingAudioDevice>(e);
        renderer = &e.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
        renderer->setDevice(
            std::make_shared<engine::sdl::SdlRenderDevice>(video().video->renderer(), e.services().assetsDir));
        e.loadSceneNow(e.services().assetsDir + "/scenes/sponge_cake_finish.json");
        h.step();
        for (engine::SceneObject* o : e.findAll("Toppings")) manager = o->getComponent<finish::ToppingManager>();
        h.stepSeconds(1.6f);  // the cake and the first bowl arrive
    }
    ~FinishScene() { renderer->setDevice(nullptr); }

    /// Both creaming passes ended, four toppings, the next button: eating.
    void toEating() {
        manager->MaskingComplete();
        h.stepSeconds(3.1f);
        manager->MaskingComplete();
        h.stepSeconds(2.4f);
        for (int grid = 0; grid < 4; ++grid) {
            manager->MainBtnClicked(grid);
            manager->GridBtnClicked(grid % 4);
        }
        manager->NextBtnClicked();
        h.stepSeconds(3);  // the task particles settle
    }

    /// `n` taps spread over the cake, each leaving a bite.
    void bite(int n) {
        for (int i = 0; i < n; ++i) {
            const float x = -1.6f + 3.2f * static_cast<float>((i * 37) % 100) / 100.0f;
            const float y = -1.4f + 2.2f * static_cast<float>((i * 61) % 100) / 100.0f;
            h.tap({x, y});
        }
        h.step();
    }

    /// A frame drawn as the window draws it, in full: the scene moves in play
    /// (particles, tweens), so no frame is skipped as unchanged. The offscreen
    /// window's present does not wait for the picture to be made, as a shown
    /// one does, and frames would pile up behind the timing: each is finished.
    void drawFrame() {
        auto* device = static_cast<engine::sdl::SdlRenderDevice*>(renderer->device());
        renderer->draw();
        device->invalidate();
        if (device->finishFrame()) {
            SDL_RenderPresent(video().video->renderer());
            device->presented();
        }
        video().finish();
        device->endFrame();
    }
    /// The frames of a scene that stays as it is; the first one (pictures made
    /// at their sizes, the layers drawn) is timed on its own, as first_ms.
    void drawFrames(benchmark::State& state) {
        const uint64_t start = SDL_GetPerformanceCounter();
        drawFrame();
        state.counters["first_ms"] = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                     static_cast<double>(SDL_GetPerformanceFrequency());
        const gl_counter::DrawCheck drew;
        for (auto _ : state) drawFrame();
        drew.report(state);
    }
};

void BM_FinishFrame_Eating(benchmark::State& state) {
    if (!video().video) return state.SkipWithError("no GL renderer");
    FinishScene s;
    s.toEating();
    const int bites = static_cast<int>(state.range(0));
    s.bite(bites);
    if (state.range(1)) {  // eaten again: the bites stay, hidden
        if (finish::TapToEat* eat = finish::TapToEat::findActive(s.e)) eat->ResetData();
        s.h.step();
    }
    s.drawFrames(state);
    state.counters["bites"] = bites;
    state.counters["hidden"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_FinishFrame_Eating)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

/// The first piping bag held and moved back and forth over the bottom layer,
/// one point of cream a frame (each step is past the bag's threshold), the
/// nozzle inside the draw area; the pass never ends (the bag forgets its
/// check points).
struct Piping {
    FinishScene& s;
    engine::Vec2 grip;
    int moves = 0;

    explicit Piping(FinishScene& scene) : s(scene) {
        engine::SceneObject* bag = s.e.find("PipingBag1");
        bag->removeComponent<bowl::CompleteCheck>();
        grip = *s.h.pointOf("PipingBag1") - bag->position().xy();
        s.h.press(*s.h.pointOf("PipingBag1"));
        s.h.step();
    }
    /// One frame's move and step.
    void move() {
        const engine::Vec2 centre{0, -0.56f};
        const int row = (moves / 40) % 8, col = moves % 40;
        const float x = -1.0f + 0.05f * static_cast<float>(row % 2 ? 39 - col : col);
        const float y = -0.19f + 0.05f * static_cast<float>(row);
        s.h.moveTo(centre + engine::Vec2{x, y} + grip);
        s.h.step();
        ++moves;
    }
    int points() {
        int n = 0;
        s.e.forEachObject([&](engine::SceneObject& o) {
            if (auto* line = o.getComponent<engine::LineRenderer>(); line && o.activeInHierarchy())
                n += line->positionCount();
        });
        return n;
    }
};

void BM_FinishFrame_Creaming(benchmark::State& state) {
    if (!video().video) return state.SkipWithError("no GL renderer");
    FinishScene s;
    const int wanted = static_cast<int>(state.range(0));
    int points = 0;
    if (wanted > 0) {
        Piping piping(s);
        for (int i = 0; i < wanted + 1; ++i) piping.move();
        points = piping.points();
    }
    s.drawFrames(state);
    state.counters["points"] = points;
}
BENCHMARK(BM_FinishFrame_Creaming)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

/// Frames while the cream is being piped: the stroke, already of `points`
/// points, grows by one each frame; the frame's game step is timed with it.
void BM_FinishFrame_Piping(benchmark::State& state) {
    if (!video().video) return state.SkipWithError("no GL renderer");
    FinishScene s;
    Piping piping(s);
    for (int i = 0; i < state.range(0) + 1; ++i) piping.move();
    for (int i = 0; i < 8; ++i) {
        piping.move();
        s.drawFrame();
    }
    const gl_counter::DrawCheck drew;
    for (auto _ : state) {
        piping.move();
        s.drawFrame();
    }
    drew.report(state);
    state.counters["points"] = piping.points();
}
BENCHMARK(BM_FinishFrame_Piping)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
