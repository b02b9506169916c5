#include "app/window.h"

#include <SDL.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>

#include "core/asset_source.h"
#include "core/data_file.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "runtime/input.h"
#include "runtime/pointer_pixels.h"
#include "runtime/render/render_system.h"
#include "runtime/render/pixel_picture.h"
#include "backend/sdl_device.h"
#include "backend/sdl_video.h"
#include "runtime/services/settings_store.h"
#include "backend/picture_bytes.h"

namespace app {

using engine::Log;
using engine::Vec2;

namespace {
enum PointerKind { kDown, kMove, kUp };

/// The mouse among the contacts: no touch device has this id (SDL's are
/// non-negative, and its own mouse-made touches are SDL_MOUSE_TOUCHID, -1).
constexpr int64_t kMouseDevice = -2;

/// Repeated over the backdrop round a play area that is not the whole window.
constexpr const char* kBackdropPattern = "sprites/shell/backdrop.svg";

/// The smallest a window may be made, either way round.
constexpr int kSmallestSide = 180;

/// The window's icon: the game's cupcake, drawn by the build (tools/CMakeLists.txt).
constexpr const char* kIcon = "icon/window_icon.png";
/// A larger file is no icon of ours.
constexpr std::size_t kIconFileLimit = 1 << 20;

void setIcon(SDL_Window* window, const std::string& assetsDir) {
    std::string error;
    const auto file = engine::assetFile(assetsDir, kIcon, error);
    const auto bytes = file ? engine::readAsset(*file, kIconFileLimit, error) : std::nullopt;
    const engine::PictureDecode icon = bytes ? engine::decodePicture(*bytes, {128, 128}) : engine::PictureDecode{};
    if (bytes && !icon.picture) error = icon.error;
    SDL_Surface* s = icon.picture ? SDL_CreateRGBSurfaceWithFormatFrom(
                                        const_cast<std::uint8_t*>(icon.picture->rgba.data()), icon.picture->width,
                                        icon.picture->height, 32, icon.picture->width * 4, SDL_PIXELFORMAT_RGBA32)
                                  : nullptr;
    if (icon.picture && !s) error = SDL_GetError();
    if (!s) {
        Log::warningf("the window's icon could not be made: {} {}", file ? *file : std::string(kIcon), error);
        return;
    }
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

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
    WindowOptions o;
    o.hidden = hidden;
    o.width = e.screen().width;
    o.height = e.screen().height;
    return open(e, o, error);
}

std::unique_ptr<Window> Window::open(engine::Engine& e, const WindowOptions& o, std::string& error) {
    engine::sdl::VideoOptions vo;
    vo.hidden = o.hidden;
    vo.width = o.width;
    vo.height = o.height;
    if (!o.hidden) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (auto why = noDisplay()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = *why;
            return nullptr;
        }
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
            if (!o.sizeGiven) {
                // Portrait, the reference shape, as tall as the desktop allows
                // (the title bar is taken off once the window has one).
                vo.height = usable.h;
                vo.width =
                    std::min(usable.w, static_cast<int>(std::lround(usable.h * engine::Screen::referenceAspect())));
            } else {
                // The size asked for, scaled down in its shape where the desktop is smaller.
                const float k = std::min(1.0f, std::min(usable.w * 0.95f / static_cast<float>(o.width),
                                                        usable.h * 0.9f / static_cast<float>(o.height)));
                vo.width = std::max(kSmallestSide, static_cast<int>(static_cast<float>(o.width) * k));
                vo.height = std::max(kSmallestSide, static_cast<int>(static_cast<float>(o.height) * k));
            }
        }
    }
    // Each physical action once: a touch only as a finger, the mouse only as a mouse (window.h).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::unique_ptr<Window> w(new Window());
    w->engine_ = &e;
    w->video_ = engine::sdl::Video::open(vo, error);
    if (!w->video_) return nullptr;
    Log::infof("renderer: {}", w->video_->rendererName());
    w->device_ = std::make_shared<engine::sdl::SdlRenderDevice>(w->video_->renderer(), e.services().assetsDir);
    w->device_->setBackdropPattern(kBackdropPattern);
    w->renderer_ = &e.ensureSystem<engine::RenderSystem>(engine::Phase::Draw);
    w->renderer_->setDevice(w->device_);
    w->renderer_->setDrawEachFrame(!o.hidden);
    if (!o.hidden) {
        SDL_Window* win = w->video_->window();
        SDL_SetWindowMinimumSize(win, kSmallestSide, kSmallestSide);
        setIcon(win, e.services().assetsDir);
        SDL_Rect usable{};
        int top = 0, left = 0, bottom = 0, right = 0;
        if (!o.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
            SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) == 0 && top + bottom > 0) {
            const int h = usable.h - top - bottom;
            SDL_SetWindowSize(win, std::lround(h * engine::Screen::referenceAspect()), h);
            SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED, usable.y + top);
        }
        // Switched to once the window and its renderer are there, as F11 does:
        // the renderer then hears of the new size as of any resize.
        if (o.fullscreen) w->toggleFullscreen();
    }
    w->notePictureSize();
    return w;
}

