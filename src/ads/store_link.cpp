#include "ads/store_link.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/url_opener.h"

namespace ads {

void openStorePage(engine::Engine& engine, const std::vector<std::string>& packages, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(packages.size())) {
        engine::Log::errorf("{}: no game at entry {} of {} to open", what, index, packages.size());
        return;
    }
    const std::string url = kStoreLinkPrefix + packages[index];
    if (engine::UrlOpener* urls = engine.services().urls.get())
        urls->open(url);
    else
        engine::Log::errorf("{}: cannot open {}: this platform has no way to open pages", what, url);
}

}  // namespace ads
