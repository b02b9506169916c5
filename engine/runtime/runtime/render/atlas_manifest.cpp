/*
 * Loads the atlas manifest from JSON into pages, density steps and pictures, and chooses the step
 * that suits an output size. Reading checks sizes, page indexes and rectangles as it goes, so a
 * manifest that is handed out has places that lie inside their pages. The per-folder lookup keeps
 * each result, failures included, in a map behind a mutex shared by all callers. Callers get
 * shared pointers to const data.
 */
#include "runtime/render/atlas_manifest.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "core/asset_source.h"
#include "core/log.h"

namespace engine {

namespace {

constexpr size_t kManifestLimit = 16u << 20;
constexpr int kPageSideLimit = 16384;

}  // namespace

std::shared_ptr<const AtlasManifest> AtlasManifest::read(const std::string& assetsDir, std::string& error) {
    const std::string where = (std::filesystem::path(assetsDir) / "atlas" / "manifest.json").string();
    const std::optional<std::string> text = readAsset(where, kManifestLimit, error);
    if (!text) {
        // The reader's own message is wrapped with the path, so error serves as both input and
        // output here.
        error = fmt::format("{}: {}", where, error);
        return nullptr;
    }
    // A missing key, a wrong type and the checks below all throw, and end in the one catch that
    // turns them into an error text and null; a half-filled manifest is dropped.
    try {
        const nlohmann::json j = nlohmann::json::parse(*text);
        auto m = std::make_shared<AtlasManifest>();
        m->reference = {j.at("reference").at(0).get<float>(), j.at("reference").at(1).get<float>()};
        m->gutter = j.value("gutter", 0);
        m->steps = j.at("steps").get<std::vector<int>>();
        if (m->steps.empty() || m->reference.x <= 0 || m->reference.y <= 0)
            throw std::runtime_error("no steps or no reference size");
        // Pages are read before pictures, because each place is checked against the page it names.
        for (const nlohmann::json& p : j.at("pages")) {
            AtlasPage page;
            page.file = p.at("file").get<std::string>();
            page.step = p.at("step").get<int>();
            page.group = p.value("group", "");
            page.w = p.at("size").at(0).get<int>();
            page.h = p.at("size").at(1).get<int>();
            if (p.contains("white")) {
                page.whiteX = p["white"].at(0).get<int>();
                page.whiteY = p["white"].at(1).get<int>();
            }
            if (page.w < 1 || page.h < 1 || page.w > kPageSideLimit || page.h > kPageSideLimit)
                throw std::runtime_error(fmt::format("page '{}' is {} x {}", page.file, page.w, page.h));
            m->pages.push_back(std::move(page));
        }
        for (auto it = j.at("pictures").begin(); it != j.at("pictures").end(); ++it) {
            AtlasPicture pic;
            pic.size = {it->at("size").at(0).get<float>(), it->at("size").at(1).get<float>()};
            // One place per step, so the index from stepFor fits here too; a step the picture
            // lacks keeps page -1.
            pic.places.resize(m->steps.size());
            const nlohmann::json& at = it->at("at");
            for (size_t s = 0; s < m->steps.size(); ++s) {
                // Places are keyed by step with an x after it: step 2 is looked up as "2x".
                const std::string step = std::to_string(m->steps[s]) + "x";
                if (!at.contains(step)) continue;
                const nlohmann::json& a = at[step];
                AtlasPlace place{a.at(0).get<int>(), a.at(1).get<int>(), a.at(2).get<int>(), a.at(3).get<int>(),
                                 a.at(4).get<int>()};
                // Five numbers give page, x, y, w and h. Four more, when present, give the part's
                // left, top, right and bottom as fractions; without them the place holds the whole
                // picture.
                if (a.size() >= 9) {
                    for (size_t k = 0; k < 4; ++k) place.part[k] = a.at(5 + k).get<float>();
                    const float* q = place.part;
                    if (!(q[0] >= 0 && q[1] >= 0 && q[2] <= 1 && q[3] <= 1 && q[0] < q[2] && q[1] < q[3]))
                        throw std::runtime_error(
                            fmt::format("'{}' holds a part [{}, {}, {}, {}] of itself, not within it", it.key(), q[0],
                                        q[1], q[2], q[3]));
                }
                // Must come before the page is indexed below; a negative index would turn into a
                // huge size_t.
                if (place.page < 0 || static_cast<size_t>(place.page) >= m->pages.size())
                    throw std::runtime_error(
                        fmt::format("'{}' lies in page {}, of {}", it.key(), place.page, m->pages.size()));
                const AtlasPage& page = m->pages[static_cast<size_t>(place.page)];
                if (place.x < 0 || place.y < 0 || place.w < 1 || place.h < 1 || place.x + place.w > page.w ||
                    place.y + place.h > page.h)
                    throw std::runtime_error(fmt::format("'{}' lies outside its page '{}'", it.key(), page.file));
                pic.places[s] = place;
            }
            m->pictures.emplace(it.key(), std::move(pic));
        }
        return m;
    } catch (const std::exception& e) {
        error = fmt::format("{}: {}", where, e.what());
        return nullptr;
    }
}

std::shared_ptr<const AtlasManifest> AtlasManifest::of(const std::string& assetsDir) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const AtlasManifest>> known;
    // Held during the read as well, so two threads asking for the same folder cannot both load it.
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto it = known.find(assetsDir); it != known.end()) return it->second;
    std::string error;
    std::shared_ptr<const AtlasManifest> m = read(assetsDir, error);
    if (!m) Log::errorf("the pictures cannot be drawn: {}", error);
    // A null is stored too, so a broken folder is neither read nor logged again until the program
    // restarts.
    known[assetsDir] = m;
    return m;
}

size_t AtlasManifest::stepFor(Vec2 output) const {
    // The camera keeps the reference's width on a taller screen and its height
    // on a wider one: the art is drawn at the smaller of the two scales.
    const float scale = std::min(output.x / reference.x, output.y / reference.y);
    size_t best = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The 1% slack keeps a slightly larger output from jumping a step. With a 720 x 1280
        // reference, 1080 x 1920 gives scale 1.5, and steps 1, 2, 3 yield 2; 727 x 1293 needs
        // about 0.9996 and stays at 1.
        const bool sharpEnough = static_cast<float>(steps[i]) >= scale * 0.99f;
        const bool bestSharpEnough = static_cast<float>(steps[best]) >= scale * 0.99f;
        // The smallest step sharp enough; while none is, the sharpest.
        if ((sharpEnough && (!bestSharpEnough || steps[i] < steps[best])) ||
            (!bestSharpEnough && steps[i] > steps[best]))
            best = i;
    }
    return best;
}

}  // namespace engine
