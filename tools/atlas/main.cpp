// Packs the pictures rsvg-convert drew from the SVGs of assets/ into atlas pages,
// one set of pages per density step, and writes the manifest the game reads:
// where each picture lies in which page at each step.
//
//   sprinkle_atlas ASSETS_DIR ART_DIR OUT_DIR STEP...
//
// ART_DIR/<step>x/<path>.png is the picture of ASSETS_DIR/<path> (an SVG) at
// that step; OUT_DIR gets atlas/manifest.json and atlas/<step>x/<group>_<n>.png.
// A picture goes with the scene that uses it, or with the pictures several scenes
// share (loaded once), or, used by no scene, with the rest (loaded on demand).
// Pages whose pictures and places are those of the last run are not written again.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "atlas/pack.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// Every SVG a scene file names, and those of the files it includes, in the
/// order they first come.
void collectSprites(const json& j, const fs::path& scenesDir, std::vector<std::string>& out, std::set<fs::path>& seen) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".svg") == 0 &&
            std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    } else if (j.is_array()) {
        for (const json& e : j) collectSprites(e, scenesDir, out, seen);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "include" && it->is_string()) {
                const fs::path inc = scenesDir / it->get<std::string>();
                if (!seen.insert(inc).second) continue;
                std::ifstream in(inc);
                const json included = json::parse(in, nullptr, false);
                if (!included.is_discarded()) collectSprites(included, scenesDir, out, seen);
                continue;
            }
            collectSprites(*it, scenesDir, out, seen);
        }
    }
}

struct PageJob {
    atlas::PagePlan plan;
    std::string file;   ///< under the output folder
    std::string key;    ///< what its pixels follow from (atlas::keyOf)
    bool write = true;  ///< not as the last run left it
};

