#include "runtime/services/url_opener.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "core/excerpt.h"
#include "core/log.h"

namespace engine {

namespace {
constexpr std::string_view kStorePrefix = "market://details?id=";

bool plainCharacters(std::string_view s) {
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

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

bool isWebAddress(std::string_view url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    const size_t hostStart = url.find("://") + 3;
    // A host must follow: "https:///etc/passwd" names none.
    return web && url.size() > hostStart && url[hostStart] != '/' && plainCharacters(url);
}

bool isPackageId(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.front() == '.') return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    return true;
}

std::optional<std::string> storePackageOf(std::string_view url) {
    if (!url.starts_with(kStorePrefix)) return std::nullopt;
    const std::string_view id = url.substr(kStorePrefix.size());
    if (!isPackageId(id)) return std::nullopt;
    return std::string(id);
}

std::string UrlOpener::storeLink(const std::string& packageId) const { return std::string(kStorePrefix) + packageId; }

std::optional<std::string> UrlOpener::addressFor(std::string_view url) const {
    std::string address;
    if (auto package = storePackageOf(url))
        address = storeLink(*package);
    else if (isWebAddress(url))
        address = std::string(url);
    else
        return std::nullopt;
    // What a translation made is checked again: a setting behind it may be anything.
    if (!isWebAddress(address) && !storePackageOf(address)) return std::nullopt;
    return address;
}

bool UrlOpener::open(std::string_view url) {
    if (auto address = addressFor(url)) return launch(*address);
    Log::errorf("refused to open '{}': only web pages and store pages of a package may be opened", excerpt(url));
    return false;
}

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

bool RecordingUrlOpener::launch(const std::string& url) {
    Log::infof("open URL {}", url);
    opened_.push_back(url);
    return true;
}

}  // namespace engine
