// Downloads in timed routines against a real server on 127.0.0.1: what arrives,
// every way a download can fail, and that no frame ever waits on the network.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/component.h"
#include "core/scene_object.h"
#include "runtime/download/download.h"
#include "support/data_dir.h"
#include "backend/curl_http_client.h"
#include "backend/picture_bytes.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"
#include "support/png_bytes.h"
#include "support/probe.h"

namespace {

using engine::HttpResult;
using engine::PictureResult;
using testsupport::TestHttpServer;

constexpr long kTestConnectMs = 500, kTestTotalMs = 700;  // short, so that the stall ends quickly

engine::Routine fetchInto(engine::Component& c, std::string url, HttpResult* out, bool* done) {
    *out = co_await engine::Download(c, url);
    *done = true;
}

engine::Routine fetchPictureInto(engine::Component& c, std::string url, PictureResult* out, bool* done) {
    *out = co_await engine::DownloadPicture(c, url);
    *done = true;
}

class Downloads : public testsupport::EngineTest {
protected:
    Downloads() {
        testsupport::registerProbes();
        engine.services().http = engine::makeCurlHttpClient({kTestConnectMs, kTestTotalMs});
        probe = engine.createObject("Fetcher")->addComponent<testsupport::Probe>();
    }

    /// Steps frames until `done` (or 5 s of wall time), keeping the longest frame step.
    void stepUntil(const bool& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until) {
            const auto t0 = std::chrono::steady_clock::now();
            step();
            longestStep = std::max(longestStep, std::chrono::steady_clock::now() - t0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    HttpResult get(const std::string& url) {
        HttpResult r;
        bool done = false;
        probe->startRoutine(fetchInto(*probe, url, &r, &done));
        stepUntil(done);
        EXPECT_TRUE(done) << url;
        return r;
    }
    PictureResult getPicture(const std::string& url) {
        PictureResult r;
        bool done = false;
        probe->startRoutine(fetchPictureInto(*probe, url, &r, &done));
        stepUntil(done);
        EXPECT_TRUE(done) << url;
        return r;
    }
    // A frame that waited on the network would take about as long as the stall.
    static constexpr auto kNoWait = std::chrono::milliseconds(150);

    TestHttpServer server;
    testsupport::Probe* probe = nullptr;
    std::chrono::steady_clock::duration longestStep{};
};

TEST_F(Downloads, ADocumentArrivesWholeAfterARedirect) {
    server.serve("/feed.plist", "<plist>feed</plist>");
    server.routes().Get("/moved",
                        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/feed.plist"); });
    server.start();
    const HttpResult r = get(server.url("/moved"));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<plist>feed</plist>");
}

struct FailureCase {
    const char* path;  // on the server, or a whole address when it has "://"
    const char* errorHas;
};

class DownloadFailures : public Downloads, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailures, FailWithAClearErrorNoBodyAndNoWaitingFrame) {
    const FailureCase& c = GetParam();
    server.start();
    const std::string url = std::string(c.path).find("://") != std::string::npos ? c.path : server.url(c.path);
    const HttpResult r = get(url);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.empty()) << "nothing of a failed download is handed over";
    EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(url), std::string::npos) << "the error names the address: " << r.error;
    EXPECT_LT(longestStep, kNoWait);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadFailures,
    ::testing::Values(FailureCase{"/status/404", "answered HTTP 404"}, FailureCase{"/status/500", "answered HTTP 500"},
                      FailureCase{"/truncated", "could not be downloaded"}, FailureCase{"/stall", "timed out"},
                      FailureCase{"/huge", "larger than the 1 MB limit for a document"},
                      FailureCase{"/huge-chunked", "larger than the 1 MB limit for a document"},
                      FailureCase{"/loop", "redirects"}, FailureCase{"/to-file", "could not be downloaded"},
                      FailureCase{"file:///etc/hostname", "only http and https"},
                      FailureCase{"ftp://127.0.0.1/feed", "only http and https"},
                      FailureCase{"http://127.0.0.1:1/closed", "could not be downloaded"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Downloads, AConnectionResetMidBodyFails) {
    testsupport::ResettingServer resetting;
    const HttpResult r = get(resetting.url("/feed.plist"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("could not be downloaded"), std::string::npos) << r.error;
}

TEST_F(Downloads, PicturesAreDecodedOrRefusedWithTheReason) {
    server.serve("/red.png", testsupport::pngBytes(8, 4, 0xff0000ff), "image/png");
    server.serve("/page.png", "<html>not a picture</html>", "image/png");
    server.serve("/wide.png", testsupport::pngBytes(engine::kMaxPictureSide + 1, 2, 0x00ff00ff), "image/png");
    server.serve("/heavy.png", std::string(9u << 20, 'p'), "image/png");
    server.start();

    const PictureResult red = getPicture(server.url("/red.png"));
    ASSERT_TRUE(red.ok()) << red.error;
    EXPECT_EQ(red.picture->width, 8);
    EXPECT_EQ(red.picture->height, 4);
    EXPECT_EQ(red.picture->rgba[0], 255);
    EXPECT_EQ(red.picture->rgba[1], 0);

    for (auto [path, errorHas] : {std::pair{"/page.png", "not a picture"},
                                  {"/wide.png", "larger than the 4096 x 4096"},
                                  {"/heavy.png", "larger than the 8 MB limit for a picture"},
                                  {"/status/404", "answered HTTP 404"}}) {
        const PictureResult p = getPicture(server.url(path));
        EXPECT_FALSE(p.ok()) << path;
        EXPECT_NE(p.error.find(errorHas), std::string::npos) << path << ": " << p.error;
    }
    EXPECT_LT(longestStep, kNoWait);
}

TEST_F(Downloads, TheDownloadThreadLeavesNothingOfSdlsBehind) {
    // A picture that fails to decode, with SDL's error text set on the worker
    // as SDL's own decoders set it: both go with the thread.
    const std::string png = testsupport::pngBytes(64, 64, 0x336699ff);
    server.serve("/damaged.png", png.substr(0, png.size() - 20), "image/png");
    server.start();
    const int before = SDL_GetNumAllocations();
    {
        std::shared_ptr<engine::HttpClient> http = engine::makeCurlHttpClient({kTestConnectMs, kTestTotalMs});
        std::atomic<bool> done{false};
        std::string error;
        http->get(server.url("/damaged.png"), engine::BodyKind::Picture, [&](HttpResult r) {
            error = engine::decodePicture(r.body).error;
            SDL_SetError("the picture could not be decoded");
            done = true;
        });
        for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(done);
        EXPECT_NE(error.find("could not be decoded"), std::string::npos) << error;
    }
    EXPECT_EQ(SDL_GetNumAllocations(), before) << "the download thread left SDL's storage behind";
}

TEST_F(Downloads, ADownloadWhoseObjectDiesEndsQuietly) {
    server.start();
    HttpResult r;
    bool done = false;
    probe->startRoutine(fetchInto(*probe, server.url("/stall"), &r, &done));
    step();
    probe->object().destroy();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTestTotalMs + 300);
    while (std::chrono::steady_clock::now() < until) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(engine.outsideWork().pendingCount(), 0u);
    EXPECT_TRUE(engine::Log::entries().empty()) << engine::Log::entries().front().text;
}

TEST_F(Downloads, WithoutAClientADownloadFailsAtOnceSayingSo) {
    engine.services().http = nullptr;
    const HttpResult r = get("http://127.0.0.1/feed.plist");
    EXPECT_NE(r.error.find("no HTTP client"), std::string::npos) << r.error;
}

// On Android the client names the system's CA store; a place that holds no
// certificate is passed over for the next, and none at all is said as such.
TEST(CaFolders, TheFirstFolderHoldingACertificateIsTaken) {
    namespace fs = std::filesystem;
    testsupport::DataDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path root = dir.path();
    const std::string missing = (root / "missing").string(), file = (root / "file.pem").string(),
                      empty = (root / "empty").string(), nested = (root / "nested").string(),
                      store = (root / "store").string(), second = (root / "second").string();
    std::ofstream(file) << "-----BEGIN CERTIFICATE-----";
    fs::create_directories(empty);
    fs::create_directories(fs::path(nested) / "inner");
    for (const std::string& s : {store, second}) {
        fs::create_directories(s);
        std::ofstream(fs::path(s) / "5ad8a5d6.0") << "-----BEGIN CERTIFICATE-----";
    }
    EXPECT_EQ(engine::firstCaFolder(
                  {missing.c_str(), file.c_str(), empty.c_str(), nested.c_str(), store.c_str(), second.c_str()}),
              store);
    EXPECT_EQ(engine::firstCaFolder({missing.c_str(), file.c_str(), empty.c_str(), nested.c_str()}), std::nullopt);
    EXPECT_EQ(engine::firstCaFolder({}), std::nullopt);
}

}  // namespace
