#include "app/app.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

#include "app/ad_network_setup.h"
#include "app/driver_chatter.h"
#include "app/feed_check.h"
#include "app/platform_services.h"
#include "app/play_script.h"
#include "app/window.h"
#include "game/game_types.h"
#include "core/asset_source.h"
#include "core/data_file.h"
#include "runtime/engine.h"
#include "core/excerpt.h"
#include "core/field_codec.h"
#include "core/log.h"
#include "core/output_file.h"
#include "runtime/screen.h"
#include "backend/mixer_audio_device.h"
#include "runtime/input.h"
#include "runtime/render/render_system.h"
#include "runtime/play/frame_loop.h"
#include "runtime/play/object_places.h"
#include "session/game_session.h"

namespace app {

namespace fs = std::filesystem;
using engine::Log;

namespace {

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

/// Opens the starting scene: a build index, a build-table name or a file.
/// `coming` hears of its file first (its pictures are got ready while it loads).
void openFirstScene(engine::Engine& e, const std::optional<std::string>& scene,
                    const std::function<void(const std::string&)>& coming) {
    auto& table = e.buildTable();
    if (!scene) {
        if (table.entries().empty()) throw engine::SceneError("the build table lists no scenes");
        const auto& first = table.entries().front();
        coming(first.path);
        e.loadSceneNow(first.path, first.index, first.name);
        return;
    }
    int index = 0;
    const std::string& s = *scene;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
    if (ec == std::errc() && p == s.data() + s.size()) {
        const auto* entry = table.byIndex(index);
        if (!entry) throw engine::SceneError(fmt::format("no scene has build index {}", index));
        coming(entry->path);
        e.loadSceneNow(entry->path, entry->index, entry->name);
    } else if (const auto* entry = table.byName(s)) {
        coming(entry->path);
        e.loadSceneNow(entry->path, entry->index, entry->name);
    } else if (fs::is_regular_file(s)) {
        coming(s);
        e.loadSceneNow(s);
    } else {
        throw engine::SceneError(
            fmt::format("'{}' is neither a build index, a scene name nor a scene file", engine::excerpt(s)));
    }
}

}  // namespace

std::vector<std::string> assetsSearchPath() {
    std::vector<std::string> path;
#ifdef __ANDROID__
    // The package's own assets, which SDL_RWFromFile reads by relative paths.
    path.push_back("");
#endif
    if (const std::string exe = executableDir(); !exe.empty()) path.push_back((fs::path(exe) / "assets").string());
    path.push_back("./assets");
#ifdef SPRINKLE_INSTALLED_ASSETS_DIR
    path.emplace_back(SPRINKLE_INSTALLED_ASSETS_DIR);  // in place: GCC 12 at -O3 warns falsely of a copy
#endif
    return path;
}

std::optional<std::string> findAssetsDir(const Options& o) {
    if (o.assetsDir) return *o.assetsDir;
    // A folder counts only with its build table in it, so that an unrelated
    // "assets" folder where the game happens to be started is passed over.
    // Asked of the opener: an Android package's assets are no files.
    for (const std::string& dir : assetsSearchPath()) {
        std::string error;
        if (SDL_RWops* rw =
                engine::openAsset((fs::path(dir) / "scenes" / "build.json").string(), engine::kDataFileLimit, error)) {
            SDL_RWclose(rw);
            return dir;
        }
    }
    return std::nullopt;
}

int run(const Options& o) {
    game::registerAllTypes();
    engine::Engine e;
    // The run's state outside any scene; it goes with the engine at the end.
    e.services().session = std::make_shared<game::GameSession>();
    if (o.seed) e.random().seed(*o.seed);
    const std::optional<std::string> found = findAssetsDir(o);
    if (!found) {
        std::string where;
        for (const std::string& dir : assetsSearchPath()) where += (where.empty() ? "" : ", ") + dir;
        std::fprintf(
            stderr,
            "sprinkle: found no assets folder (one holding scenes/build.json) in %s; name one with --assets DIR\n",
            where.c_str());
        return kBadInput;
    }
    const std::string& assets = *found;
    std::optional<PlayScript> script;
    try {
        e.buildTable().load((fs::path(assets) / "scenes" / "build.json").string());
        if (o.playScript) script = loadPlayScript(*o.playScript);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "sprinkle: %s\n", ex.what());
        return kBadInput;
    }

