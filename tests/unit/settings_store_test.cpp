/*
 * Checks the file-backed settings store against a real disk: values are set through one store,
 * then read back through a second one opened on the same directory, so that only what reached the
 * file counts. Each test works in its own temporary directory and judges failures by the shared
 * log, whose error counts run from the last clear, so clearing has to come before the step under
 * test. Damaged or odd files are planted before a store opens, because opening is when they are
 * set aside or removed. The last test forks a writer, kills it in the middle of its saves and
 * compares the file with the writes reported over a pipe.
 */
#include "runtime/services/settings_store.h"

#include "core/log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as given, so they can be compared later. The stream closes
// on return, which puts the text in the file before a store opens it.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened gives an empty string, so comparing with non-empty text also proves
// that the file is there.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the error entries now in the log, so a test that wants only its latest step clears the
// log first.
int errorCount() {
    int n = 0;
    for (const auto& e : Log::entries()) n += e.level == LogLevel::Error;
    return n;
}

// True when one error line mentions both texts.
bool errorLineWith(const std::string& a, const std::string& b) {
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Error && e.text.find(a) != std::string::npos && e.text.find(b) != std::string::npos)
            return true;
    return false;
}

// Printed with failed checks, since echoing is off while these tests run.
std::string logText() {
    std::string all;
    for (const auto& e : Log::entries()) all += e.text + "\n";
    return all;
}

// Bare names of the direct entries, in whatever order the file system gives them, so callers must
// not rely on the order.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        std::string name = (fs::temp_directory_path() / "sprinkle-settings-XXXXXX").string();
        // mkdtemp writes the chosen letters over the six X's in place, so the string needs a
        // writable buffer and holds the real path only after this call.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        // With an error code the removal reports trouble without throwing, so cleaning up cannot
        // fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Log::clear();
        Log::setEcho(true);
    }

    fs::path dir;
};

