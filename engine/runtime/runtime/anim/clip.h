// Animation clips: timed changes of an object's transform, of its descendants'
// transforms and of any registered component field, plus events that call
// operations by name. A clip is a JSON file under assets/clips/:
//
//   { "name": "EggBreaking 1",          // what Animation::play(name) looks for; default: the file's stem
//     "length": 2.2,                    // seconds
//     "wrap": "once",                   // "once" (hold the last frame, stop) or "loop"
//     "curves": [
//       { "path": "Shell/Left", "property": "localRotation.z", "keys": [[0, 0], [0.4, 35]] },
//       { "path": "Yolk",       "property": "active",          "keys": [[0, false], [0.5, true]] },
//       { "path": "",           "property": "Image.color.a",   "keys": [[0, 1], [2.2, 0]] },
//       { "path": "",           "property": "Image.sprite",    "keys": [[0, "sprites/a.svg"], [1, "sprites/b.svg"]] } ],
//     "events": [
//       { "time": 0.3, "operation": "PlayEggSound", "int": 0 },
//       { "time": 2.2, "operation": "EggDone" } ] }
//
// Curves:
//   path      "" is the animated object itself; "A/B" is child B of its child A
//             (children by exact name, active or not).
//   property  localPosition.x|y|z, localRotation.x|y|z, localScale.x|y|z, active,
//             or Type.field / Type.field.part for a registered component type
//             (part: x, y, z or r, g, b, a of a vector or colour field).
//   keys      [time, value] pairs in time order. Numbers, vectors and colours
//             change linearly between keys; anything else (bools, sprites,
//             strings, whole numbers) holds each key's value until the next.
//             Before the first key the first value holds, after the last the last.
// Events: at `time` (0..length) the operation is called on every component of the
// animated object that has it, with at most one argument: "int", "float",
// "string" or "bool". Each event fires exactly once per pass, in time order
// (file order for equal times), including events at 0 and at the length.
//
// Every key of the file is checked when it loads: an unknown key, property,
// component type, field, part, or an operation that no registered type has,
// refuses the file with a message naming the file, the place and the word.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/operation.h"

namespace engine {

struct TypeInfo;
struct FieldInfo;

enum class WrapMode { Once, Loop };

/// What a curve drives.
enum class ClipChannel {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
    Field,  ///< a component field, through the type registry
};

struct ClipCurve {
    std::string path;
    std::string property;  ///< as written, for messages
    ClipChannel channel = ClipChannel::PositionX;
    const TypeInfo* type = nullptr;    ///< Field: the component type
    const FieldInfo* field = nullptr;  ///< Field: the field
    int part = -1;                     ///< Field: element of a vector or colour, or -1 for the whole field
    std::vector<float> times;
    std::vector<nlohmann::json> values;  ///< as written
    std::vector<float> numbers;          ///< numeric channels and parts: the values as numbers

    /// True when the curve is read as numbers (transform channels and field parts).
    bool numeric() const { return channel != ClipChannel::Active && (channel != ClipChannel::Field || part >= 0); }
    /// The numeric curve at time t, linear between keys.
    float sampleNumber(float t) const;
    /// The key in force at time t for stepped values: the last one at or before t.
    size_t stepIndex(float t) const;
    /// The segment that holds t: the key before it and how far along (0..1) t is.
    std::pair<size_t, float> segment(float t) const;
};

struct ClipEvent {
    float time = 0;
    std::string operation;
    Arg arg;
};

struct AnimationClip {
    std::string name;
    std::string file;   ///< how messages name it (long paths shortened)
    std::string asset;  ///< the asset path it was loaded by, whole: how it is found again
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  ///< in firing order
};

/// Builds a clip from its JSON document; `file` names it in messages. Throws
/// SceneError naming the file, the place (e.g. curves[2].property) and the word.
AnimationClip parseClip(const nlohmann::json& document, const std::string& file);
/// Reads and parses the clip file at `path` (syntax errors carry line and
/// column); `displayName` names it in messages only. A clip without a "name" is
/// named after the stem of `path`.
AnimationClip loadClipFile(const std::string& path, const std::string& displayName);

}  // namespace engine
