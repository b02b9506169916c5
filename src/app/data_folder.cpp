#include "app/data_folder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/app.h"
#include "core/log.h"

namespace fs = std::filesystem;
using engine::Log;

namespace app {

namespace {

bool usableXdg(const char* xdg) { return xdg && *xdg && fs::path(xdg).is_absolute(); }

/// `from` copied to `to` through a temporary file beside it, flushed to the disk
/// before it takes the name, so that a crash midway leaves the old file whole.
bool copyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    const fs::path tmp = to.string() + ".moving";
    std::error_code ec;
    if (!fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec)) {
        error = ec.message();
        return false;
    }
    const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) error = "it could not be written to the disk";
    if (synced) fs::rename(tmp, to, ec);
    if (!synced || ec) {
        if (ec) error = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::string legacyDataDir() {
    // A relative XDG_DATA_HOME is invalid and to be ignored, as the XDG base
    // directory rules say: it would put the settings wherever the game was started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); usableXdg(xdg)) return (fs::path(xdg) / "sprinkle").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "sprinkle").string();
    return {};
}

void moveLegacyData(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec) || fs::equivalent(from, to, ec)) return;
    bool moved = false;
    for (const char* name : {"settings.json", "installed_apps.txt"}) {
        const fs::path old = fs::path(from) / name, now = fs::path(to) / name;
        if (!fs::is_regular_file(old, ec)) continue;
        if (fs::exists(now, ec)) {
            Log::warningf("{} is kept and {} left as it is: both folders hold one", now.string(), old.string());
            continue;
        }
        std::string error;
        if (!copyDurably(old, now, error)) {
            Log::errorf("{} could not be moved to {} ({}); it stays where it is", old.string(), now.string(), error);
            continue;
        }
        fs::remove(old, ec);
        Log::infof("moved {} to {}", old.string(), now.string());
        moved = true;
    }
    if (moved) fs::remove(from, ec);  // only when nothing else is left in it
}

std::string defaultDataDir() {
    // SDL takes XDG_DATA_HOME as it is; one the XDG rules ignore is ignored here too.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !usableXdg(xdg)) ::unsetenv("XDG_DATA_HOME");
    const std::string legacy = legacyDataDir();
    char* pref = SDL_GetPrefPath(kPrefOrg, kPrefApp);
    if (!pref) {
        Log::warningf("the platform names no folder for the game's data ({}); using {}", SDL_GetError(),
                      legacy.empty() ? "sprinkle-data" : legacy);
        return legacy.empty() ? "sprinkle-data" : legacy;
    }
    std::string dir = pref;
    SDL_free(pref);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    moveLegacyData(legacy, dir);
    return dir;
}

}  // namespace app
