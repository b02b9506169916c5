// A data folder of its own for one test run of the app (--data-dir), removed
// afterwards, so that runs share no settings (consent above all).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class DataDir {
public:
    DataDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "sprinkle-test-XXXXXX").string();
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    ~DataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    /// Empty when the folder could not be made.
    const std::string& path() const { return path_; }
    /// The settings file as it stands (empty when there is none).
    std::string settings() const {
        std::ifstream in(std::filesystem::path(path_) / "settings.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeSettings(const std::string& json) const {
        std::ofstream(std::filesystem::path(path_) / "settings.json") << json;
    }

private:
    std::string path_;
};

}  // namespace testsupport
