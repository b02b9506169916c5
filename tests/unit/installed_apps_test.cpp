// The desktop's list of installed apps: read at every query, from a small regular file only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/services/installed_apps.h"
#include "support/data_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::DesktopInstalledApps;

TEST(DesktopInstalledApps, AnswersFromTheListAndRefusesWhatIsNoList) {
    const testsupport::DataDir folder;  // a folder of this run's own
    const fs::path dir = folder.path();
    const fs::path list = dir / DesktopInstalledApps::kFileName;
    DesktopInstalledApps apps(dir, {"com.extra.game"});

    EXPECT_FALSE(apps.query("com.studio.pizza").installed) << "no list: nothing installed";
    EXPECT_TRUE(apps.query("com.extra.game").installed);

    std::ofstream(list) << "# installed here\ncom.studio.pizza  # a comment\r\n\ncom.studio.bread";
    EXPECT_TRUE(apps.query("com.studio.pizza").installed);
    EXPECT_TRUE(apps.query("com.studio.bread").installed) << "the last line needs no line break";
    EXPECT_FALSE(apps.query("com.studio").installed);

    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* error;
    };
    const Case cases[] = {
        {"a FIFO, which would wait for a writer", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", list); }, "is not a regular file"},
        {"a list too long", [&] { std::ofstream(list) << std::string(DesktopInstalledApps::kFileCap + 1, 'x'); },
         "is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(list);
        c.plant();
        const auto answer = apps.query("com.studio.pizza");
        EXPECT_FALSE(answer.installed);
        EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
    }
}

}  // namespace