    // A screenshot path that can never take the picture fails now, not after the run.
    if (o.screenshot) {
        if (auto problem = engine::outputFileProblem(*o.screenshot)) {
            std::fprintf(stderr, "sprinkle: the screenshot cannot be saved: %s\n", problem->c_str());
            return kBadInput;
        }
    }

    // Headless runs draw nothing unless a screenshot is asked for, and then
    // into a hidden offscreen window.
    if (o.headless) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // The renderer asked for is SDL's own variable, which the video opening reads.
    if (o.renderer) ::setenv("SDL_RENDER_DRIVER", o.renderer->c_str(), 1);
    // What the sound and video drivers say while they start is kept for --log debug.
    DriverChatter chatter(!o.headless && engine::Log::echoLevel() > engine::LogLevel::Debug);
    installPlatformServices(e, o, assets, o.dataDir ? *o.dataDir : defaultDataDir());
    if (auto error = installStrings(e, o, assets)) {
        std::fprintf(stderr, "sprinkle: %s\n", error->c_str());
        return kBadInput;
    }
    // The picture's size until a window, if any, reports its own: the part of
    // it the game plays in (Screen::playArea).
    const engine::PixelArea play = engine::Screen::playArea(o.width, o.height);
    e.screen().width = play.w;
    e.screen().height = play.h;
    std::unique_ptr<Window> window;
    if (!o.headless || o.screenshot) {
        std::string error;
        WindowOptions wo;
        wo.hidden = o.headless;
        wo.width = o.width;
        wo.height = o.height;
        wo.sizeGiven = o.sizeGiven;
        wo.fullscreen = o.fullscreen;
        window = Window::open(e, wo, error);
        chatter.end();
        if (!window) {
            std::fprintf(stderr, "sprinkle: %s\n", error.c_str());
            return kBadInput;
        }
    }
    chatter.end();

    installAdNetwork(e, o);

    bool reachedScene = false;
    if (o.untilScene) {
        e.onSceneLoaded([&](engine::Engine& eng) {
            if (eng.currentSceneIndex() == *o.untilScene) reachedScene = true;
        });
    }
    try {
        openFirstScene(e, o.scene, [&](const std::string& file) {
            if (window) window->renderer().expectScene(fs::path(file).stem().string(), true);
        });
    } catch (const engine::SceneError& ex) {
        std::fprintf(stderr, "sprinkle: %s\n", ex.what());
        return kBadInput;
    }

