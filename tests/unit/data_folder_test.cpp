// Where the settings live: the platform's folder for the game (SDL_GetPrefPath),
// under a HOME and XDG_DATA_HOME of the test's own, and the one move of what an
// earlier version kept in the old folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/data_folder.h"
#include "core/log.h"
#include "support/data_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;

// Sets an environment variable for the test's length (unset for nullptr).
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { was_ ? ::setenv(name_.c_str(), was_->c_str(), 1) : ::unsetenv(name_.c_str()); }

private:
    std::string name_;
    std::optional<std::string> was_;
};

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DataFolder, IsThePlatformsFolderForTheGameByTheXdgRules) {
    testsupport::DataDir root;
    const std::string home = root.path() + "/home", xdg = root.path() + "/xdg";
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string dir;
    };
    const Case cases[] = {
        {xdg.c_str(), xdg + "/sprinkle-games/sprinkle"},
        {"relative/data", home + "/.local/share/sprinkle-games/sprinkle"},  // a relative one is ignored
        {"", home + "/.local/share/sprinkle-games/sprinkle"},
        {nullptr, home + "/.local/share/sprinkle-games/sprinkle"},
    };
    EnvVar h("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvVar x("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(app::defaultDataDir(), c.dir);
        EXPECT_TRUE(fs::is_directory(c.dir)) << "made, ready for the settings";
    }
}

TEST(DataFolder, SettingsOfTheOldFolderAreMovedOnceAndNeverOverANewerOne) {
    testsupport::DataDir root;
    const std::string home = root.path() + "/home";
    EnvVar h("HOME", home.c_str());
    EnvVar x("XDG_DATA_HOME", nullptr);
    const fs::path old = home + "/.local/share/sprinkle", now = home + "/.local/share/sprinkle-games/sprinkle";
    Log::setEcho(false);

    // Only the old folder: both files move, and the old folder goes once empty.
    fs::create_directories(old);
    std::ofstream(old / "settings.json") << R"({"Accepted": 1, "SoundOn": 0})";
    std::ofstream(old / "installed_apps.txt") << "com.example.other\n";
    Log::clear();
    EXPECT_EQ(app::defaultDataDir(), now.string());
    EXPECT_EQ(read(now / "settings.json"), R"({"Accepted": 1, "SoundOn": 0})");
    EXPECT_EQ(read(now / "installed_apps.txt"), "com.example.other\n");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(Log::contains("moved " + (old / "settings.json").string()));
    EXPECT_FALSE(fs::exists(now / "settings.json.moving"));
    EXPECT_EQ(app::defaultDataDir(), now.string()) << "again: nothing left to move";

    // Both hold settings: the new folder's are kept, the old ones left as they are, with a line.
    fs::create_directories(old);
    std::ofstream(old / "settings.json") << R"({"Accepted": 0})";
    std::ofstream(old / "notes.txt") << "someone's";
    Log::clear();
    EXPECT_EQ(app::defaultDataDir(), now.string());
    EXPECT_EQ(read(now / "settings.json"), R"({"Accepted": 1, "SoundOn": 0})");
    EXPECT_EQ(read(old / "settings.json"), R"({"Accepted": 0})");
    EXPECT_TRUE(Log::contains((now / "settings.json").string() + " is kept and " + (old / "settings.json").string() +
                              " left as it is"));

    // A file of another name in the old folder keeps the folder.
    fs::remove(now / "settings.json");
    EXPECT_EQ(app::defaultDataDir(), now.string());
    EXPECT_EQ(read(now / "settings.json"), R"({"Accepted": 0})");
    EXPECT_EQ(read(old / "notes.txt"), "someone's");
}

TEST(DataFolder, AFileThatCannotBeMovedStaysWhereItIs) {
    testsupport::DataDir root;
    const fs::path from = root.path() + "/old", to = root.path() + "/new";
    fs::create_directories(from);
    fs::create_directories(to / "settings.json.moving" / "in the way");  // the copy cannot be made
    std::ofstream(from / "settings.json") << R"({"Rated": 1})";
    Log::setEcho(false);
    Log::clear();
    app::moveLegacyData(from.string(), to.string());
    EXPECT_EQ(read(from / "settings.json"), R"({"Rated": 1})");
    EXPECT_FALSE(fs::exists(to / "settings.json"));
    EXPECT_TRUE(Log::contains((from / "settings.json").string() + " could not be moved to"));
}

}  // namespace