void Window::notePictureSize() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(video_->window(), &w, &h);
    if (w <= 0 || h <= 0) return;
    const engine::PixelArea area = engine::Screen::playArea(w, h);
    device_->setPlayArea({area.x, area.y, area.w, area.h}, {static_cast<float>(w), static_cast<float>(h)});
    // As the device has it: the whole window, should it have no picture of the area's size.
    const engine::PixelRect drawn = device_->playArea();
    windowPixelsW_ = w;
    windowPixelsH_ = h;
    areaX_ = drawn.x;
    areaY_ = drawn.y;
    engine_->screen().width = drawn.w;
    engine_->screen().height = drawn.h;
}

void Window::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(video_->window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warningf("full screen could not be {}: {}", fullscreen_ ? "entered" : "left", SDL_GetError());
    device_->invalidate();
}

void Window::show() {
    device_->compose();
    SDL_RenderPresent(video_->renderer());
    device_->presented();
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
    const Vec2 px =
        engine::windowPointToPixels({x, y}, {static_cast<float>(ww), static_cast<float>(wh)},
                                    {static_cast<float>(windowPixelsW_), static_cast<float>(windowPixelsH_)});
    // Into the play area: a press on the backdrop is no press of the game's,
    // and a drag out of the area stays at its edge.
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const Vec2 inArea{px.x - static_cast<float>(areaX_), px.y - static_cast<float>(areaY_)};
    const bool outside = inArea.x < 0 || inArea.y < 0 || inArea.x > w || inArea.y > h;
    if (kind == kDown) pressOutside_ = outside;
    if (pressOutside_) {
        if (kind == kUp) pressOutside_ = false;
        return;
    }
    const Vec2 p{std::clamp(inArea.x, 0.0f, w), std::clamp(inArea.y, 0.0f, h)};
    engine::Input& in = engine_->input();
    if (kind == kDown)
        in.pointerDown(p);
    else if (kind == kMove)
        in.pointerMove(p);
    else
        in.pointerUp(p);
}

void Window::contact(int kind, int64_t device, int64_t id, float x, float y) {
    const Owner who = device == kMouseDevice ? Owner::Mouse : Owner::Finger;
    const bool owns = owner_ == who && ownerDevice_ == device && ownerId_ == id;
    if (kind == kDown) {
        if (owner_ != Owner::None) return;  // another contact drives the pointer
        owner_ = who;
        ownerDevice_ = device;
        ownerId_ = id;
        pointer(kDown, x, y);
    } else if (kind == kMove) {
        // The mouse moves the pointer while nothing holds it too (hovering, as before a press).
        if (owns || (who == Owner::Mouse && owner_ == Owner::None)) pointer(kMove, x, y);
    } else if (owns) {
        owner_ = Owner::None;
        pointer(kUp, x, y);  // the drag ends where its own contact was lifted
    }
}

