/*
 * Answers whether a package id is installed from two sources: ids held in memory and a text file
 * with one id a line. A single query looks in memory first and then reads the file until it finds
 * a match. A snapshot reads the whole file once, merges both sources and hands them to
 * ListedInstalledApps, which never touches the disk. Later edits to the file or calls to install
 * therefore do not reach an existing snapshot.
 */
#include "runtime/services/installed_apps.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "core/data_file.h"

namespace engine {

namespace {
// Dropping '\r' lets a list saved with Windows line endings match.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
}  // namespace

DesktopInstalledApps::DesktopInstalledApps(const std::filesystem::path& dataDir,
                                           const std::vector<std::string>& alsoInstalled)
    : file_(dataDir / kFileName), extra_(alsoInstalled.begin(), alsoInstalled.end()) {}

std::vector<std::string> DesktopInstalledApps::parseList(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        // Without a comma the piece is the whole remainder. For example, "a, ,b" gives "a" and
        // "b", the blank piece being dropped.
        const std::string_view piece = trim(list.substr(0, comma));
        if (!piece.empty()) out.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

bool DesktopInstalledApps::readList(const std::function<bool(std::string_view)>& each, std::string& error) const {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec)))
        return true;  // no list: nothing installed
    // Never blocks on a FIFO or reads a device in its place.
    std::string why;
    const std::optional<std::string> text = readRegularFile(file_.string(), kFileCap, why);
    if (!text) {
        error = file_.string() + " " + why;
        return false;
    }
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view id = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (const size_t hash = id.find('#'); hash != std::string_view::npos) id = id.substr(0, hash);
        // Stopping early is still a successful read, so the function goes on to return true.
        if (const std::string_view trimmedId = trim(id); !trimmedId.empty() && !each(trimmedId)) break;
    }
    return true;
}

InstalledApps::Answer DesktopInstalledApps::query(std::string_view packageId) {
    Answer a;
    if (extra_.count(packageId)) {
        a.installed = true;
        return a;
    }
    readList(
        [&](std::string_view id) {
            // The last id seen decides the answer, so the reading must stop at the first match or
            // a later line would overwrite it.
            a.installed = id == packageId;
            return !a.installed;
        },
        a.error);
    return a;
}

std::shared_ptr<InstalledApps> DesktopInstalledApps::snapshot() {
    std::set<std::string, std::less<>> ids = extra_;
    std::string error;
    readList(
        [&](std::string_view id) {
            ids.emplace(id);
            return true;
        },
        error);
    // After a failed read the snapshot still knows the ids held in memory, and carries the error
    // for the rest.
    return std::make_shared<ListedInstalledApps>(std::move(ids), std::move(error));
}

InstalledApps::Answer ListedInstalledApps::query(std::string_view packageId) {
    Answer a;
    a.installed = ids_.count(packageId) > 0;
    // An id in the set is certain whatever happened to the file; only a "no" is in doubt after a
    // failed read.
    if (!a.installed) a.error = error_;
    return a;
}

}  // namespace engine
