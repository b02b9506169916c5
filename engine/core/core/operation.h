// The argument that travels with an operation reached by name (a message, a
// delayed call, a button binding, a clip event): nothing, or one int, bool,
// float or string.
#pragma once

#include <string>
#include <variant>

namespace engine {

using Arg = std::variant<std::monostate, int, bool, float, std::string>;

enum class ArgKind { None, Int, Bool, Float, String };

inline ArgKind kindOf(const Arg& a) { return static_cast<ArgKind>(a.index()); }
const char* argKindName(ArgKind k);
std::string describeArg(const Arg& a);

}  // namespace engine
