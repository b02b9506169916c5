// The sample house-ad feed (assets/feed/) served by a test's own HTTP server on
// 127.0.0.1, its documents' addresses turned from the default port to that
// server, as scripts/serve-feed.sh does for another port.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/checkout_paths.h"
#include "support/http_server.h"

namespace testsupport {

/// Serves every document and picture of the sample feed and starts the server.
/// A document named in `replaced` is served with that text instead.
inline void serveSampleFeed(TestHttpServer& server, const std::map<std::string, std::string>& replaced = {}) {
    const std::string base = "http://127.0.0.1:8642/";
    const std::filesystem::path feed = std::filesystem::path(checkout::sourceDir()) / "assets" / "feed";
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (const char* doc : {"main.plist", "banner.plist", "splash.plist", "interstitial.plist"}) {
        std::string text = read(feed / doc);
        for (size_t at = text.find(base); at != std::string::npos; at = text.find(base, at))
            text.replace(at, base.size(), server.url("/"));
        if (auto it = replaced.find(doc); it != replaced.end()) text = it->second;
        server.serve(std::string("/") + doc, text);
    }
    for (const auto& pic : std::filesystem::directory_iterator(feed / "pictures"))
        server.serve("/pictures/" + pic.path().filename().string(), read(pic.path()), "image/png");
    server.start();
}

}  // namespace testsupport
