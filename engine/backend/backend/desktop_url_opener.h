// DesktopUrlOpener hands the address to the platform (SDL_OpenURL: xdg-open on a Linux
// desktop, started directly, never through a shell). The desktop has no store app, so a
// store deep link opens the store's web page for the same package. A failure is logged
// with its cause (on Linux: xdg-open missing, which SDL would not report).
#pragma once

#include <string>

#include "runtime/services/url_opener.h"

namespace engine {

class DesktopUrlOpener final : public UrlOpener {
public:
    /// `storeWebPage` is the store's web page prefix, followed by a package id.
    explicit DesktopUrlOpener(std::string storeWebPage) : storeWebPage_(std::move(storeWebPage)) {}

protected:
    bool launch(const std::string& url) override;
    std::string storeLink(const std::string& packageId) const override { return storeWebPage_ + packageId; }

private:
    std::string storeWebPage_;
};

}  // namespace engine
