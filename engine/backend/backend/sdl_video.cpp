#include "backend/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine::sdl {

std::unique_ptr<Video> Video::open(const VideoOptions& o, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the video system could not start: ") + SDL_GetError();
        return nullptr;
    }
    // Naming a driver turns SDL's batching off unless it is asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touch and mouse are read separately; no synthetic copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    std::unique_ptr<Video> v(new Video());
    Uint32 flags =
        SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0) | (o.hidden ? SDL_WINDOW_HIDDEN : 0);
    v->window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!v->window_) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    std::string tried;
    // The driver SDL_RENDER_DRIVER names (the game's --renderer sets it), that
    // one alone; else OpenGL where there is one, OpenGL ES 2 where not (a phone).
    const char* env = SDL_getenv(SDL_HINT_RENDER_DRIVER);
    const std::string asked = env ? env : "";
    std::vector<std::string> drivers{"opengl", "opengles2"};
    if (!asked.empty()) drivers = {asked};
    for (const std::string& driver : drivers) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        // A shown window presents on the display's refresh where the driver offers it.
        const Uint32 vsync = o.hidden ? 0 : SDL_RENDERER_PRESENTVSYNC;
        v->renderer_ =
            SDL_CreateRenderer(v->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
        if (v->renderer_) break;
        tried += std::string(tried.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    if (!v->renderer_) {
        error = "no OpenGL renderer could be made (" + tried + "); install the Mesa GL drivers (libgl1-mesa-dri)";
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(v->renderer_, &info);
    v->rendererName_ = info.name ? info.name : "";
    if (!asked.empty() && v->rendererName_ != asked) {
        error = "the '" + asked + "' renderer was asked for, but SDL made '" + v->rendererName_ + "'";
        return nullptr;
    }
    if (v->rendererName_ == "software" || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        error = "SDL chose the '" + v->rendererName_ +
                "' renderer, which cannot draw sprite masks; install the Mesa GL drivers (libgl1-mesa-dri) "
                "or run where OpenGL is available";
        return nullptr;
    }
    return v;
}

Video::~Video() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

}  // namespace engine::sdl
