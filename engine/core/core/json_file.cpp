#include "core/json_file.h"

#include <fmt/format.h>

#include <optional>

#include "core/asset_source.h"
#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/field_codec.h"

namespace engine {

namespace {

using json = nlohmann::json;

struct Place {
    size_t line = 1, column = 1;
};

Place placeOf(const std::string& text, size_t offset) {
    Place p;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

/// Where the nesting first goes deeper than `maxDepth`, if it does. Counts brackets
/// outside strings; the parser judges everything else.
std::optional<size_t> tooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

/// The library's document builder, keeping where a parse failed instead of throwing.
class Builder {
public:
    explicit Builder(json& root) : dom_(root, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(std::string& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
        failed_ = true;
        position_ = position;
        // The library's text names the token in full: it can be a whole file long.
        if (e.id == 406) {
            // Read up to one past the number; point at its first digit.
            position_ = position >= token.size() ? position - token.size() + 1 : 0;
            what_ = fmt::format("the number {} is out of range", excerpt(token));
        } else {
            std::string what = e.what();
            if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
            what_ = excerpt(what, 200);
        }
        return false;
    }

    bool failed() const { return failed_; }
    size_t position() const { return position_; }
    const std::string& what() const { return what_; }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    bool failed_ = false;
    size_t position_ = 0;
    std::string what_;
};

}  // namespace

json parseJson(const std::string& text, const std::string& name, int maxDepth) {
    if (auto at = tooDeep(text, maxDepth)) {
        const Place p = placeOf(text, *at);
        throw SceneError(
            fmt::format("{}:{}:{}: the document nests deeper than {} levels", name, p.line, p.column, maxDepth));
    }
    json root;
    Builder builder(root);
    try {
        json::sax_parse(text, &builder);
    } catch (const json::exception& e) {  // nothing should reach here; refuse the file if it does
        throw SceneError(fmt::format("{}: {}", name, excerpt(e.what(), 200)));
    }
    if (builder.failed()) {
        // The byte offset is one past the offending character.
        const Place p = placeOf(text, builder.position() > 0 ? builder.position() - 1 : 0);
        throw SceneError(fmt::format("{}:{}:{}: {}", name, p.line, p.column, builder.what()));
    }
    return root;
}

json readJsonFile(const std::string& path, int maxDepth) {
    std::string error;
    const std::optional<std::string> text = readAsset(path, kDataFileLimit, error);
    if (!text) throw SceneError(path + ": " + error);
    return parseJson(*text, path, maxDepth);
}

}  // namespace engine
