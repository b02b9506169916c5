// Whether another app is installed on the device, by its package identifier.
//
// On Android the answer comes from the package manager: the current activity's
// getPackageManager().getLaunchIntentForPackage(id) through JNI, installed when
// it returns an intent, not when it returns null; a Java exception is reported
// as the query's error. That backend is not built on the desktop; it implements
// this interface.
//
// DesktopInstalledApps answers from a list that a developer or a test keeps: the
// file installed_apps.txt in the settings folder (one package id a line, '#'
// starts a comment), read again at every query so that "installing" a game
// during a run is a matter of editing the file, plus the ids given on the
// command line (--installed ID,ID).
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InstalledApps {
public:
    struct Answer {
        bool installed = false;
        std::string error;  ///< the platform's query failed (then `installed` is false)
    };
    virtual ~InstalledApps() = default;
    virtual Answer query(std::string_view packageId) = 0;
};

class DesktopInstalledApps final : public InstalledApps {
public:
    static constexpr const char* kFileName = "installed_apps.txt";
    static constexpr size_t kFileCap = 64 * 1024;  ///< a longer list file is refused

    DesktopInstalledApps(std::filesystem::path dataDir, std::vector<std::string> alsoInstalled = {});
    Answer query(std::string_view packageId) override;
    /// Marks one more id as installed (tests, demos).
    void install(std::string packageId) { extra_.insert(std::move(packageId)); }

    /// The ids of a comma-separated list (--installed), empty pieces dropped.
    static std::vector<std::string> parseList(std::string_view commaSeparated);

private:
    std::filesystem::path file_;
    std::set<std::string, std::less<>> extra_;
};

}  // namespace engine
