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
// An entry { "include": "shared/x.json", ...keys } stands for the object in that
// file (relative to the scene's folder, never outside it) with the entry's keys
// laid over it; a complaint about it names the file that holds the bad value and
// the chain of includes that led there.
#pragma once

#include <nlohmann/json.hpp>

#include "core/json_file.h"

#include <string>
#include <vector>

namespace engine {

/// Objects may nest this many levels of children, and no deeper.
constexpr int kDeepestObject = 200;

class World;
class SceneObject;
class LoadContext;
class SaveContext;

/// Builds the objects of a scene document, outside the scene (not yet awake).
/// Throws SceneError; objects already made are then destroyed again.
std::vector<SceneObject*> buildObjects(World& world, const nlohmann::json& document, LoadContext& ctx);

/// One object (and its subtree) as scene data, for copies.
nlohmann::json saveObject(const SceneObject& object, SaveContext& ctx);
void assignCopyIds(const SceneObject& object, SaveContext& ctx, int& next);

}  // namespace engine
