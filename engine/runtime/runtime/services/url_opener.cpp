/*
 * Decides which addresses may leave the game and hands the accepted ones to the platform's launch.
 * An address is sorted as a store link or a web page, a store link is rebuilt from its package id
 * alone, and the outcome must pass the same tests before launch sees it.
 */
#include "runtime/services/url_opener.h"

#include <cctype>

#include "core/excerpt.h"
#include "core/log.h"

namespace engine {

namespace {
constexpr std::string_view kStorePrefix = "market://details?id=";

// The bytes are read as unsigned, so those of non-ASCII letters count as above 0x7f and pass; as
// signed chars they would be negative and fail the first test.
bool plainCharacters(std::string_view s) {
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    // Without "://" the find gives npos and the sum wraps round to 2; `web` is false then, so the
    // value goes unused.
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

bool RecordingUrlOpener::launch(const std::string& url) {
    Log::infof("open URL {}", url);
    opened_.push_back(url);
    return true;
}

}  // namespace engine
