/*
 * Reads the scene list from JSON, checks each record and answers lookups by index, name or path.
 * Scene files are resolved against the table's own folder and stored in normal form, which the
 * path lookup relies on. Lookups walk the entries in order and return the first match or null.
 */
#include "core/build_table.h"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>

#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/field_codec.h"
#include "core/scene_file.h"

namespace engine {

void BuildTable::load(const std::string& tableFile) {
    const nlohmann::json doc = readJsonFile(tableFile);
    const std::string dir = std::filesystem::path(tableFile).parent_path().string();
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw SceneError(tableFile + ": expected { \"scenes\": [ ... ] }");
    // Entries gather in a local list and replace the table only after the last one passes, so a
    // throw leaves the previous table as it was.
    std::vector<SceneEntry> entries;
    std::set<int> indexes;
    int i = 0;
    for (const auto& s : doc["scenes"]) {
        const std::string where = tableFile + ": scenes[" + std::to_string(i++) + "]";
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() || !s.contains("name") ||
            !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            throw SceneError(where + " needs \"index\" (a whole number), \"name\" and \"file\"");
        // Read as the widest whole number first, so that a huge index cannot wrap into a small one.
        const auto index = s["index"].is_number_unsigned()
                               ? std::optional<std::uint64_t>(s["index"].get<std::uint64_t>())
                               : std::nullopt;
        if (!index || *index > static_cast<std::uint64_t>(kLargestBuildIndex))
            throw SceneError(fmt::format("{}: the build index {} is not from 0 to {}", where, excerpt(s["index"]),
                                         kLargestBuildIndex));
        std::string error;
        const auto path = pathInside(dir, s["file"].get<std::string>(), error);
        if (!path) throw SceneError(fmt::format("{}: {}", where, error));
        SceneEntry e{static_cast<int>(*index), s["name"].get<std::string>(),
                     std::filesystem::path(*path).lexically_normal().string()};
        if (!indexes.insert(e.index).second)
            throw SceneError(tableFile + ": build index " + std::to_string(e.index) + " is listed twice");
        entries.push_back(std::move(e));
    }
    entries_ = std::move(entries);
}

// The result points into entries_, so it holds only until the next load or add.
const SceneEntry* BuildTable::byIndex(int index) const {
    for (const auto& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

const SceneEntry* BuildTable::byName(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneEntry* BuildTable::byPath(const std::string& path) const {
    namespace fs = std::filesystem;
    // By name first: assets need not be files (an Android package, memory).
    const std::string normal = fs::path(path).lexically_normal().string();
    for (const auto& e : entries_)
        if (e.path == normal) return &e;
    std::error_code ec;
    // Asks the file system next, which matches a symlink or an absolute spelling of a relative
    // entry. With the error code, a path that doesn't exist counts as no match instead of
    // throwing.
    for (const auto& e : entries_)
        if (fs::equivalent(e.path, path, ec)) return &e;
    return nullptr;
}

}  // namespace engine
