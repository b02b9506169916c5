// The build table: every scene with its build index, its name and its file.
// Loaded from assets/scenes/build.json:
//   { "scenes": [ { "index": 0, "name": "0.Home", "file": "home.json" }, ... ] }
// File paths are relative to the table's own folder and stay inside it; build
// indexes are whole numbers from 0 to kLargestBuildIndex, each listed once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr int kLargestBuildIndex = 9999;

struct SceneEntry {
    int index = -1;
    std::string name;
    std::string path;  // resolved file path
};

class BuildTable {
public:
    /// Reads the table; throws SceneError naming the file and the problem.
    void load(const std::string& tableFile);
    void add(SceneEntry entry) { entries_.push_back(std::move(entry)); }
    const SceneEntry* byIndex(int index) const;
    const SceneEntry* byName(std::string_view name) const;
    /// The entry whose file is this path, if any.
    const SceneEntry* byPath(const std::string& path) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;
};

}  // namespace engine
