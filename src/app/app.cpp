#include "app/app.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/play_script.h"
#include "game/game_types.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/services/settings_store.h"
#include "platform/testing/harness.h"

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
void openFirstScene(engine::Engine& e, const std::optional<std::string>& scene) {
    auto& table = e.buildTable();
    if (!scene) {
        if (table.entries().empty()) throw engine::SceneError("the build table lists no scenes");
        const auto& first = table.entries().front();
        e.loadSceneNow(first.path, first.index, first.name);
        return;
    }
    int index = 0;
    const std::string& s = *scene;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
    if (ec == std::errc() && p == s.data() + s.size()) {
        const auto* entry = table.byIndex(index);
        if (!entry) throw engine::SceneError(fmt::format("no scene has build index {}", index));
        e.loadSceneNow(entry->path, entry->index, entry->name);
    } else if (const auto* entry = table.byName(s)) {
        e.loadSceneNow(entry->path, entry->index, entry->name);
    } else if (fs::is_regular_file(s)) {
        e.loadSceneNow(s);
    } else {
        throw engine::SceneError(fmt::format("'{}' is neither a build index, a scene name nor a scene file", s));
    }
}

}  // namespace

std::string findAssetsDir(const Options& o) {
    if (o.assetsDir) return *o.assetsDir;
    const fs::path beside = fs::path(executableDir()) / "assets";
    if (fs::is_directory(beside)) return beside.string();
    return "assets";
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "sprinkle").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "sprinkle").string();
    return "sprinkle-data";
}

int run(const Options& o) {
    game::registerAllTypes();
    engine::Engine e;
    if (o.seed) e.random().seed(*o.seed);
    e.services().settings = std::make_shared<engine::FileSettingsStore>(o.dataDir ? *o.dataDir : defaultDataDir());

    const std::string assets = findAssetsDir(o);
    e.services().assetsDir = assets;
    std::optional<PlayScript> script;
    try {
        e.buildTable().load((fs::path(assets) / "scenes" / "build.json").string());
        if (o.playScript) script = loadPlayScript(*o.playScript);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "sprinkle: %s\n", ex.what());
        return kBadInput;
    }

    if (!o.headless) Log::info("no window yet in this build: running headless");
    if (o.screenshot) {
        std::fprintf(stderr, "sprinkle: --screenshot needs the presentation layer, which this build lacks\n");
        return kBadInput;
    }

    bool reachedScene = false;
    if (o.untilScene) {
        e.onSceneLoaded([&](engine::Engine& eng) {
            if (eng.currentSceneIndex() == *o.untilScene) reachedScene = true;
        });
    }
    try {
        openFirstScene(e, o.scene);
    } catch (const engine::SceneError& ex) {
        std::fprintf(stderr, "sprinkle: %s\n", ex.what());
        return kBadInput;
    }

    // Limits: --frames, --seconds, --until-scene; a script's end; and a safety net
    // so that a headless run never goes on for ever.
    constexpr double kSafetySeconds = 600;
    const long frameLimit = o.frames ? *o.frames
                                     : engine::Harness::secondsToFrames(static_cast<float>(o.seconds.value_or(kSafetySeconds)));
    engine::Harness h(e);
    h.setFrameHook([&] {
        if (reachedScene || e.quitRequested()) return false;
        return e.time().frameCount < frameLimit;
    });

    std::optional<std::string> playError;
    if (script) {
        playError = runPlayScript(*script, e, h);
        // After the script, the run goes on only until its limits, if any were given.
        if (!playError && (o.frames || o.seconds || o.untilScene)) h.step(static_cast<int>(frameLimit));
    } else if (frameLimit > 0) {
        h.step(static_cast<int>(frameLimit));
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
    return run(o);
}

}  // namespace app
