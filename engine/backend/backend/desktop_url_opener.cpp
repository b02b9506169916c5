#include "backend/desktop_url_opener.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/log.h"

namespace engine {

namespace {
#if defined(__linux__) && !defined(__ANDROID__)
// SDL hands the address to xdg-open in a process it does not wait for, so a
// desktop without it would fail with no word: it is looked for first.
bool xdgOpenFound() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        const std::string candidate =
            (std::filesystem::path(dir.empty() ? "." : std::string(dir)) / "xdg-open").string();
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return false;
}
#endif
}  // namespace

bool DesktopUrlOpener::launch(const std::string& url) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (!xdgOpenFound()) {
        Log::errorf("cannot open {}: the desktop's opener xdg-open is not installed (Debian's package xdg-utils)", url);
        return false;
    }
#endif
    Log::infof("opening {}", url);
    // The address goes to the platform as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::errorf("cannot open {}: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
