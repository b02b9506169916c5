// Shared pieces of the fuzz targets: a quiet log, a scratch folder of the target's
// own, and inputs cut into parts.
//
// A target that needs several files or arguments takes them from one input,
// separated by NUL bytes (which no JSON document, play script or argument holds).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/checkout_paths.h"
#include "core/log.h"

namespace fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

/// The input's NUL-separated parts (at least one, possibly empty).
inline std::vector<std::string_view> parts(std::string_view input, size_t most) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < most) {
        const size_t nul = input.find('\0');
        if (nul == std::string_view::npos) break;
        out.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    out.push_back(input);
    return out;
}

/// Log lines are what a bad input is expected to cause; echoing them would bury
/// libFuzzer's own report.
inline void quietLog() { engine::Log::setEcho(false); }

/// A folder under the system's temporary folder, made once for the process and
/// removed when it ends.
class ScratchDir {
public:
    ScratchDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "sprinkle-fuzz-XXXXXX").string();
        if (::mkdtemp(templ.data()))
            path_ = templ;
        else
            std::abort();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

    /// Writes `content` to `name` inside the folder; returns its path.
    std::string write(const std::string& name, std::string_view content) const {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(content.data(), std::streamsize(content.size()));
        return file.string();
    }

private:
    std::filesystem::path path_;
};

/// The scratch folder of the scene targets: copies of the shared objects our
/// scenes and tests include, and a scene written with up to four files it may
/// include (as shared/fuzz1.json ... shared/fuzz4.json).
class SceneScratch {
public:
    SceneScratch() {
        namespace fs = std::filesystem;
        for (const char* shared : {"/assets/scenes/shared", "/tests/scenes/include/shared"})
            fs::copy(checkout::sourceDir() + shared, dir_.path() / "shared",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    /// Writes the input's scene and its includes (NUL-separated); returns the scene's path.
    std::string writeScene(const uint8_t* data, size_t size) const {
        const auto files = parts(asText(data, size), 5);
        const std::string scene = dir_.write("scene.json", files[0]);
        for (size_t i = 1; i < 5; ++i)
            dir_.write("shared/fuzz" + std::to_string(i) + ".json", i < files.size() ? files[i] : "{}");
        return scene;
    }

private:
    ScratchDir dir_;
};

}  // namespace fuzz
