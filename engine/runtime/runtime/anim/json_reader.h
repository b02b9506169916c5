// Checked reading of the animation data files (clips and controllers): every
// complaint names the file, the place in the document ("curves[1].property") and
// what was wrong, and is thrown as a SceneError.
#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

namespace engine {

class JsonReader {
public:
    explicit JsonReader(const std::string& file) : file_(file) {}

    [[noreturn]] void fail(const std::string& place, const std::string& what) const;
    /// Refuses a non-object, and any key not in `known` (listing the known ones).
    void onlyKeys(const nlohmann::json& obj, const std::string& place, std::initializer_list<const char*> known) const;
    std::string text(const nlohmann::json& v, const std::string& place) const;
    float number(const nlohmann::json& v, const std::string& place) const;

protected:
    const std::string& file_;
};

}  // namespace engine
