/*
 * Builds the app's settings by starting from the defaults in AppInfo and overwriting them key by
 * key from a JSON file. A file that is missing, unreadable, malformed or not an object leaves
 * every default in place, and the caller learns of it only from the log. Once the file has parsed,
 * each key stands alone: a bad value costs that key and no other.
 */
#include "runtime/services/app_info.h"

#include <optional>

#include "core/asset_source.h"
#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/json_file.h"
#include "core/log.h"
#include "core/scene_file.h"
#include "runtime/services/url_opener.h"

namespace engine {

AppInfo AppInfo::load(const std::string& path) {
    AppInfo info;
    std::string error;
    bool missing = false;
    const std::optional<std::string> text = readAsset(path, kDataFileLimit, error, &missing);
    // Tested before the general failure, because running without the file is a normal case and is
    // logged as information, not as an error.
    if (missing) {
        Log::infof("no {}: using the built-in app settings", path);
        return info;
    }
    if (!text) {
        Log::errorf("{}: {}; using the built-in app settings", path, error);
        return info;
    }
    try {
        const nlohmann::json doc = parseJson(*text, path);
        if (!doc.is_object()) {
            Log::errorf("{}: must hold one object of settings; using the built-in app settings", path);
            return info;
        }
        // Each value is checked for what it becomes: a package id, the start of a web
        // address, a web address. A bad one keeps the built-in value.
        auto read = [&](const char* key, std::string& into, bool (*valid)(const std::string&), const char* what) {
            if (!doc.contains(key)) return;
            if (!doc[key].is_string()) {
                Log::errorf("{}: '{}' must be a text; keeping '{}'", path, key, into);
                return;
            }
            const std::string value = doc[key].get<std::string>();
            if (!valid(value)) {
                Log::errorf("{}: '{}' must be {}, not '{}'; keeping '{}'", path, key, what, excerpt(value), into);
                return;
            }
            into = value;
        };
        read(
            "identifier", info.identifier, [](const std::string& v) { return isPackageId(v); },
            "a package id (letters, digits, '.' and '_')");
        // The value is only the front part of an address, so a sample package id is joined to it
        // for the test; what gets stored is the value without it.
        read(
            "storeWebPage", info.storeWebPage, [](const std::string& v) { return isWebAddress(v + "com.example"); },
            "the start of an http:// or https:// address");
        read(
            "privacyPolicyUrl", info.privacyPolicyUrl, [](const std::string& v) { return isWebAddress(v); },
            "an http:// or https:// address");
        // Any text passes here because the allowed names are compared after the read. The
        // comparison is case-sensitive, so "Test" ends up as "none".
        read(
            "adNetwork", info.adNetwork, [](const std::string&) { return true; }, "");
        read(
            "mainPlistUrl", info.mainPlistUrl, [](const std::string& v) { return v.empty() || isWebAddress(v); },
            "an http:// or https:// address, or empty for no house-ad feed");
        if (info.adNetwork != "test" && info.adNetwork != "none") {
            Log::errorf("{}: 'adNetwork' must be \"test\" or \"none\", not '{}'; using \"none\"", path,
                        excerpt(info.adNetwork));
            info.adNetwork = "none";
        }
    } catch (const std::exception& e) {
        Log::errorf("{}; using the built-in app settings", e.what());
    }
    return info;
}

}  // namespace engine