std::string stepName(int step) { return std::to_string(step) + "x"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: sprinkle_atlas ASSETS_DIR ART_DIR OUT_DIR STEP...\n");
        return 2;
    }
    const fs::path assets = argv[1], art = argv[2], out = argv[3];
    std::vector<int> steps;
    for (int i = 4; i < argc; ++i) steps.push_back(std::atoi(argv[i]));
    if (std::any_of(steps.begin(), steps.end(), [](int s) { return s < 1 || s > 8; })) {
        std::fprintf(stderr, "sprinkle_atlas: steps are whole numbers from 1 to 8\n");
        return 2;
    }

    // The pictures: every SVG under assets/, by its path there.
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(assets))
        if (e.is_regular_file() && e.path().extension() == ".svg")
            paths.push_back(fs::relative(e.path(), assets).generic_string());
    std::sort(paths.begin(), paths.end());

    // Which scenes use each.
    std::map<std::string, std::set<std::string>> usedBy;
    const fs::path scenesDir = assets / "scenes";
    // Where each first comes in the scenes (taken in the order of their names):
    // pictures are packed in that order, which is near the order they are drawn in.
    std::map<std::string, size_t> firstAt;
    std::vector<fs::path> scenes;
    std::error_code noScenes;
    for (const auto& e : fs::directory_iterator(scenesDir, noScenes))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.path().filename() != "build.json")
            scenes.push_back(e.path());
    std::sort(scenes.begin(), scenes.end());
    for (const fs::path& file : scenes) {
        std::ifstream in(file);
        const json scene = json::parse(in, nullptr, false);
        if (scene.is_discarded()) {
            std::fprintf(stderr, "sprinkle_atlas: %s is not JSON\n", file.c_str());
            return 1;
        }
        std::vector<std::string> sprites;
        std::set<fs::path> seen;
        collectSprites(scene, scenesDir, sprites, seen);
        for (size_t i = 0; i < sprites.size(); ++i) {
            usedBy[sprites[i]].insert(file.stem().string());
            firstAt.try_emplace(sprites[i], i);
        }
    }
    std::stable_sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
        const auto x = firstAt.find(a), y = firstAt.find(b);
        const size_t ka = x == firstAt.end() ? SIZE_MAX : x->second, kb = y == firstAt.end() ? SIZE_MAX : y->second;
        return ka < kb;
    });
    // Pictures the window draws outside any scene (the backdrop's pattern round
    // a play area) get a small page of their own, not a place in "other"'s
    // large one, which the window would otherwise decode whole for them.
    static const std::map<std::string, std::string> kWindowPictures = {{"sprites/shell/backdrop.svg", "window"}};
    std::map<std::string, std::string> groupOf;
    for (const std::string& p : paths) {
        const auto it = usedBy.find(p);
        const auto own = kWindowPictures.find(p);
        groupOf[p] = own != kWindowPictures.end() ? own->second
                     : it == usedBy.end()         ? "other"
                     : it->second.size() > 1      ? "shared"
                                                  : *it->second.begin();
    }

    // The last run's pages, to leave alone those that would come out the same.
    std::map<std::string, std::string> lastKeys;
    const fs::path manifestFile = out / "atlas" / "manifest.json";
    if (std::ifstream last(manifestFile); last) {
        const json m = json::parse(last, nullptr, false);
        if (!m.is_discarded() && m.contains("pages"))
            for (const json& page : m["pages"])
                if (page.contains("file") && page.contains("key"))
                    lastKeys[page["file"].get<std::string>()] = page["key"].get<std::string>();
    }

    json manifest;
    manifest["reference"] = {720, 1280};
    manifest["gutter"] = atlas::kGutter;
    manifest["steps"] = steps;
    json pictures = json::object();
    json pages = json::array();
    std::vector<PageJob> jobs;
    for (int step : steps) {
        std::map<std::string, std::vector<atlas::Picture>> groups;
        for (const std::string& p : paths) {
            atlas::Picture pic;
            pic.path = p;
            pic.file = (art / stepName(step) / (p + ".png")).string();
            if (!atlas::readSize(pic)) {
                std::fprintf(stderr, "sprinkle_atlas: %s (the picture of %s at %dx) cannot be read\n", pic.file.c_str(),
                             p.c_str(), step);
                return 1;
            }
            groups[groupOf[p]].push_back(pic);
        }
        for (auto& [group, pics] : groups) {
            std::vector<atlas::PagePlan> plan = atlas::pack(pics, atlas::kPageSide);
            for (size_t n = 0; n < plan.size(); ++n) {
                PageJob job;
                job.plan = std::move(plan[n]);
                job.file = "atlas/" + stepName(step) + "/" + group + "_" + std::to_string(n) + ".png";
                job.key = atlas::keyOf(job.plan);
                json page{{"file", job.file},
                          {"step", step},
                          {"group", group},
                          {"size", {job.plan.w, job.plan.h}},
                          {"white", {job.plan.white.x, job.plan.white.y}},
                          {"key", job.key}};
                const size_t index = pages.size();
                pages.push_back(page);
                for (const atlas::Placed& placed : job.plan.placed) {
                    json& entry = pictures[placed.picture.path];
                    if (step == steps.front()) entry["size"] = {placed.picture.w, placed.picture.h};
                    entry["at"][stepName(step)] = {index, placed.x, placed.y, placed.w, placed.h};
                }
                const auto last = lastKeys.find(job.file);
                job.write = last == lastKeys.end() || last->second != job.key || !fs::exists(out / job.file);
                jobs.push_back(std::move(job));
            }
        }
    }
    manifest["pictures"] = pictures;
    manifest["pages"] = pages;

    // The pages: composed and written on every core, the largest first.
    std::vector<size_t> order;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].write) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return 1LL * jobs[a].plan.w * jobs[a].plan.h > 1LL * jobs[b].plan.w * jobs[b].plan.h;
    });
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t k; (k = next++) < order.size() && !failed;) {
            PageJob& job = jobs[order[k]];
            const fs::path file = out / job.file;
            fs::create_directories(file.parent_path());
            std::string error;
            if (!atlas::writePage(job.plan, file.string(), error)) {
                std::fprintf(stderr, "sprinkle_atlas: %s: %s\n", file.c_str(), error.c_str());
                failed = true;
            }
        }
    };
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    if (failed) return 1;

    // Pages of an earlier run that no longer exist go.
    std::set<fs::path> current;
    for (const PageJob& job : jobs) current.insert(fs::weakly_canonical(out / job.file));
    for (int step : steps) {
        const fs::path dir = out / "atlas" / stepName(step);
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".png" && !current.count(fs::weakly_canonical(e.path()))) fs::remove(e.path());
    }

    fs::create_directories(manifestFile.parent_path());
    const std::string text = manifest.dump(1);
    const fs::path temp = manifestFile.string() + ".new";
    {
        std::ofstream m(temp, std::ios::binary);
        m << text << '\n';
        if (!m) {
            std::fprintf(stderr, "sprinkle_atlas: %s cannot be written\n", temp.c_str());
            return 1;
        }
    }
    fs::rename(temp, manifestFile);
    std::printf("sprinkle_atlas: %zu pictures, %zu pages (%zu written)\n", paths.size(), jobs.size(), order.size());
    return 0;
}
