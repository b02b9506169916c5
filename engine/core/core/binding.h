// A call wired in scene data: an operation by name on a target object, with
// or without one argument. Buttons, clip events and timers use it. In a scene:
//   { "target": "oven", "op": "OvenDoorClicked", "arg": true }
// The loader checks that some component of the target has the operation and
// takes that argument; otherwise the file is refused, naming the object and
// the word.
#pragma once

#include <string>

#include "core/field_codec.h"
#include "core/operation.h"
#include "core/scene_object.h"

namespace engine {

struct Binding {
    ObjectRef target;
    std::string op;
    Arg arg;

    bool empty() const { return op.empty(); }
    /// Sends the call to every component of the target that has the operation.
    /// Returns the number reached; a target that is gone logs an error.
    int send() const;
};

template <>
struct FieldCodec<Binding> {
    static void load(Binding& b, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json save(const Binding& b, SaveContext& ctx);
};

/// Reads an argument: a whole number is an int, other numbers floats.
Arg argFromJson(const nlohmann::json& v, LoadContext& ctx);
nlohmann::json argToJson(const Arg& a);

}  // namespace engine
