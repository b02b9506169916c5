/*
 * Puts an operation's argument into words, either its kind as a phrase with its article or its
 * value in parentheses as in a call: 3 gives (3), the string hi gives ("hi").
 */
#include "core/operation.h"

#include <fmt/format.h>

namespace engine {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
    }
    // An index that matches no enumerator, as a valueless variant gives through kindOf(), ends
    // here.
    return "?";
}

std::string describeArg(const Arg& a) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "()"; }
        std::string operator()(int i) const { return fmt::format("({})", i); }
        std::string operator()(bool b) const { return b ? "(true)" : "(false)"; }
        std::string operator()(float f) const { return fmt::format("({})", f); }
        std::string operator()(const std::string& s) const { return fmt::format("(\"{}\")", s); }
    };
    return std::visit(Visitor{}, a);
}

}  // namespace engine