    // Limits: --frames, --seconds, --until-scene; a script's end; and, headless,
    // a safety net so that a run never goes on for ever.
    constexpr double kSafetySeconds = 600;
    const bool windowed = !o.headless;
    const bool limited = o.frames || o.seconds;
    const long frameLimit =
        o.frames ? *o.frames
                 : engine::FrameLoop::secondsToFrames(static_cast<float>(o.seconds.value_or(kSafetySeconds)));
    bool shotTaken = false, windowClosed = false;
    // --realtime: frame n of a headless run ends no sooner than n/60 s after the
    // first, by the sound device's own clock (the samples it has mixed) where
    // there is one, so that a recording driver's file lines up with the game
    // time; each release of the pointer is logged with its time.
    using Clock = std::chrono::steady_clock;
    const auto* mixer = dynamic_cast<const engine::MixerAudioDevice*>(e.services().audio.get());
    const uint64_t mixStart = mixer ? mixer->mixedFrames() : 0;
    if (o.realtime && mixer) Log::infof("Game time 0 is sound sample {} ({} a second)", mixStart, mixer->sampleRate());
    const auto runStart = Clock::now();
    std::string pressedName;
    double pressedAt = 0;
    auto paceToClock = [&] {
        const engine::Input& in = e.input();
        if (in.pointerDownThisFrame()) {
            pressedName = in.pressedObject() ? in.pressedObject()->name() : "nothing";
            pressedAt = e.time().time;
        }
        if (in.pointerUpThisFrame())
            Log::infof("Released {} at {:.3f} s, held {:.3f} s", pressedName, e.time().time, e.time().time - pressedAt);
        const double due = e.time().frameCount / 60.0;
        if (mixer && mixer->sampleRate() > 0) {
            // The mix runs a buffer ahead of what is heard; a device that stops
            // mixing (none should) hands the pacing to the clock on the wall.
            const auto giveUp = Clock::now() + std::chrono::milliseconds(500);
            while (static_cast<double>(mixer->mixedFrames() - mixStart) / mixer->sampleRate() < due) {
                if (Clock::now() > giveUp) {
                    Log::error("the sound device stopped mixing; pacing by the clock instead");
                    mixer = nullptr;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (mixer) return;
        }
        std::this_thread::sleep_until(runStart +
                                      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
    };
    std::optional<std::string> shotError;
    // After each frame: the screenshot, the window, the limits. False ends the run.
    auto afterFrame = [&]() -> bool {
        if (o.screenshot && !shotTaken && e.time().time + 1e-6 >= o.screenshotAt) {
            if (o.headless) window->renderer().draw();
            shotError = window->screenshot(*o.screenshot);
            shotTaken = true;
            if (!shotError) Log::infof("screenshot saved to {} at {:.2f} s", *o.screenshot, e.time().time);
            return false;
        }
        if (o.headless && o.realtime) paceToClock();
        if (windowed) {
            window->present();
            window->pace();
            if (!window->pumpEvents()) {
                windowClosed = true;
                return false;
            }
        }
        if (reachedScene || e.quitRequested()) return false;
        if (windowed && !limited) return true;
        if (windowed && !o.frames) return e.time().time + 1e-6 < *o.seconds;
        return e.time().frameCount < frameLimit;
    };

    engine::FrameLoop loop(e);
    loop.setFrameHook(afterFrame);
    std::optional<std::string> playError;
    if (script) {
        // Scripts step fixed 1/60 s frames, in a window too (paced to real time).
        playError = runPlayScript(*script, e, loop);
        // After the script, the run goes on only until its limits, if any were given.
        if (!playError && (o.frames || o.seconds || o.untilScene || o.screenshot))
            loop.step(static_cast<int>(frameLimit));
    } else if (windowed) {
        // Real frame time, clamped so that a stall does not throw objects across the screen.
        constexpr double kLongestStep = 1.0 / 15.0;
        if (!window->pumpEvents()) windowClosed = true;
        window->elapsed();
        while (!windowClosed) {
            const double dt = std::min(window->elapsed(), kLongestStep);
            e.step(static_cast<float>(dt > 0 ? dt : 1.0 / 60.0));
            if (!afterFrame()) break;
        }
    } else if (frameLimit > 0) {
        loop.step(static_cast<int>(frameLimit));
    }

    if (shotError) {
        std::fprintf(stderr, "sprinkle: %s\n", shotError->c_str());
        return kRunFailed;
    }
    if (o.screenshot && !shotTaken && !windowClosed) {
        std::fprintf(stderr, "sprinkle: the run ended at %.2f s, before the screenshot time %.2f s\n", e.time().time,
                     o.screenshotAt);
        return kRunFailed;
    }
    if (o.dump) std::fputs(engine::dumpTree(e).c_str(), stdout);
    if (playError) {
        std::fprintf(stderr, "sprinkle: play step failed: %s\n", playError->c_str());
        return kRunFailed;
    }
    if (o.untilScene && !reachedScene) {
        std::fprintf(stderr, "sprinkle: scene %d did not open (the run ended in scene %d after %.2f s)\n",
                     *o.untilScene, e.currentSceneIndex(), e.time().time);
        return kRunFailed;
    }
    return kSuccess;
}

int runWithArgs(const std::vector<std::string>& args) {
    Options o;
    if (auto err = parseCommandLine(args, o)) {
        std::fprintf(stderr, "sprinkle: %s\n%s", err->c_str(), usage());
        return kBadInput;
    }
    if (o.help) {
        std::fputs(usage(), stdout);
        return kSuccess;
    }
    if (o.version) {
        std::puts(versionLine().c_str());
        return kSuccess;
    }
    // The terminal of a player's window gets what needs attention; a headless
    // run and the feed tools what happens (the tests and scripts read it).
    const bool windowed = !o.headless && !o.parseFeed && !o.checkFeed;
    engine::Log::setEchoLevel(o.logLevel.value_or(windowed ? engine::LogLevel::Warning : engine::LogLevel::Info));
    if (o.parseFeed) return parseFeedFile(*o.parseFeed);
    if (o.checkFeed) return checkFeed(*o.checkFeed, o);
    return run(o);
}

}  // namespace app
