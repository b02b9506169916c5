// Reading JSON documents from files: every failure of the JSON library (bad
// syntax, a number beyond a double's range, nesting too deep) comes back as one
// SceneError naming the file, the line and the column.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

/// Deep enough for any scene (objects nest up to kDeepestObject levels, two JSON
/// levels each), shallow enough that nothing that walks a document can run out of stack.
constexpr int kJsonDepthLimit = 512;

/// Parses `text`; `name` names it in messages. Throws SceneError.
nlohmann::json parseJson(const std::string& text, const std::string& name, int maxDepth = kJsonDepthLimit);
/// Reads the asset `path` (through asset_source.h, at most kDataFileLimit bytes) and parses. Throws SceneError.
nlohmann::json readJsonFile(const std::string& path, int maxDepth = kJsonDepthLimit);

}  // namespace engine
