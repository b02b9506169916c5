/*
 * Ties an SDL window to the engine. Opening it starts video, builds the render device on it and
 * hands that to the drawing system; destruction undoes this in reverse. For each frame, pumpEvents
 * turns SDL's events into engine input and pauses, present shows the picture if it changed, and
 * pace sleeps until the frame is due. Pointer positions are scaled to the engine's Screen size,
 * which is therefore refreshed after each batch of events. A pause or resume also resets the
 * timers that elapsed and pace keep between calls.
 */
#include "app/window.h"

#include <SDL.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/pointer_pixels.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl/sdl_device.h"
#include "platform/render/sdl/sdl_video.h"

namespace app {

using engine::Log;
using engine::Vec2;

namespace {
enum PointerKind { kDown, kMove, kUp };

/// Without a display SDL falls back to its offscreen driver and the game would
/// run unseen. The reason to refuse the window then, unless that driver was asked for.
std::optional<std::string> noDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return std::nullopt;  // video did not start: Video::open says why
    const std::string current = driver;
    if (current != "offscreen" && current != "dummy") return std::nullopt;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // SDL_GetHint also sees the SDL_VIDEODRIVER environment variable, so a run started with it set
    // to dummy passes here. The whole text must match the driver's name.
    if (asked && current == asked) return std::nullopt;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    const std::string why = (x && *x) || (wayland && *wayland)
                                ? fmt::format("DISPLAY '{}' and WAYLAND_DISPLAY '{}' could not be opened", x ? x : "",
                                              wayland ? wayland : "")
                                : std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return fmt::format("no display to show the window on ({}); run with --headless to play without a window", why);
}
}  // namespace

std::unique_ptr<Window> Window::open(engine::Engine& e, bool hidden, std::string& error) {
    const engine::Screen& screen = e.screen();
    engine::sdl::VideoOptions vo;
    vo.hidden = hidden;
    vo.width = screen.width;
    vo.height = screen.height;
    if (!hidden) {
        // The size asked for, scaled down in its shape where the desktop is smaller.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // SDL knows its driver and the desktop's bounds only while video is running, which is why
        // it is started ahead of Video::open. The quit on this path balances that start.
        if (auto why = noDisplay()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = *why;
            return nullptr;
        }
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
            // The smaller ratio decides, and 1 caps it so the window is never enlarged. A 900x1800
            // screen on a usable 1920x1000 gives 900 / 1800 = 0.5 by height, so the window opens
            // at 450x900.
            const float k = std::min(1.0f, std::min(usable.w * 0.95f / static_cast<float>(screen.width),
                                                    usable.h * 0.9f / static_cast<float>(screen.height)));
            // The lower bounds match the minimum window size set below; where one applies, the
            // shape may no longer be kept.
            vo.width = std::max(180, static_cast<int>(static_cast<float>(screen.width) * k));
            vo.height = std::max(320, static_cast<int>(static_cast<float>(screen.height) * k));
        }
    }
    // The constructor is private, so make_unique cannot be used.
    std::unique_ptr<Window> w(new Window());
    w->engine_ = &e;
    w->video_ = engine::sdl::Video::open(vo, error);
    // The half-built window is destroyed here while renderer_ is still null, which is why the
    // destructor tests it.
    if (!w->video_) return nullptr;
    Log::infof("renderer: {}", w->video_->rendererName());
    w->device_ = std::make_shared<engine::sdl::SdlRenderDevice>(w->video_->renderer(), e.services().assetsDir);
    w->renderer_ = &e.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
    w->renderer_->setDevice(w->device_);
    w->renderer_->setDrawEachFrame(!hidden);
    if (!hidden) SDL_SetWindowMinimumSize(w->video_->window(), 180, 320);
    w->notePictureSize();
    return w;
}

// Works in pixels, which on high-density displays differ from the window's own units. A size of
// zero is ignored and Screen keeps its last usable one.
void Window::notePictureSize() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(video_->window(), &w, &h);
    if (w <= 0 || h <= 0) return;
    engine_->screen().width = w;
    engine_->screen().height = h;
}

Window::~Window() {
    // The order matters: the drawing system belongs to the engine and outlives the window, so it
    // lets go of the device first. The device draws through video's renderer, so video goes last.
    if (renderer_) renderer_->setDevice(nullptr);
    device_.reset();
    video_.reset();
    // present may have turned the screen saver off for the whole desktop session of this process.
    SDL_EnableScreenSaver();
}

void Window::pointer(int kind, float x, float y) {
    const engine::Screen& s = engine_->screen();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(video_->window(), &ww, &wh);
    const Vec2 p = engine::windowPointToPixels({x, y}, {static_cast<float>(ww), static_cast<float>(wh)},
                                               {static_cast<float>(s.width), static_cast<float>(s.height)});
    engine::Input& in = engine_->input();
    if (kind == kDown) in.pointerDown(p);
    else if (kind == kMove) in.pointerMove(p);
    else in.pointerUp(p);
}

