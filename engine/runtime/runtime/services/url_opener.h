// Opening a web page or the store's page of a game.
//
// The game asks for two kinds of address: web pages (http/https) built from our own
// settings, and store deep links "market://details?id=PACKAGE". Anything else is refused
// with a log line, and a package id must look like one (letters, digits, '.', '_'), so a
// value from a downloaded feed can never become a command, a file or another scheme.
// The address a store link turns into on this platform is checked the same way before
// it is handed on.
//
// The desktop's opener is the backend's (backend/desktop_url_opener.h).
// RecordingUrlOpener keeps the addresses instead: headless runs and tests use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Opens `url` if it is an address we allow; returns false (with a log line) otherwise.
    bool open(std::string_view url);
    /// What `open` would hand to the platform for `url`, or nothing when it is refused.
    std::optional<std::string> addressFor(std::string_view url) const;

protected:
    /// Receives an address already checked and, for store links, already translated
    /// for this platform.
    virtual bool launch(const std::string& url) = 0;
    /// How a checked store deep link is opened here; by default unchanged.
    virtual std::string storeLink(const std::string& packageId) const;
};

/// True for a well-formed package id: letters, digits, '.' and '_', not starting with '.'.
bool isPackageId(std::string_view id);
/// The package id of a store deep link, when `url` is one and the id is well formed.
std::optional<std::string> storePackageOf(std::string_view url);
/// True for http:// and https:// addresses without spaces or control characters.
bool isWebAddress(std::string_view url);

class RecordingUrlOpener final : public UrlOpener {
public:
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool launch(const std::string& url) override;

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
