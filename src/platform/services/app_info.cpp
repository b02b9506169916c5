#include "platform/services/app_info.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace engine {

AppInfo AppInfo::load(const std::string& path) {
    AppInfo info;
    if (!std::filesystem::exists(path)) {
        Log::infof("no {}: using the built-in app settings", path);
        return info;
    }
    try {
        const nlohmann::json doc = readJsonFile(path);
        auto read = [&](const char* key, std::string& into) {
            if (!doc.contains(key)) return;
            if (doc[key].is_string())
                into = doc[key].get<std::string>();
            else
                Log::errorf("{}: '{}' must be a text; keeping '{}'", path, key, into);
        };
        read("identifier", info.identifier);
        read("storeWebPage", info.storeWebPage);
        read("privacyPolicyUrl", info.privacyPolicyUrl);
        read("adNetwork", info.adNetwork);
        if (info.adNetwork != "test" && info.adNetwork != "none") {
            Log::errorf("{}: 'adNetwork' must be \"test\" or \"none\", not '{}'; using \"none\"", path, info.adNetwork);
            info.adNetwork = "none";
        }
    } catch (const std::exception& e) {
        Log::errorf("{}; using the built-in app settings", e.what());
    }
    return info;
}

}  // namespace engine