void Window::setPaused(bool paused) {
    // One switch to the background can send several events. Without this test the second would
    // find the game already paused, clear pausedTheGame_, and the game would not resume.
    if (paused == paused_) return;
    paused_ = paused;
    Log::info(paused ? "window paused" : "window resumed");
    if (paused) {
        // Read before pausing: it records whether this window is the one that stopped the game,
        // and only then does coming back start it again.
        pausedTheGame_ = !engine_->applicationPaused();
        engine_->setApplicationPaused(true);
    } else if (pausedTheGame_) {
        pausedTheGame_ = false;
        engine_->setApplicationPaused(false);
    }
    nextFrame_ = {};  // the time spent paused is not game time
    // Zero makes the next elapsed() return 0, as on its first call.
    lastElapsed_ = 0;
}

bool Window::pumpEvents() {
    SDL_Event ev;
    bool waited = false;
    for (;;) {
        bool have = SDL_PollEvent(&ev) != 0;
        if (!have && paused_ && !closed_) {
            // Blocks until something arrives, so a paused window uses no processor time. If
            // waiting fails, `have` is false and the loop ends.
            have = SDL_WaitEvent(&ev) != 0;
            waited = true;
        }
        if (!have) break;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(video_->window(), &ww, &wh);
        switch (ev.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also sends mouse events made from touches; taking them would count each
                // touch twice. While a finger drives the pointer, the real mouse is ignored as
                // well.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
                pointer(ev.type == SDL_MOUSEBUTTONDOWN ? kDown : kUp, static_cast<float>(ev.button.x),
                        static_cast<float>(ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
                pointer(kMove, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (finger_ >= 0) break;  // the first finger is the pointer
                finger_ = ev.tfinger.fingerId;
                // Finger positions run from 0 to 1 across the window, so they are multiplied by
                // its size: 0.5 in a window 450 wide is 225.
                pointer(kDown, ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                break;
            case SDL_FINGERMOTION:
                if (ev.tfinger.fingerId == finger_)
                    pointer(kMove, ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                break;
            case SDL_FINGERUP:
                if (ev.tfinger.fingerId != finger_) break;
                finger_ = -1;
                pointer(kUp, ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, so holding the key down is one back press.
                if (!ev.key.repeat && (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
                    engine_->input().backKey();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: setPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: device_->targetsLost(); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        device_->invalidate();  // the next frame is drawn whatever it holds
                        // No frames are stepped while paused, so the picture has to be drawn and
                        // shown from here.
                        if (paused_) {  // show the paused frame again, at the new size
                            renderer_->draw();
                            if (device_->finishFrame()) {
                                SDL_RenderPresent(video_->renderer());
                                device_->presented();
                            }
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
        // The breaks above leave only the switch; this one leaves the loop.
        if (closed_) break;
        // Once an awaited event resumes the game, frames can run again, and events still queued
        // are left to the next call.
        if (waited && !paused_) break;
    }
    notePictureSize();  // cheap, and right whatever events the platform sends on a resize or turn
    return !closed_;
}

void Window::present() {
    const int sleep = static_cast<int>(engine_->screen().sleep);
    if (sleep != sleepApplied_) {
        if (engine_->screen().sleep == engine::SleepPolicy::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        sleepApplied_ = sleep;
    }
    // A frame that changed nothing on screen is neither drawn nor presented.
    if (device_->finishFrame()) {
        SDL_RenderPresent(video_->renderer());
        device_->presented();
    }
    // Called whether or not the frame was presented.
    device_->endFrame();
}

double Window::elapsed() {
    const uint64_t now = SDL_GetPerformanceCounter();
    // Ticks divided by ticks per second: 250,000 at 10,000,000 a second is 0.025 s.
    const double seconds = lastElapsed_ ? static_cast<double>(now - lastElapsed_) / static_cast<double>(SDL_GetPerformanceFrequency()) : 0;
    lastElapsed_ = now;
    return seconds;
}

void Window::pace() {
    // On a deadline of the steady clock, not whole milliseconds from the frame's
    // start: 60 a second, not 16 or 17 ms frames. With vsync the present has
    // mostly waited already and this sleeps little or not at all.
    using Clock = std::chrono::steady_clock;
    const int fps = engine_->screen().targetFrameRate;
    const Clock::time_point now = Clock::now();
    if (fps <= 0) {
        // Forgetting the deadline means that pacing starts afresh if a frame rate is set later.
        nextFrame_ = {};
        return;
    }
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // After a stall (or at the start) the count starts again from now, rather
    // than rushing frames to catch up.
    if (nextFrame_ == Clock::time_point{} || now - nextFrame_ > frame) nextFrame_ = now;
    // Counting from the previous deadline keeps small delays from adding up. At 60 a second, with
    // a deadline of 100 ms, arriving at 105 sets the next at 116.7 and sleeps about 11.7 ms;
    // arriving at 130 is more than a frame late, so the next is 146.7.
    nextFrame_ += frame;
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

std::optional<std::string> Window::screenshot(const std::string& file) { return device_->savePng(file); }

}  // namespace app
