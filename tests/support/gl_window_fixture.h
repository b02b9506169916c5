// An engine drawing into a small offscreen GL window (180 × 320, 32 pixels a
// world unit) through the SDL device, with a folder of test pictures. A suite
// opens the window and writes its pictures once (openWindow, from its
// SetUpTestSuite), each test gets a fresh device and a camera (attach, from its
// SetUp) and gives the device back at its end.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "runtime/render/camera.h"
#include "runtime/render/render_system.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "support/atlas_fixture.h"
#include "support/engine_fixture.h"

namespace testsupport {

class GlWindowTest : public EngineTest {
protected:
    static constexpr int kWindowWidth = 180, kWindowHeight = 320;

    /// A picture file of the suite: `body` inside a 100 × 100 SVG, or, raw, the
    /// file's whole text. The suite's pictures are made into atlas pages as the
    /// build makes the game's (one that cannot be drawn is left out).
    struct TestPicture {
        const char* name;
        std::string body;
        bool raw = false;
    };

    static void openWindow(const char* suite, std::initializer_list<TestPicture> pictures) {
        namespace fs = std::filesystem;
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        assets_ = (fs::temp_directory_path() / (std::string("sprinkle-") + suite + "-" + std::to_string(::getpid())))
                      .string();
        fs::create_directories(fs::path(assets_) / "sprites");
        for (const TestPicture& p : pictures) {
            std::ofstream out(fs::path(assets_) / "sprites" / p.name);
            if (p.raw)
                out << p.body;
            else
                out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)" << p.body << "</svg>";
        }
        ASSERT_EQ(makeAtlas(assets_), "");
        std::string error;
        video_ = engine::sdl::Video::open({suite, kWindowWidth, kWindowHeight, false, true}, error).release();
        ASSERT_NE(video_, nullptr) << error;
    }
    static void closeWindow() {
        delete video_;
        video_ = nullptr;
        std::filesystem::remove_all(assets_);
    }

    /// The window at its size, a new device on it, the renderer, and a camera
    /// seeing 10 units tall on `background`.
    void attach(engine::Color background) {
        ASSERT_NE(video_, nullptr);
        SDL_SetWindowSize(video_->window(), kWindowWidth, kWindowHeight);
        engine.services().assetsDir = assets_;
        engine.screen().width = kWindowWidth;
        engine.screen().height = kWindowHeight;
        device = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), assets_);
        renderer = &engine.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
        renderer->setDevice(device);
        camera = engine.createObject("Main Camera");
        camera->setPosition({0, 0, -10});
        camera->addComponent<engine::Camera>()->background = background;
    }
    void TearDown() override {
        if (renderer) renderer->setDevice(nullptr);
    }

    static inline engine::sdl::Video* video_ = nullptr;
    static inline std::string assets_;
    std::shared_ptr<engine::sdl::SdlRenderDevice> device;
    engine::RenderSystem* renderer = nullptr;
    engine::SceneObject* camera = nullptr;
};

}  // namespace testsupport