void Window::saveSettings(const char* why) {
    const auto& settings = engine_->services().settings;
    if (!settings) return;
    if (settings->flush())
        Log::infof("settings saved: {}", why);
    else
        Log::warningf("settings could not all be saved as {}; see the lines above", why);
}

void Window::freeMemory() {
    const engine::sdl::SdlRenderDevice::Freed f = device_->freeUnseen();
    Log::infof(
        "low memory: freed {} atlas pages, {} texts and {} downloaded pictures not on screen ({} KB of "
        "textures); they are made again when drawn",
        f.pages, f.texts, f.pictures, f.bytes / 1024);
}

void Window::renewDevice() {
    Log::info("the renderer lost every texture; making them all again");
    // The old device's textures are gone with the GL context; a new device makes
    // them again, and the render system draws the frame whole.
    const engine::sdl::SdlRenderDevice::Made made = device_->made();
    renderer_->setDevice(nullptr);
    device_.reset();
    device_ = std::make_shared<engine::sdl::SdlRenderDevice>(video_->renderer(), engine_->services().assetsDir);
    device_->setBackdropPattern(kBackdropPattern);
    renderer_->setDevice(device_);
    notePictureSize();
    // The pictures on show as they were made, so that the frame after is the frame before.
    device_->remake(made);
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
            have = SDL_WaitEvent(&ev) != 0;
            waited = true;
        }
        if (!have) break;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(video_->window(), &ww, &wh);
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                saveSettings(ev.type == SDL_QUIT ? "the game is closing" : "the system is ending the game");
                closed_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                contact(ev.type == SDL_MOUSEBUTTONDOWN ? kDown : kUp, kMouseDevice, 0, static_cast<float>(ev.button.x),
                        static_cast<float>(ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                contact(kMove, kMouseDevice, 0, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, already heard as itself
                contact(ev.type == SDL_FINGERDOWN ? kDown
                        : ev.type == SDL_FINGERUP ? kUp
                                                  : kMove,
                        ev.tfinger.touchId, ev.tfinger.fingerId, ev.tfinger.x * static_cast<float>(ww),
                        ev.tfinger.y * static_cast<float>(wh));
                break;
            case SDL_KEYDOWN:
                if (!ev.key.repeat && (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
                    engine_->input().backKey();
                if (!ev.key.repeat && ev.key.keysym.sym == SDLK_F11) toggleFullscreen();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                // Android may end a game in the background without a word more.
                if (ev.type == SDL_APP_WILLENTERBACKGROUND) saveSettings("the game goes to the background");
                setPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
            case SDL_APP_LOWMEMORY: freeMemory(); break;
            case SDL_RENDER_TARGETS_RESET:
                Log::info("the renderer lost what its render targets held; drawing them again");
                device_->targetsLost();
                break;
            case SDL_RENDER_DEVICE_RESET: renewDevice(); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        device_->invalidate();  // the next frame is drawn whatever it holds
                        if (paused_) {          // show the paused frame again, at the new size
                            notePictureSize();
                            renderer_->draw();
                            if (device_->finishFrame()) show();
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
        if (closed_) break;
        if (waited && !paused_) break;
    }
    notePictureSize();  // cheap, and right whatever events the platform sends on a resize or turn
    return !closed_;
}

void Window::present() {
    const int sleep = static_cast<int>(engine_->screen().sleep);
    if (sleep != sleepApplied_) {
        if (engine_->screen().sleep == engine::SleepPolicy::NeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
        sleepApplied_ = sleep;
    }
    // A frame that changed nothing on screen is neither drawn nor presented.
    if (device_->finishFrame()) show();
    device_->endFrame();
}

double Window::elapsed() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double seconds =
        lastElapsed_ ? static_cast<double>(now - lastElapsed_) / static_cast<double>(SDL_GetPerformanceFrequency()) : 0;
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
