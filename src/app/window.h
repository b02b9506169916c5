// The game's window: SDL video with the renderer check, the drawing system on
// the SDL backend, the window's events turned into engine input, pausing when
// the app loses focus or goes to the background, frame pacing, screenshots.
// Headless runs open a hidden window only when a screenshot is asked for.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class RenderSystem;
namespace sdl {
class SdlRenderDevice;
class Video;
}  // namespace sdl
}  // namespace engine

namespace app {

class Window {
public:
    /// Opens the window at the engine's Screen size (hidden: offscreen, exactly
    /// that size; else scaled down, in its shape, to fit the desktop), makes the
    /// Screen the window's drawable size and installs the drawing system on
    /// `engine`. nullptr with `error` set on failure; a visible window fails too
    /// when there is no display to show it on (SDL would quietly draw offscreen),
    /// unless SDL_VIDEODRIVER asks for that.
    static std::unique_ptr<Window> open(engine::Engine& engine, bool hidden, std::string& error);
    ~Window();

    engine::RenderSystem& renderer() { return *renderer_; }
    engine::sdl::SdlRenderDevice& device() { return *device_; }
    engine::sdl::Video& video() { return *video_; }

    /// Handles the pending events: pointer (mouse and touch), back key, focus and
    /// background, resizing, closing. Losing focus or going to the background
    /// pauses the game (Engine::setApplicationPaused); coming back resumes it,
    /// unless something else (an ad) had paused it first. While paused it waits
    /// for events without stepping (the CPU idles). False once the window is closed.
    bool pumpEvents();
    bool paused() const { return paused_; }
    /// Shows the frame drawn in the last step and applies the screen's sleep policy.
    void present();
    /// Sleeps until this frame's deadline at the screen's target frame rate.
    void pace();
    /// Seconds since the last call (the first call gives 0), for real-time steps.
    double elapsed();
    /// Saves the picture as PNG; an error text on failure.
    std::optional<std::string> screenshot(const std::string& file);

private:
    Window() = default;
    void setPaused(bool paused);
    void pointer(int kind, float x, float y);
    /// Copies the window's drawable size into the engine's Screen: the picture.
    void notePictureSize();

    engine::Engine* engine_ = nullptr;
    std::unique_ptr<engine::sdl::Video> video_;
    std::shared_ptr<engine::sdl::SdlRenderDevice> device_;
    engine::RenderSystem* renderer_ = nullptr;
    bool paused_ = false;
    bool pausedTheGame_ = false;  // the game was running when the window paused it
    bool closed_ = false;
    int64_t finger_ = -1;  // the touch that drives the pointer, if any
    std::chrono::steady_clock::time_point nextFrame_{};
    uint64_t lastElapsed_ = 0;
    int sleepApplied_ = -1;
};

}  // namespace app
