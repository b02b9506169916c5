// Opening SDL's video: a window and an accelerated renderer on OpenGL (or
// OpenGL ES 2; SDL_RENDER_DRIVER picks one, and then only that one will do).
// SDL silently falls back to its software renderer when the GL driver is
// missing, and that one cannot do the blend modes masks need, so a software
// renderer is refused with a message that says what to install.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine::sdl {

struct VideoOptions {
    std::string title = "Sprinkle";
    int width = 720;  ///< window size in screen coordinates
    int height = 1280;
    bool resizable = true;
    bool hidden = false;  ///< offscreen work (tests, headless screenshots)
};

class Video {
public:
    /// nullptr with `error` set when no window or no accelerated renderer can be had.
    static std::unique_ptr<Video> open(const VideoOptions& options, std::string& error);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// The renderer's name as SDL reports it ("opengl", "opengles2").
    const std::string& rendererName() const { return rendererName_; }

private:
    Video() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
};

}  // namespace engine::sdl
