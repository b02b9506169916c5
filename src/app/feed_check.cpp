#include "app/feed_check.h"

#include <stdlib.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "ads/feed_report.h"
#include "ads/fetch_ads_data.h"
#include "ads/house_ad_lists.h"
#include "app/command_line.h"
#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "runtime/screen.h"
#include "runtime/download/download.h"
#include "backend/curl_http_client.h"
#include "backend/picture_bytes.h"
#include "runtime/services/installed_apps.h"
#include "runtime/services/settings_store.h"
#include "session/game_session.h"

namespace app {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Each download ends within the client's total timeout; a feed of a few
// documents and pictures is walked well within this.
constexpr auto kLongestWalk = std::chrono::minutes(4);

json pairsOf(const ads::FeedDictionary& d) {
    json o = json::object();
    // The keys are already unique: appended straight, not looked up one by one
    // (an ordered object looks its keys up in a list).
    auto& members = o.get_ref<json::object_t&>();
    members.reserve(d.size());
    for (const auto& [k, v] : d.entries()) members.emplace_back(k, v);
    return o;
}

const char* orientationName(const engine::Screen& s) {
    switch (s.orientation()) {
        case engine::Orientation::Portrait: return "upright portrait";
        case engine::Orientation::PortraitUpsideDown: return "upside-down portrait";
        default: return "landscape";
    }
}

/// A settings folder of the walk's own, removed afterwards: the checker never
/// touches the settings of a real run.
class ScratchDir {
public:
    ScratchDir() {
        std::string templ = (fs::temp_directory_path() / "sprinkle-feed-check-XXXXXX").string();
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// The game fetches banner and splash pictures later, when it shows them; the
/// checker fetches them now, so that a broken picture shows up in the report.
/// The verdict names the picture's own size, and the size the game keeps it
/// at on this screen when that is smaller.
engine::Routine checkPicture(engine::Component& owner, std::string url, std::string* verdict) {
    const engine::PictureResult p = co_await engine::DownloadPicture(owner, url, ads::housePictureFit(owner.engine()));
    if (!p.ok()) {
        *verdict = "not usable: " + p.error;
        co_return;
    }
    *verdict = fmt::format("a {} x {} picture", p.fileWidth, p.fileHeight);
    if (p.picture->width != p.fileWidth || p.picture->height != p.fileHeight)
        *verdict += fmt::format(", kept at {} x {} for this screen", p.picture->width, p.picture->height);
}

}  // namespace

int checkFeed(const std::string& url, const Options& o) {
    game::registerAllTypes();
    ScratchDir scratch;
    if (scratch.path().empty()) {
        std::fprintf(stderr, "sprinkle: --check-feed could not make a scratch settings folder in %s\n",
                     fs::temp_directory_path().c_str());
        return 2;
    }
    ads::FeedReport report;
    {
        engine::Engine e;
        e.screen().width = o.width;
        e.screen().height = o.height;
        engine::Services& s = e.services();
        s.settings = std::make_shared<engine::FileSettingsStore>(scratch.path());
        s.http = engine::makeCurlHttpClient();
        s.pictures = engine::makePictureDecoder();
        s.installedApps = std::make_shared<engine::DesktopInstalledApps>(scratch.path(), o.installed);
        s.session = std::make_shared<game::GameSession>();  // the walk's own run

        engine::SceneObject* holder = e.createStaged("FeedCheck", nullptr);
        auto* feed = holder->addComponent<ads::FetchAdsData>();
        feed->mainPlistUrl = url;
        feed->reportTo(&report);
        feed->waitForConsent = false;  // a tool walking the feed, not a player
        e.joinScene({holder});

        const auto until = std::chrono::steady_clock::now() + kLongestWalk;
        while (!report.finished && std::chrono::steady_clock::now() < until) {
            e.step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        // Every accepted banner and splash game's picture, as the managers will fetch it.
        std::vector<std::string> verdicts(report.games.size());
        for (size_t i = 0; i < report.games.size(); ++i) {
            const ads::FeedGameReport& g = report.games[i];
            if (g.accepted && g.step != "interstitial")
                feed->startRoutine(checkPicture(*feed, g.picture, &verdicts[i]));
        }
        auto picturesPending = [&] {
            for (size_t i = 0; i < report.games.size(); ++i)
                if (report.games[i].accepted && report.games[i].step != "interstitial" && verdicts[i].empty())
                    return true;
            return false;
        };
        while (picturesPending() && std::chrono::steady_clock::now() < until) {
            e.step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        json out;
        out["feed"] = url;
        out["category"] = ads::nameOf(feed->GameCategoriesList);
        out["screen"] = orientationName(e.screen());
        json docs = json::array();
        for (const auto& d : report.documents) {
            json j;
            j["step"] = d.step;
            j["url"] = d.url;
            j["parsed"] = d.pairs.has_value();
            if (d.pairs) j["pairs"] = pairsOf(*d.pairs);
            if (!d.error.empty()) j["error"] = d.error;
            docs.push_back(std::move(j));
        }
        out["documents"] = std::move(docs);
        json games = json::array();
        for (size_t i = 0; i < report.games.size(); ++i) {
            const ads::FeedGameReport& g = report.games[i];
            json j;
            j["step"] = g.step;
            j["index"] = g.index;
            if (!g.package.empty()) j["package"] = g.package;
            j["accepted"] = g.accepted;
            if (!g.reason.empty()) j["reason"] = g.reason;
            if (!g.picture.empty()) j["picture"] = g.picture;
            if (!verdicts[i].empty()) j["pictureCheck"] = verdicts[i];
            if (!g.warnings.empty()) j["warnings"] = g.warnings;
            games.push_back(std::move(j));
        }
        out["games"] = std::move(games);
        json settings = json::object();
        for (const char* key :
             {"InterstitialLink", "SplashLinks", "BannerLink", "NumberOfBannerGamesVar", "BannerRefreshTime",
              "NumberOfSplashGamesVar", "SplashRefreshTime", "CPF", "Repeat", "NumberOfInterstitialGamesVar"})
            if (s.settings->hasKey(key)) settings[key] = s.settings->getString(key);
        out["settings"] = std::move(settings);
        const game::HouseAdsRun& run = game::session(e).houseAds;
        out["lists"] = {{"interstitial", run.cpAdLists.interstitialLinks.size()},
                        {"banner", run.cpAdLists.bannerLinks.size()},
                        {"splash", run.splashAdLists.splashLinks.size()}};
        if (!report.finished) out["unfinished"] = "the walk did not end within 4 minutes";
        out["ok"] = report.finished && report.everyDocumentParsed();
        std::fputs((out.dump(2, ' ', false, json::error_handler_t::replace) + "\n").c_str(), stdout);
    }
    return report.finished && report.everyDocumentParsed() ? 0 : 1;
}

int parseFeedFile(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || !fs::is_regular_file(path, ec)) {
        std::fprintf(stderr, "sprinkle: %s cannot be read%s%s\n", path.c_str(), ec ? ": " : " (not a file)",
                     ec ? ec.message().c_str() : "");
        return 2;
    }
    if (size > engine::http_limits::kDocumentBodyCap) {
        std::fprintf(stderr, "sprinkle: %s is %ju bytes, larger than the %zu the game downloads for a document\n",
                     path.c_str(), static_cast<uintmax_t>(size), engine::http_limits::kDocumentBodyCap);
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "sprinkle: %s cannot be read\n", path.c_str());
        return 2;
    }
    const ads::FeedParse parsed = ads::manipulateXMLString(text);
    if (!parsed.ok()) {
        std::fprintf(stderr, "sprinkle: %s: %s\n", path.c_str(), parsed.error.c_str());
        return 1;
    }
    // Values are printed as written; a byte sequence that is not UTF-8 is shown replaced, not refused.
    std::fputs((pairsOf(*parsed.dictionary).dump(2, ' ', false, json::error_handler_t::replace) + "\n").c_str(),
               stdout);
    return 0;
}

}  // namespace app
