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
// command line (--installed ID,ID). Its snapshot reads the file once and
// answers every query from that reading (the feed, which asks about every game
// of its documents at once: thousands of games must not read the file thousands
// of times in one frame).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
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
    /// Answers for many queries in a row, from one reading of the platform's
    /// list made now. Null when the platform has no list to read once (it
    /// answers each query on its own): then ask it.
    virtual std::shared_ptr<InstalledApps> snapshot() { return nullptr; }
};

/// Answers from a fixed set of ids; when the list behind it could not be read,
/// every id outside `ids` answers with `error`.
class ListedInstalledApps final : public InstalledApps {
public:
    ListedInstalledApps(std::set<std::string, std::less<>> ids, std::string error)
        : ids_(std::move(ids)), error_(std::move(error)) {}
    Answer query(std::string_view packageId) override;

private:
    std::set<std::string, std::less<>> ids_;
    std::string error_;
};

class DesktopInstalledApps final : public InstalledApps {
public:
    static constexpr const char* kFileName = "installed_apps.txt";
    static constexpr size_t kFileCap = 64 * 1024;  ///< a longer list file is refused

    DesktopInstalledApps(const std::filesystem::path& dataDir, const std::vector<std::string>& alsoInstalled = {});
    Answer query(std::string_view packageId) override;
    std::shared_ptr<InstalledApps> snapshot() override;
    /// Marks one more id as installed (tests, demos).
    void install(std::string packageId) { extra_.insert(std::move(packageId)); }

    /// The ids of a comma-separated list (--installed), empty pieces dropped.
    static std::vector<std::string> parseList(std::string_view commaSeparated);

private:
    /// Hands each id of the file to `each` until it answers false; false with
    /// `error` set when the file cannot be read.
    bool readList(const std::function<bool(std::string_view)>& each, std::string& error) const;

    std::filesystem::path file_;
    std::set<std::string, std::less<>> extra_;
};

}  // namespace engine