TEST_F(SettingsStoreTest, MissingAndMismatchedKeysReadDefaults) {
    FileSettingsStore s(dir);
    EXPECT_EQ(s.getInt("Accepted"), 0);
    EXPECT_EQ(s.getString("InterstitialLink"), "");
    EXPECT_FALSE(s.hasKey("Rated"));

    s.setString("CPF", "abc");
    EXPECT_TRUE(s.hasKey("CPF"));
    // A number asked of a key that holds text gives the default, with no attempt at conversion and
    // no error in the log.
    EXPECT_EQ(s.getInt("CPF"), 0);

    s.setInt("CPF", 7);  // replaces the text
    EXPECT_EQ(s.getInt("CPF"), 7);
    EXPECT_EQ(s.getString("CPF"), "");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    // Quotes and a backslash have to be escaped in JSON and restored on reading.
    const std::string link = "https://example.org/ad?x=\"1\"&y=\\2";
    const std::string name = "g\xC3\xA2teau \xF0\x9F\x8D\xB0\n";  // non-ASCII and a newline
    {
        FileSettingsStore s(dir);
        s.setInt("Accepted", 1);
        // The two ends of the 32-bit range must come back unchanged, with no rounding or wrapping
        // on the way through the file.
        s.setInt("BannerRefreshTime", std::numeric_limits<std::int32_t>::max());
        s.setInt("CPF", std::numeric_limits<std::int32_t>::min());
        s.setInt("ShowRateUS", 3);
        s.setInt("ShowRateUS", 4);
        s.setString("InterstitialLink", link);
        s.setString("Name", name);
        s.setString("Empty", "");
        s.setInt("Gone", 5);
        s.deleteKey("Gone");
    }
    {
        // The first store has gone out of scope, so everything read here comes from the file.
        FileSettingsStore s(dir);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.getInt("Accepted"), 1);
        EXPECT_EQ(s.getInt("BannerRefreshTime"), std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(s.getInt("CPF"), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(s.getInt("ShowRateUS"), 4);
        EXPECT_EQ(s.getString("InterstitialLink"), link);
        EXPECT_EQ(s.getString("Name"), name);
        // Reading an empty text looks the same as reading a missing key, so only hasKey shows that
        // the empty value was saved.
        EXPECT_TRUE(s.hasKey("Empty"));
        EXPECT_FALSE(s.hasKey("Gone"));
        s.deleteAll();
    }
    // A third store shows that deleteAll reached the disk and did not just empty the second
    // store's memory.
    FileSettingsStore s(dir);
    EXPECT_FALSE(s.hasKey("Accepted"));
    EXPECT_FALSE(s.hasKey("InterstitialLink"));
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SettingsStoreTest, CreatesMissingDataDirectory) {
    // Neither level exists yet, so creating only the last one would fail.
    const fs::path nested = dir / "a" / "b";
    {
        FileSettingsStore s(nested);
        s.setInt("Accepted", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(nested / "settings.json"));
    FileSettingsStore s(nested);
    EXPECT_EQ(s.getInt("Accepted"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SettingsStoreTest, DiskTroubleIsLoggedAndValuesStayInMemory) {
    {
        SCOPED_TRACE("data directory cannot be created");
        // A plain file stands where a parent directory is needed, so creation fails whatever
        // rights the test runs with.
        const fs::path blocker = dir / "blocker";
        writeText(blocker, "not a directory");
        FileSettingsStore s(blocker / "data");
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(errorLineWith("cannot create data directory", (blocker / "data").string()));
        s.setInt("Accepted", 1);
        EXPECT_EQ(s.getInt("Accepted"), 1);
        // The store must not clear the obstacle away to make room for its directory.
        EXPECT_EQ(readText(blocker), "not a directory");
    }
    {
        SCOPED_TRACE("data directory vanishes after opening");
        Log::clear();
        const fs::path sub = dir / "vanishing";
        FileSettingsStore s(sub);
        // The store opened normally, so the trouble first shows at the next save. That save is
        // logged as an error while the new value stays readable in memory.
        fs::remove_all(sub);
        s.setString("InterstitialLink", "https://example.org");
        EXPECT_TRUE(errorLineWith("could not save", (sub / "settings.json").string()));
        EXPECT_EQ(s.getString("InterstitialLink"), "https://example.org");
    }
    {
        // Ill-formed UTF-8 would make every later save throw if it were let in.
        SCOPED_TRACE("text that is not UTF-8");
        Log::clear();
        const fs::path sub = dir / "utf8";
        {
            FileSettingsStore s(sub);
            // The byte FF never occurs in UTF-8. The value is refused when it is set, so the store
            // holds nothing under the key and the save that follows works.
            s.setString("InterstitialLink", "bad \xFF byte");
            EXPECT_TRUE(errorLineWith("InterstitialLink", "UTF-8"));
            EXPECT_FALSE(s.hasKey("InterstitialLink"));
            s.setInt("Accepted", 1);
        }
        FileSettingsStore s(sub);
        EXPECT_EQ(s.getInt("Accepted"), 1);
        // The log was last cleared before the refusal, so exactly one error means that neither the
        // later save nor the reopening added another.
        EXPECT_EQ(errorCount(), 1);
    }
}

TEST_F(SettingsStoreTest, CorruptFileIsLoggedKeptAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
        const char* reason;  // part of the log line that says what was wrong
    };
    // In several cases a good entry stands beside the bad part, to show that a file is taken whole
    // or not at all. The limits are passed on purpose: 4294967296 is 2 to the 32nd, and 1e400 is
    // beyond a double's largest value of about 1.8e308.
    const Case cases[] = {
        {"garbage", "not json at all {", "not valid JSON"},
        {"array", "[1, 2, 3]", "array"},
        {"float value", R"({"Accepted": 1, "BannerRefreshTime": 1.5})", "\"BannerRefreshTime\""},
        {"bool value", R"({"Rated": true})", "\"Rated\""},
        {"null value", R"({"CPF": null})", "\"CPF\""},
        {"integer beyond 32 bits", R"({"CPF": 4294967296})", "out of 32-bit range"},
        {"ill-formed UTF-8", "{\"Name\": \"\xFF\"}", "not valid JSON"},
        {"empty", "", "empty"},
        {"truncated", R"({"Accepted": 1, "InterstitialLink": "http)", "not valid JSON"},
        {"number beyond a double", R"({"Accepted": 1e400})", "the number 1e400 is out of range"},
        {"nesting 100,000 deep", "{\"Accepted\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "deeper than 64 levels"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        // A directory for each case keeps the numbering of set-aside files apart, so the expected
        // name ends in 1 every time.
        const fs::path sub = dir / std::to_string(index++);
        fs::create_directories(sub);
        const fs::path file = sub / "settings.json";
        const fs::path aside = sub / "settings.json.corrupt-1";
        writeText(file, c.content);
        {
            FileSettingsStore s(sub);
            // Two checks share the reason: one wants it in a line with the original path, the
            // other in a line with the new name, so the log tells what was wrong and where the
            // file went.
            EXPECT_TRUE(errorLineWith(file.string(), c.reason)) << logText();
            EXPECT_TRUE(errorLineWith(c.reason, aside.string()));
            for (const char* key : {"Accepted", "BannerRefreshTime", "Rated", "CPF", "Name"})
                EXPECT_FALSE(s.hasKey(key)) << key;
            EXPECT_EQ(readText(aside), c.content);
            // The bad file is moved and not copied, so its name is free for the next save.
            EXPECT_FALSE(fs::exists(file));
            s.setInt("Accepted", 2);
        }
        // The store writes a fresh file and leaves the kept-aside one alone.
        Log::clear();
        FileSettingsStore s(sub);
        EXPECT_EQ(s.getInt("Accepted"), 2);
        EXPECT_EQ(readText(aside), c.content);
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(SettingsStoreTest, WhatIsNotASmallRegularFileIsKeptAsideWithoutBeingRead) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    };
    // Opening a FIFO for reading can wait forever for a writer, and /dev/zero never ends, so the
    // kind of file has to be known before it is opened. The huge file holds a text of 2 << 20, or
    // 2,097,152, bytes.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is not a regular file"},
        {"a huge file", [](const fs::path& f) { writeText(f, "{\"CPF\": \"" + std::string(2 << 20, 'x') + "\"}"); },
         "is too large"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        const fs::path sub = dir / std::to_string(index++);
        fs::create_directories(sub);
        c.plant(sub / "settings.json");
        FileSettingsStore s(sub);  // returns at once: nothing is opened that could block
        EXPECT_TRUE(errorLineWith(c.reason, "settings.json.corrupt-1")) << logText();
        // symlink_status looks at the entry itself, so for the device case it is the moved link
        // that is found and not its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(sub / "settings.json.corrupt-1")));
        s.setInt("Accepted", 1);
        // A regular file here shows that the save made a new file and did not write through
        // something left under that name.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(sub / "settings.json")));
        EXPECT_EQ(FileSettingsStore(sub).getInt("Accepted"), 1);
    }
}

TEST_F(SettingsStoreTest, AChangeThatWouldMakeTheFileUnreadableIsRefusedAndTheFileKept) {
    const fs::path file = dir / "settings.json";
    {
        FileSettingsStore s(dir);
        s.setInt("Accepted", 1);
        s.setInt("Rated", 1);
        s.setString("SplashRefreshTime", "5");
        // 900,000 bytes plus the small entries stay under the 1,048,576 checked below, so this one
        // is accepted and leaves little room for more.
        s.setString("BannerRefreshTime", std::string(900'000, '9'));  // large, but the file still reads back
        ASSERT_EQ(errorCount(), 0) << logText();
        // The file's exact bytes after the last accepted change, which each refusal below must
        // leave as they are.
        const std::string good = readText(file);
        ASSERT_LT(good.size(), 1u << 20);

        struct Case {
            const char* name;
            const char* key;
            std::string value;
        };
        const Case cases[] = {
            {"a second large value", "Repeat", std::string(900'000, 't')},
            // 200 KB on the way in, six times that once escaped in the file.
            {"control characters", "SplashRefreshTime", std::string(200'000, '\x01')},
            {"a value past the limit on its own", "CPF", std::string(2u << 20, 'x')},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Log::clear();
            s.setString(c.key, c.value);
            EXPECT_EQ(errorCount(), 1) << logText();
            EXPECT_TRUE(errorLineWith(std::string("refused to store \"") + c.key + "\"", "is too large")) << logText();
            EXPECT_TRUE(errorLineWith("the file keeps its last good contents", file.string())) << logText();
            EXPECT_EQ(readText(file), good);
            // A refusal is about the value and not the disk, so the store still counts as
            // persistent.
            EXPECT_TRUE(s.persistent());
        }
        // The refused value is not kept: what was there before stays, in memory as on disk.
        EXPECT_FALSE(s.hasKey("Repeat"));
        EXPECT_FALSE(s.hasKey("CPF"));
        // This key already had a value when the refused one came, so it shows that a refusal
        // restores the old value and does not drop the key.
        EXPECT_EQ(s.getString("SplashRefreshTime"), "5");
        Log::clear();
        s.setString("Repeat", "true");  // and ordinary changes go on being saved
        EXPECT_EQ(errorCount(), 0) << logText();
    }
    Log::clear();
    FileSettingsStore s(dir);
    EXPECT_EQ(s.getInt("Accepted"), 1);
    EXPECT_EQ(s.getInt("Rated"), 1);
    EXPECT_EQ(s.getString("Repeat"), "true");
    EXPECT_EQ(s.getString("SplashRefreshTime"), "5");
    EXPECT_EQ(errorCount(), 0) << logText();
    // No set-aside file may exist: every version of the file that was written could be read back.
    for (const std::string& name : namesIn(dir)) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
}

// A process that has come and gone: its id names no running process.
pid_t deadPid() {
    const pid_t child = ::fork();
    // _exit skips exit handlers and stream flushing, which would otherwise run a second time on
    // state copied from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Until then it would linger as a zombie whose id still
    // counts as taken.
    return child;
}

TEST_F(SettingsStoreTest, TemporaryFilesOfSavesThatWereCutShortAreRemovedWhenTheStoreOpens) {
    const fs::path victim = dir / "victim.txt";
    writeText(victim, "precious");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string tmp = "settings.json.tmp.";
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> plant;
        bool removed;
    };
    // Half a JSON object, such as a save stopped midway might leave.
    auto file = [](const fs::path& p) { writeText(p, "{\"Accepted\": "); };
    // A leftover is removed only if its name ends in the plain decimal id of a process that no
    // longer runs and it is a file or a link. A leading zero, trailing letters, no id at all, a
    // directory or another base name each keep it in place.
    const Case cases[] = {
        {tmp + std::to_string(deadPid()), file, true},
        {tmp + std::to_string(deadPid()), [&](const fs::path& p) { fs::create_symlink(victim, p); }, true},
        {tmp + std::to_string(::getpid()), file, false},   // this process's own
        {tmp + std::to_string(::getppid()), file, false},  // a process that still runs may be mid-save
        {tmp + "0" + std::to_string(deadPid()), file, false},
        {tmp + "12x", file, false},
        {tmp, file, false},
        {tmp + std::to_string(deadPid()), [](const fs::path& p) { fs::create_directory(p); }, false},
        {"other.json.tmp." + std::to_string(deadPid()), file, false},
    };
    // Everything is planted before the store opens, since the clearing happens at opening.
    for (const Case& c : cases) c.plant(data / c.name);
    writeText(data / "settings.json", "{\"Accepted\": 1}");

    FileSettingsStore s(data);
    EXPECT_EQ(s.getInt("Accepted"), 1);
    for (const Case& c : cases) {
        // The entry itself is asked about, not what a link points to: the target exists
        // throughout, so following the link would say nothing about its removal.
        EXPECT_EQ(fs::exists(fs::symlink_status(data / c.name)), !c.removed) << c.name;
        EXPECT_EQ(Log::contains("removed " + (data / c.name).string() + ", left by a save"), c.removed) << c.name;
    }
    // Removing the link must leave the file it pointed to untouched.
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_EQ(errorCount(), 0) << logText();
}

TEST_F(SettingsStoreTest, APlantedLinkInPlaceOfTheTemporaryFileIsNeverFollowed) {
    const fs::path victim = dir / "victim.txt";
    writeText(victim, "precious");
    fs::create_directories(dir / "data");
    // The temporary file is named for the process that saves.
    const std::string tmpName = "settings.json.tmp." + std::to_string(::getpid());
    // The link carries this process's own id, so it sits exactly where the save below wants its
    // temporary file. Opening leaves names with a running id alone, so the save itself has to deal
    // with it.
    fs::create_symlink(victim, dir / "data" / tmpName);
    FileSettingsStore s(dir / "data");
    s.setInt("Accepted", 1);
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(FileSettingsStore(dir / "data").getInt("Accepted"), 1);
    // After a finished save nothing is left under the temporary name, neither the link nor a file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "data" / tmpName)));
    EXPECT_EQ(errorCount(), 0) << logText();
}

TEST_F(SettingsStoreTest, EarlierKeptAsideFilesAreNeverOverwritten) {
    const fs::path file = dir / "settings.json";
    // Number 2 is taken before any store opens. The first junk file therefore becomes 1, and the
    // second has to skip 2 and become 3.
    writeText(dir / "settings.json.corrupt-2", "kept by hand");
    for (const char* junk : {"first junk", "second junk"}) {
        writeText(file, junk);
        FileSettingsStore s(dir);
    }
    EXPECT_EQ(readText(dir / "settings.json.corrupt-1"), "first junk");
    EXPECT_EQ(readText(dir / "settings.json.corrupt-2"), "kept by hand");
    EXPECT_EQ(readText(dir / "settings.json.corrupt-3"), "second junk");
    EXPECT_TRUE(Log::contains("settings.json.corrupt-3", LogLevel::Error));
}

// The crash test's child: unique keys for a while, then one counter rewritten forever, so the
// file stays small and the child is always mid-write when the kill lands. Reports each finished
// pair of writes on `out`. Only plain calls here: no gtest in the forked child.
constexpr int kUniqueKeys = 2000;

// Never returns: it ends by the kill or by an exit code that tells the parent why it stopped, 3
// for trouble in the store, 4 for a failed report and 5 for an exception.
[[noreturn]] void writeBurstUntilKilled(const fs::path& dir, int out) {
    try {
        FileSettingsStore s(dir);
        for (std::int32_t i = 0;; ++i) {
            // The unique key is saved before the counter of the same number, so a file whose
            // counter is i must also hold that key. The final check of the test relies on this
            // order.
            if (i < kUniqueKeys) s.setInt("k" + std::to_string(i), i);
            s.setInt("Counter", i);
            // The child inherits the parent's log through the fork, so the parent has to clear it
            // first or an old error would end the child here.
            if (!s.persistent() || errorCount() != 0) ::_exit(3);
            // The report goes out only after both setters have returned, so a number in the pipe
            // stands for writes that must survive the kill.
            if (::write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
        }
    } catch (...) {
        ::_exit(5);
    }
}

struct Burst {
    bool started = false;
    // Stays true while the reports count 0, 1, 2 and so on without a gap.
    bool inOrder = true;
    int reports = 0;
    std::int32_t last = -1;  // the last reported write
    int status = 0;          // from waitpid
};

// Forks the writer in `dir` and sends SIGKILL `delay` after its `killAt`-th report. Every report
// that reached the pipe is a write that returned, including those sent while the kill was on its
// way, so the pipe is read until the child's end closes.
Burst killBurst(const fs::path& dir, int killAt, std::chrono::microseconds delay) {
    Burst b;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return b;
    const pid_t child = ::fork();
    if (child < 0) return b;
    if (child == 0) {
        ::close(pipeFds[0]);
        // This call does not return, so the child never reaches the parent's code below.
        writeBurstUntilKilled(dir, pipeFds[1]);
    }
    // The parent then closes its copy of the write end. If it stayed open, the read below would
    // never see the end of the pipe after the child has died.
    b.started = true;
    ::close(pipeFds[1]);
    for (;;) {
        std::int32_t i = 0;
        std::size_t got = 0;
        // A read may be interrupted or bring fewer bytes than asked for, so the four bytes of one
        // report are gathered until complete.
        while (got < sizeof i) {
            ssize_t n = ::read(pipeFds[0], reinterpret_cast<char*>(&i) + got, sizeof i - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // Fewer than four bytes means the pipe has ended, and an incomplete report is not counted.
        if (got < sizeof i) break;
        // The last report starts at -1, so the first one has to be 0.
        b.inOrder = b.inOrder && i == b.last + 1;
        b.last = i;
        // Equality makes the kill happen once. The loop then goes on reading the reports that were
        // already under way.
        if (++b.reports == killAt) {
            // Spin rather than sleep: sleeps are far coarser than one save.
            auto until = std::chrono::steady_clock::now() + delay;
            while (std::chrono::steady_clock::now() < until) {
            }
            ::kill(child, SIGKILL);
        }
    }
    ::close(pipeFds[0]);
    ::waitpid(child, &b.status, 0);
    return b;
}

TEST_F(SettingsStoreTest, SigkillDuringWriteBurstLosesNoReportedWrite) {
    // Each round kills at a later point after a report, so the kills spread over the phases of
    // a save (building, writing the temp file, syncing, renaming).
    constexpr int kRounds = 60;
    // A few finished saves come before the kill, so there is always something that could be lost.
    constexpr int kReportsBeforeKill = 5;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Cleared before the fork, because the child stops itself if it finds an error in its copy
        // of the log.
        Log::clear();
        const fs::path sub = dir / ("round" + std::to_string(round));
        // The delays run from 0 to 285 microseconds in steps of 15 and repeat every 20 rounds, so
        // 60 rounds try each three times. Rounds 7, 27 and 47 all wait 105.
        const Burst b = killBurst(sub, kReportsBeforeKill, std::chrono::microseconds(round % 20 * 15));
        ASSERT_TRUE(b.started) << "pipe or fork failed";
        // Only a child ended by the kill tells anything about interrupted saves. One that exited
        // by itself is a failure, and its code is printed.
        ASSERT_TRUE(WIFSIGNALED(b.status) && WTERMSIG(b.status) == SIGKILL)
            << "the child stopped on its own after " << b.reports << " reports (exit code "
            << (WIFEXITED(b.status) ? WEXITSTATUS(b.status) : -1) << ")";
        ASSERT_TRUE(b.inOrder);
        ASSERT_GE(b.reports, kReportsBeforeKill);

        FileSettingsStore s(sub);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(errorCount(), 0) << logText();
        int missing = 0, firstMissing = -1;
        // Each reported number below 2000 has its own key holding that same number. Past that only
        // the counter moves, so the loop stops there.
        for (int j = 0; j <= b.last && j < kUniqueKeys; ++j) {
            const std::string key = "k" + std::to_string(j);
            if (!s.hasKey(key) || s.getInt(key) != j) {
                if (missing++ == 0) firstMissing = j;
            }
        }
        EXPECT_EQ(missing, 0) << "first lost key: k" << firstMissing;
        // The write after the last report may or may not have landed, but never out of order.
        const std::int32_t counter = s.getInt("Counter");
        // The kill can land after the counter was saved but before its report was sent, so one
        // more than the last report is allowed. With a last report of 8 the file may say 8 or 9.
        EXPECT_TRUE(counter == b.last || counter == b.last + 1) << counter << " vs last report " << b.last;
        if (counter == b.last + 1 && counter < kUniqueKeys) {
            EXPECT_TRUE(s.hasKey("k" + std::to_string(counter)));
        }
        // Reopening also cleared away the temporary file of the save the kill cut short.
        for (const std::string& name : namesIn(sub)) {
            // An interrupted save must never leave a settings file that the next opening finds
            // damaged and sets aside.
            EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
            EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace engine
