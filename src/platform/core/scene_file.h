// Scene files: JSON documents of objects. Format:
//
//   { "objects": [ {
//       "id": "bowl",                 // optional; how other fields refer to it
//       "name": "MainBowl",           // what the code tests
//       "active": true,               // default true
//       "position": [x, y, z?],       // local; default 0
//       "rotation": z or [x, y, z],   // local Euler degrees
//       "scale": s or [x, y, z?],     // local; default 1
//       "components": [ { "type": "BoxCollider2D", "enabled": true, "size": [1, 1] } ],
//       "children": [ ... ] } ] }
//
// Every key is checked: an unknown key, component type, field or enum value
// refuses the file with a message naming the file, the object and the word.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class LoadContext;
class SaveContext;

/// Reads and parses a JSON file; throws SceneError with the file name and the
/// line and column of a syntax error.
nlohmann::json readJsonFile(const std::string& path);

/// Builds the objects of a scene document, outside the scene (not yet awake).
/// Throws SceneError; objects already made are then destroyed again.
std::vector<SceneObject*> buildObjects(Engine& engine, const nlohmann::json& document, LoadContext& ctx);

/// One object (and its subtree) as scene data, for copies.
nlohmann::json saveObject(const SceneObject& object, SaveContext& ctx);
void assignCopyIds(const SceneObject& object, SaveContext& ctx, int& next);

}  // namespace engine
