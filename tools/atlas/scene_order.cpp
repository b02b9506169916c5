#include "atlas/scene_order.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace atlas {

namespace {

// The world the screens show round a camera at the origin with an orthographic
// size of 5: the reference's 5.625 x 10 units, widened to 7.5 on a 3:4 tablet
// and made 13.125 tall on a 9:21 phone (the widest and the tallest shapes the
// game fills), and a margin against the camera's aspect being rounded.
constexpr float kViewHalfWidth = 3.75f, kViewHalfHeight = 6.5625f, kViewMargin = 0.25f;
constexpr float kCameraSize = 5;

bool isSvg(const std::string& s) { return s.size() > 4 && s.compare(s.size() - 4, 4, ".svg") == 0; }

bool isZero(const nlohmann::json& j) {
    if (j.is_number()) return j.get<double>() == 0;
    if (j.is_array()) return std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return isZero(e); });
    return false;
}

bool isOne(const nlohmann::json& j) {
    if (j.is_number()) return j.get<double>() == 1;
    if (j.is_array())
        return std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number() && e == 1; });
    return false;
}

float number(const nlohmann::json& j, size_t i) {
    return j.is_array() && j.size() > i && j[i].is_number() ? j[i].get<float>() : 0.0f;
}

struct Named {
    int pass = 0;   ///< 0: the world's sprites, 1: the interface's, 2: named elsewhere
    int order = 0;  ///< the sprite's sorting order (the world's)
    std::string path;
    Use use;
    bool background = false;  ///< its `shown` follows from the camera standing as expected
};

class Walk {
public:
    explicit Walk(const std::filesystem::path& scenesDir) : scenesDir_(scenesDir) {}

    void any(const nlohmann::json& j, int depth = 0) {
        if (j.is_string()) {
            if (const std::string s = j.get<std::string>(); isSvg(s)) {
                Named n;
                n.pass = 2;
                n.path = s;
                n.use.quadOnly = false;
                found.push_back(std::move(n));
            }
        } else if (j.is_array()) {
            for (const nlohmann::json& e : j) any(e, depth);
        } else if (j.is_object()) {
            const bool object = j.contains("components") || j.contains("children");
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "include" && it->is_string()) {
                    include(*it, depth);
                } else if (it.key() == "components" && it->is_array()) {
                    for (const nlohmann::json& c : *it) component(c, j, depth);
                } else if (it.key() == "children" && object) {
                    any(*it, depth + 1);
                } else {
                    any(*it, depth);
                }
            }
        }
    }

    std::vector<Named> found;
    int cameras = 0;
    bool cameraAsExpected = false;

private:
    void include(const nlohmann::json& name, int depth) {
        const std::filesystem::path file = scenesDir_ / name.get<std::string>();
        if (!seen_.insert(file).second) return;
        std::ifstream in(file);
        const nlohmann::json included = nlohmann::json::parse(in, nullptr, false);
        if (!included.is_discarded()) any(included, depth);
    }

    void component(const nlohmann::json& c, const nlohmann::json& object, int depth) {
        if (!c.is_object()) return any(c, depth);
        const std::string type = c.value("type", "");
        if (type == "Camera") {
            ++cameras;
            const nlohmann::json at = object.value("position", nlohmann::json::array());
            cameraAsExpected = c.value("orthographicSize", 0.0f) == kCameraSize && number(at, 0) == 0 &&
                               number(at, 1) == 0 && !object.contains("rotation");
        }
        const bool world = type == "SpriteRenderer" || type == "SpriteMask" || type == "ParticleSystem";
        const bool ui = type == "Image";
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "sprite" && it->is_string() && (world || ui) && isSvg(it->get<std::string>())) {
                const nlohmann::json order = c.value("sortingOrder", nlohmann::json(0));
                Named n;
                n.pass = world ? 0 : 1;
                n.order = order.is_number_integer() ? order.get<int>() : 0;
                n.path = it->get<std::string>();
                n.use.quadOnly = type != "ParticleSystem" && !(ui && c.value("filled", false));
                if (type == "SpriteRenderer" && depth == 0) n.background = shownOf(c, object, n.use.shown);
                found.push_back(std::move(n));
            } else {
                any(*it, depth);
            }
        }
    }

    /// The part of a top-level sprite a screen can show, when it stands still
    /// and unturned (true), or false for any other.
    static bool shownOf(const nlohmann::json& c, const nlohmann::json& object, std::array<float, 4>& shown) {
        const nlohmann::json size = c.value("size", nlohmann::json());
        if (!size.is_array() || size.size() < 2 || !size[0].is_number() || !size[1].is_number()) return false;
        if ((object.contains("rotation") && !isZero(object["rotation"])) ||
            (object.contains("scale") && !isOne(object["scale"])) || c.value("flipX", false) || c.value("flipY", false))
            return false;
        const float w = size[0].get<float>(), h = size[1].get<float>();
        if (w <= 0 || h <= 0) return false;
        const nlohmann::json at = object.value("position", nlohmann::json::array());
        const float x = number(at, 0), y = number(at, 1);
        const float left = x - w / 2, top = y + h / 2;
        const float vx = kViewHalfWidth + kViewMargin, vy = kViewHalfHeight + kViewMargin;
        shown = {std::clamp((-vx - left) / w, 0.0f, 1.0f), std::clamp((top - vy) / h, 0.0f, 1.0f),
                 std::clamp((vx - left) / w, 0.0f, 1.0f), std::clamp((top + vy) / h, 0.0f, 1.0f)};
        return true;
    }

    std::filesystem::path scenesDir_;
    std::set<std::filesystem::path> seen_;
};

}  // namespace

std::vector<std::string> drawOrder(const nlohmann::json& scene, const std::filesystem::path& scenesDir) {
    Walk walk(scenesDir);
    walk.any(scene);
    std::vector<Named> named = std::move(walk.found);
    std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
        return a.pass != b.pass ? a.pass < b.pass : a.pass == 0 && a.order < b.order;
    });
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (const Named& n : named)
        if (taken.insert(n.path).second) out.push_back(n.path);
    return out;
}

Use merged(const Use& a, const Use& b) {
    return {a.quadOnly && b.quadOnly,
            {std::min(a.shown[0], b.shown[0]), std::min(a.shown[1], b.shown[1]), std::max(a.shown[2], b.shown[2]),
             std::max(a.shown[3], b.shown[3])}};
}

std::map<std::string, Use> pictureUses(const nlohmann::json& scene, const std::filesystem::path& scenesDir) {
    Walk walk(scenesDir);
    walk.any(scene);
    // A camera elsewhere, or two, and no background is known to be cut off.
    const bool camera = walk.cameras == 1 && walk.cameraAsExpected;
    std::map<std::string, Use> uses;
    for (Named& n : walk.found) {
        if (!n.background || !camera) n.use.shown = {0, 0, 1, 1};
        const auto [it, first] = uses.try_emplace(n.path, n.use);
        if (!first) it->second = merged(it->second, n.use);
    }
    return uses;
}

}  // namespace atlas
