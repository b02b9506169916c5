// Drawing frames of 100, 500 and 2,000 rotated sprites through the engine's
// renderer, against a plain SDL loop that draws the same picture the same number
// of times at the same places and turns: the difference is what the scene graph,
// the draw order and the vertex building cost. Every sprite turns a degree a
// frame on both sides, so that each frame is new and drawn whole (the engine
// skips a frame identical to the last). Both run on the offscreen GL renderer
// (Mesa llvmpipe here, a GPU on phones), with EGL loaded through the GL counting
// library (bench/gl_count/): each reports the GL draw calls per frame that
// really reached the driver, and fails when a frame reached none.
// Also: what a landscape desktop window adds to each frame it presents, the
// game's picture laid over the backdrop (SdlRenderDevice::compose).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/render/atlas_manifest.h"
#include "runtime/render/camera.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "runtime/render/sprite_renderer.h"
#include "gl_counter.h"
#include "support/atlas_fixture.h"

namespace {

namespace fs = std::filesystem;
constexpr float kSpriteUnits = 0.6f;  // 77 px tall on the 720 × 1280 picture

struct Stage {
    std::unique_ptr<engine::sdl::Video> video;
    std::string assets;
    Stage() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gl_counter::use();
        assets = (fs::temp_directory_path() / ("sprinkle-render-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(fs::path(assets) / "sprites");
        std::ofstream(fs::path(assets) / "sprites" / "cherry.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
            << R"(<circle cx="50" cy="55" r="40" fill="#f0506e"/><circle cx="38" cy="42" r="10" fill="#ffd0da"/></svg>)";
        // Its atlas page, as the build makes the game's.
        if (const std::string why = testsupport::makeAtlas(assets); !why.empty())
            engine::Log::errorf("render bench: {}", why);
        std::string error;
        video = engine::sdl::Video::open({"render bench", 720, 1280, false, true}, error);
        if (!video) engine::Log::errorf("render bench: {}", error);
    }
    ~Stage() { fs::remove_all(assets); }
};

Stage& stage() {
    static Stage s;
    return s;
}

// Positions and turns spread over the view, the same for both loops.
engine::Vec3 placeOf(int i) {
    return {-3.0f + 6.0f * static_cast<float>((i * 37) % 100) / 100.0f,
            -4.5f + 9.0f * static_cast<float>((i * 61) % 100) / 100.0f, 0};
}
float turnOf(int i, int64_t frame) { return static_cast<float>((i * 53 + frame) % 360); }

void BM_DrawFrame_Engine(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    Stage& s = stage();
    if (!s.video) return state.SkipWithError("no GL renderer");
    engine::Log::setEcho(false);
    game::registerAllTypes();
    engine::Engine e;
    e.services().assetsDir = s.assets;
    auto device = std::make_shared<engine::sdl::SdlRenderDevice>(s.video->renderer(), s.assets);
    auto& renderer = e.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
    renderer.setDevice(device);
    e.createObject("Main Camera")->addComponent<engine::Camera>()->object().setPosition({0, 0, -10});
    std::vector<engine::SceneObject*> cherries;
    for (int i = 0; i < sprites; ++i) {
        engine::SceneObject* o = e.createObject("Cherry");
        cherries.push_back(o);
        o->setPosition(placeOf(i));
        o->setLocalRotation({0, 0, turnOf(i, 0)});
        auto* sprite = o->addComponent<engine::SpriteRenderer>();
        sprite->sprite.path = "sprites/cherry.svg";
        sprite->size = {kSpriteUnits, kSpriteUnits};
    }
    e.step(1.0f / 60);
    int64_t frame = 0;
    auto drawFrame = [&] {
        ++frame;
        for (int i = 0; i < sprites; ++i) cherries[static_cast<size_t>(i)]->setLocalRotation({0, 0, turnOf(i, frame)});
        renderer.draw();
        if (device->finishFrame()) {
            SDL_RenderPresent(s.video->renderer());
            device->presented();
        }
    };
    drawFrame();  // the picture made at its size, as the plain loop makes its texture before timing
    const gl_counter::DrawCheck drew;
    for (auto _ : state) drawFrame();
    state.counters["sprites"] = sprites;
    drew.report(state);
    renderer.setDevice(nullptr);
}
BENCHMARK(BM_DrawFrame_Engine)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame_PlainSdl(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    Stage& s = stage();
    if (!s.video) return state.SkipWithError("no GL renderer");
    SDL_Renderer* r = s.video->renderer();
    const float px = kSpriteUnits * 128;  // 1280 px for 10 world units
    // The same page the engine draws from, at the step the window needs.
    std::string error;
    const auto atlas = engine::AtlasManifest::read(s.assets, error);
    if (!atlas) return state.SkipWithError(error.c_str());
    const size_t step = atlas->stepFor({720, 1280});
    const engine::AtlasPlace place = atlas->find("sprites/cherry.svg")->places[step];
    SDL_Surface* surface = IMG_Load((s.assets + "/" + atlas->pages[static_cast<size_t>(place.page)].file).c_str());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
    SDL_FreeSurface(surface);
    const SDL_Rect src{place.x, place.y, place.w, place.h};
    const gl_counter::DrawCheck drew;
    int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        SDL_SetRenderDrawColor(r, 250, 238, 220, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < sprites; ++i) {
            const engine::Vec3 p = placeOf(i);
            const SDL_FRect dst{360 + p.x * 128 - px / 2, 640 - p.y * 128 - px / 2, px, px};
            SDL_RenderCopyExF(r, texture, &src, &dst, -turnOf(i, frame), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
    }
    state.counters["sprites"] = sprites;
    drew.report(state);
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_DrawFrame_PlainSdl)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A 1920 x 1080 window holds the game in 810 x 1080 in its middle: each frame
// presented copies the backdrop and the game's picture into the window.
void BM_ComposeLandscapeWindow_1920x1080(benchmark::State& state) {
    Stage& s = stage();
    if (!s.video) return state.SkipWithError("no GL renderer");
    std::string error;
    auto video = engine::sdl::Video::open({"compose bench", 1920, 1080, false, true}, error);
    if (!video) return state.SkipWithError(error.c_str());
    auto device = std::make_shared<engine::sdl::SdlRenderDevice>(video->renderer(), s.assets);
    device->setBackdropPattern("sprites/cherry.svg");
    device->setPlayArea({555, 0, 810, 1080}, {1920, 1080});
    device->target(engine::Layer::Screen);
    device->clear({1, 0.84f, 0.9f, 1});
    device->finishFrame();
    for (auto _ : state) {
        device->compose();
        // One pixel read back, so that the driver has done the copies, not just queued them.
        SDL_SetRenderTarget(video->renderer(), nullptr);
        const SDL_Rect one{1919, 1079, 1, 1};
        uint32_t pixel = 0;
        SDL_RenderReadPixels(video->renderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
        SDL_RenderPresent(video->renderer());
    }
}
BENCHMARK(BM_ComposeLandscapeWindow_1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace
