// The feed team's tools and the game's start-up as they run from the command
// line, against a server on 127.0.0.1 in this process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "support/checkout_paths.h"
#include "support/data_dir.h"
#include "support/http_server.h"
#include "support/sample_feed.h"
#include "support/run_app.h"

namespace {

using testsupport::runApp;

/// The JSON object that the tool printed (the log lines go before it, on stderr).
nlohmann::ordered_json printedJson(const std::string& output) {
    const size_t start = output.find("\n{");
    return nlohmann::ordered_json::parse(output.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
}

class FeedTools : public ::testing::Test {
protected:
    /// Serves assets/feed with its addresses turned to this server; `broken`
    /// replaces the banner document.
    void serveSample(const std::string& broken = {}) {
        std::map<std::string, std::string> replaced;
        if (!broken.empty()) replaced["banner.plist"] = broken;
        testsupport::serveSampleFeed(server, replaced);
    }
    const std::string kBase = "http://127.0.0.1:8642/";
    testsupport::TestHttpServer server;
};

TEST_F(FeedTools, CheckFeedWalksTheSampleAndReportsEveryDocumentAndGame) {
    serveSample();
    const auto r =
        runApp("--check-feed " + server.url("/main.plist") + " --installed com.sprinkle.pancakeparty 2>/dev/null");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::ordered_json j = printedJson(r.output);
    ASSERT_TRUE(j.is_object()) << r.output;
    ASSERT_EQ(j["documents"].size(), 4u);
    EXPECT_EQ(j["documents"][1]["pairs"]["NumberOfGames"], "4");
    EXPECT_EQ(j["documents"][0]["pairs"].begin().key(), "InterstitialLinks") << "keys in document order";
    int accepted = 0;
    for (const auto& g : j["games"]) {
        if (g["package"] == "com.sprinkle.pancakeparty") {
            EXPECT_EQ(g["reason"], "installed on this device");
        }
        if (g["package"] == "com.sprinkle.monsterrally") {
            EXPECT_EQ(g["reason"], "category 'racing' is not 'kids'");
        }
        if (g["accepted"] == true) ++accepted;
        if (g["accepted"] == true && g["step"] == "banner") {
            EXPECT_EQ(g["pictureCheck"], "a 720 x 120 picture");
        }
    }
    EXPECT_EQ(accepted, 6) << "two games each of banner, splash and interstitial";
    EXPECT_EQ(j["settings"]["CPF"], "true");
    EXPECT_EQ(j["ok"], true);
}

TEST_F(FeedTools, CheckFeedFailsWithTheReasonWhenADocumentDoesNotParse) {
    serveSample(
        "<plist><dict><key>NumberOfGames</key><real>2.5</real><key>Game0</key><string>a</string></dict></plist>");
    const auto r = runApp("--check-feed " + server.url("/main.plist") + " 2>/dev/null");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const nlohmann::ordered_json j = printedJson(r.output);
    ASSERT_EQ(j["documents"].size(), 2u) << "the chain stops at the broken document";
    EXPECT_EQ(j["documents"][1]["parsed"], false);
    EXPECT_NE(j["documents"][1]["error"].get<std::string>().find(
                  "key 'NumberOfGames<real>2.5</real>' (the 1st) has no string or integer value"),
              std::string::npos)
        << j["documents"][1]["error"];
}

TEST_F(FeedTools, ParseFeedPrintsOneDocumentOrSaysWhyNot) {
    testsupport::DataDir dir;
    const std::string good = checkout::sourceDir() + "/assets/feed/main.plist";
    const auto ok = runApp("--parse-feed " + good);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    const nlohmann::json j = nlohmann::json::parse(ok.output, nullptr, false);
    ASSERT_TRUE(j.is_object()) << ok.output;
    EXPECT_EQ(j["BannerLinks"], kBase + "banner.plist");

    const std::string bad = dir.path() + "/bad.plist";
    std::ofstream(bad) << "<dict><key>A</key><string>1</string><key>A</key><string>2</string></dict>";
    const auto no = runApp("--parse-feed " + bad);
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_TRUE(no.says("bad.plist: key 'A' appears twice")) << no.output;
    EXPECT_EQ(runApp("--parse-feed " + dir.path() + "/none.plist").exitCode, 2);

    // Bytes that are no feed document at all fail too: they used to print {} and exit 0.
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (auto [name, bytes, says] :
         {std::tuple<const char*, std::string, const char*>{"noise.bin", noise, "not a property list"},
          {"notes.txt", "Remember to add the new game\n", "no <dict> and no <key> element"},
          {"page.html", "<html><body>Not Found</body></html>", "not a property list"},
          {"empty.plist", "", "it is empty"}}) {
        std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
        const auto r = runApp("--parse-feed " + dir.path() + "/" + name);
        EXPECT_EQ(r.exitCode, 1) << name << ": " << r.output;
        EXPECT_TRUE(r.says(std::string(name) + ": ")) << r.output;
        EXPECT_TRUE(r.says(says)) << r.output;
        EXPECT_FALSE(r.says("{}")) << name << ": nothing on stdout";
    }
}

TEST_F(FeedTools, WithTheFeedDownTheGamePlaysOnAndSaysSoOnce) {
    // The splash holds the feed: it is fetched once for the whole run, and the failure said once.
    // The failure comes back on the download's thread, which a loaded machine may
    // run later than the headless game reaches the kitchen: the script waits for
    // it by the clock (searching the whole run's lines) before playing on.
    testsupport::DataDir dir;
    const std::string script = dir.path() + "/feed_down.play";
    std::ofstream(script) << "wait-log-clock \"Interstial\" 60\n"
                          << "include " << checkout::sourceDir() << "/tests/play/shell_to_sponge.play\n";
    const auto r = runApp("--headless --data-dir " + dir.path() + " --feed http://127.0.0.1:1/main.plist" + " --play " +
                          script + " --until-scene 4 --seed 3");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    size_t count = 0;
    for (size_t at = r.output.find("Interstial"); at != std::string::npos; at = r.output.find("Interstial", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.output;
}

/// A port nothing listens on just now.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    return ok;
}

/// scripts/serve-feed.sh on a port of its own, in a process group of its own,
/// stopped (the group) when the test ends.
class ServedFeed {
public:
    ServedFeed(int port, const std::string& logFile) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) {
                ::dup2(log, 1);
                ::dup2(log, 2);
            }
            const std::string script = checkout::sourceDir() + "/scripts/serve-feed.sh";
            const std::string p = std::to_string(port);
            ::execl("/bin/bash", "bash", script.c_str(), p.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
        for (int i = 0; i < 500 && !accepts(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~ServedFeed() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
};

TEST(ServeFeed, ServesTheSampleOnAnyPortWithItsAddressesTurnedThere) {
    const int port = freePort();
    testsupport::DataDir dir;
    const std::string log = dir.path() + "/serve-feed.log";
    std::string copy;  // the folder of documents turned to this port
    {
        ServedFeed served(port, log);
        ASSERT_TRUE(accepts(port)) << "serve-feed.sh did not start on port " << port;
        const std::string main = "http://127.0.0.1:" + std::to_string(port) + "/main.plist";
        const auto r = runApp("--check-feed " + main + " 2>/dev/null");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const nlohmann::ordered_json j = printedJson(r.output);
        EXPECT_EQ(j["lists"]["interstitial"], 3) << r.output;
        EXPECT_EQ(j["settings"]["BannerLink"], "http://127.0.0.1:" + std::to_string(port) + "/banner.plist");
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (const size_t from = line.find("(from "); from != std::string::npos)
                copy = line.substr(from + 6, line.size() - from - 7);
        EXPECT_TRUE(std::filesystem::is_directory(copy)) << "serve-feed.sh said: " << copy;
    }
    EXPECT_FALSE(accepts(port)) << "the server stops with the script";
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy goes with it: " << copy;
}

}  // namespace
