/*
 * Shape and type checks for JSON values, all ending in one throwing function. The caller passes
 * the place along with each value, since a JSON value does not know where it sits in the document.
 */
#include "runtime/anim/json_reader.h"
#include "core/excerpt.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/field_codec.h"

namespace engine {

void JsonReader::fail(const std::string& place, const std::string& what) const {
    throw SceneError(place.empty() ? fmt::format("{}: {}", file_, what)
                                   : fmt::format("{}: {}: {}", file_, place, what));
}

void JsonReader::onlyKeys(const nlohmann::json& obj, const std::string& place,
                          std::initializer_list<const char*> known) const {
    // fail() does not return, so the loop below runs only on an object.
    if (!obj.is_object()) fail(place, "expected an object, found " + excerpt(obj));
    for (const auto& item : obj.items()) {
        const std::string& key = item.key();
        // Comparing through std::string matches the characters, not the pointers.
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) != known.end()) continue;
        std::string list;
        for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
        fail(place, fmt::format("unknown key '{}' (known: {})", excerpt(key), list));
    }
}

std::string JsonReader::text(const nlohmann::json& v, const std::string& place) const {
    if (!v.is_string()) fail(place, "expected a string, found " + excerpt(v));
    return v.get<std::string>();
}

// Takes whole numbers as well as fractions, so 3 reads as 3.0, but refuses the string "3" and
// true.
float JsonReader::number(const nlohmann::json& v, const std::string& place) const {
    if (!v.is_number()) fail(place, "expected a number, found " + excerpt(v));
    return v.get<float>();
}

}  // namespace engine
