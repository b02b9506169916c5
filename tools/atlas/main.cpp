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
#include <array>
#include <cmath>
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
#include "atlas/scene_order.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct PageJob {
    atlas::PagePlan plan;
    std::string file;   ///< under the output folder
    std::string key;    ///< what its pixels follow from (atlas::keyOf)
    bool write = true;  ///< not as the last run left it
};

std::string stepName(int step) { return std::to_string(step) + "x"; }

int run(int argc, char** argv) {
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
    // Where each first comes in the scenes (taken in the order of their names),
    // in the order a frame draws them: pages then hold runs of what is drawn one
    // after another, and a frame changes page seldom.
    std::map<std::string, size_t> firstAt;
    // How the scenes draw each (a picture no scene names is drawn whole).
    std::map<std::string, atlas::Use> uses;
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
        const std::vector<std::string> sprites = atlas::drawOrder(scene, scenesDir);
        for (const auto& [path, use] : atlas::pictureUses(scene, scenesDir)) {
            const auto [it, first] = uses.try_emplace(path, use);
            if (!first) it->second = atlas::merged(it->second, use);
        }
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
    // Every picture at every step, and the part of it its page holds: drawn only
    // as whole quads, without its transparent border; a background, only what a
    // screen can show of it. Their pixels are read on every core.
    std::vector<std::vector<atlas::Picture>> atStep(steps.size());
    for (size_t s = 0; s < steps.size(); ++s)
        for (const std::string& p : paths) {
            atlas::Picture pic;
            pic.path = p;
            pic.file = (art / stepName(steps[s]) / (p + ".png")).string();
            if (!atlas::readSize(pic)) {
                std::fprintf(stderr, "sprinkle_atlas: %s (the picture of %s at %dx) cannot be read\n", pic.file.c_str(),
                             p.c_str(), steps[s]);
                return 1;
            }
            atStep[s].push_back(pic);
        }
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
    {
        std::vector<atlas::Picture*> toCut;
        for (auto& pics : atStep)
            for (atlas::Picture& pic : pics)
                if (const auto it = uses.find(pic.path); it != uses.end() && it->second.quadOnly) toCut.push_back(&pic);
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        auto cut = [&] {
            for (size_t k; (k = next++) < toCut.size() && !failed;) {
                atlas::Picture& pic = *toCut[k];
                atlas::Box opaque;
                std::string error;
                if (!atlas::readOpaqueBox(pic, opaque, error)) {
                    std::fprintf(stderr, "sprinkle_atlas: %s\n", error.c_str());
                    failed = true;
                    return;
                }
                const std::array<float, 4>& f = uses.at(pic.path).shown;
                const int x0 = std::max(opaque.x, static_cast<int>(std::floor(f[0] * static_cast<float>(pic.w)))),
                          y0 = std::max(opaque.y, static_cast<int>(std::floor(f[1] * static_cast<float>(pic.h)))),
                          x1 = std::min(opaque.x + opaque.w,
                                        static_cast<int>(std::ceil(f[2] * static_cast<float>(pic.w)))),
                          y1 = std::min(opaque.y + opaque.h,
                                        static_cast<int>(std::ceil(f[3] * static_cast<float>(pic.h))));
                pic.part = x1 > x0 && y1 > y0 ? atlas::Box{x0, y0, x1 - x0, y1 - y0} : opaque;
                if (pic.part == atlas::Box{0, 0, pic.w, pic.h}) pic.part = {};
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(cut);
        for (std::thread& t : pool) t.join();
        if (failed) return 1;
    }
    for (size_t s = 0; s < steps.size(); ++s) {
        const int step = steps[s];
        std::map<std::string, std::vector<atlas::Picture>> groups;
        for (const atlas::Picture& pic : atStep[s]) groups[groupOf[pic.path]].push_back(pic);
        for (auto& [group, pics] : groups) {
            std::vector<atlas::PagePlan> plan =
                atlas::pack(pics, group == "shared" ? atlas::kSharedPageSide : atlas::kPageSide);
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
                    json at = {index, placed.x, placed.y, placed.w, placed.h};
                    // The part of the picture the place holds, across it, when not all of it.
                    if (const atlas::Box part = placed.picture.placedPart();
                        !(part == atlas::Box{0, 0, placed.picture.w, placed.picture.h})) {
                        const float w = static_cast<float>(placed.picture.w), h = static_cast<float>(placed.picture.h);
                        for (float v : {part.x / w, part.y / h, (part.x + part.w) / w, (part.y + part.h) / h})
                            at.push_back(v);
                    }
                    entry["at"][stepName(step)] = at;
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

}  // namespace

int main(int argc, char** argv) {
    // A failure the steps above do not catch (a full disk inside the standard
    // library, no memory) still ends the build step with a message.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sprinkle_atlas: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "sprinkle_atlas: an unknown failure\n");
    }
    return 1;
}
