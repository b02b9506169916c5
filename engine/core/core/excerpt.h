// Short excerpts of values for messages: whatever a file holds, a message that
// quotes it stays a line long and holds no control characters.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr std::size_t kExcerptLength = 60;

/// `text` cut to about `max` bytes (at a character boundary, marked "..."), with
/// control characters shown as '?'.
std::string excerpt(std::string_view text, std::size_t max = kExcerptLength);
inline std::string excerpt(const std::string& text, std::size_t max = kExcerptLength) {
    return excerpt(std::string_view(text), max);
}
inline std::string excerpt(const char* text, std::size_t max = kExcerptLength) {
    return excerpt(std::string_view(text), max);
}
/// A JSON value written out as JSON, cut the same way; never walks the whole value.
std::string excerpt(const nlohmann::json& value, std::size_t max = kExcerptLength);

}  // namespace engine
