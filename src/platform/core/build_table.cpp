#include "platform/core/build_table.h"

#include <filesystem>

#include "platform/core/field_codec.h"
#include "platform/core/scene_file.h"

namespace engine {

void BuildTable::load(const std::string& tableFile) {
    const nlohmann::json doc = readJsonFile(tableFile);
    const std::filesystem::path dir = std::filesystem::path(tableFile).parent_path();
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw SceneError(tableFile + ": expected { \"scenes\": [ ... ] }");
    entries_.clear();
    int i = 0;
    for (const auto& s : doc["scenes"]) {
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() || !s.contains("name") ||
            !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            throw SceneError(tableFile + ": scenes[" + std::to_string(i) +
                             "] needs \"index\" (a whole number), \"name\" and \"file\"");
        SceneEntry e{s["index"].get<int>(), s["name"].get<std::string>(),
                     (dir / s["file"].get<std::string>()).lexically_normal().string()};
        if (byIndex(e.index)) throw SceneError(tableFile + ": build index " + std::to_string(e.index) + " is listed twice");
        entries_.push_back(std::move(e));
        ++i;
    }
}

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
    std::error_code ec;
    for (const auto& e : entries_)
        if (fs::equivalent(e.path, path, ec)) return &e;
    return nullptr;
}

}  // namespace engine
