// The desktop's list of installed apps: read at every query, or once for a
// snapshot, from a small regular file only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/services/installed_apps.h"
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

TEST(DesktopInstalledApps, ASnapshotAnswersFromOneReadingOfTheList) {
    const testsupport::DataDir folder;
    const fs::path list = fs::path(folder.path()) / DesktopInstalledApps::kFileName;
    DesktopInstalledApps apps(folder.path(), {"com.extra.game"});
    std::ofstream(list) << "com.studio.pizza\n# com.studio.soup\n";
    const auto snapshot = apps.snapshot();
    ASSERT_TRUE(snapshot);
    std::ofstream(list) << "com.studio.bread\n";  // installed after the snapshot was taken
    EXPECT_TRUE(snapshot->query("com.studio.pizza").installed);
    EXPECT_TRUE(snapshot->query("com.extra.game").installed);
    EXPECT_FALSE(snapshot->query("com.studio.soup").installed);
    EXPECT_FALSE(snapshot->query("com.studio.bread").installed) << "the snapshot keeps what it read";
    EXPECT_TRUE(apps.query("com.studio.bread").installed) << "a plain query reads the list again";

    // A list that cannot be read: each question of the snapshot says why, the extra ids still count.
    fs::remove(list);
    std::ofstream(list) << std::string(DesktopInstalledApps::kFileCap + 1, 'x');
    const auto broken = apps.snapshot();
    EXPECT_NE(broken->query("com.studio.pizza").error.find("is too large"), std::string::npos);
    EXPECT_TRUE(broken->query("com.extra.game").installed);
}

}  // namespace
