#include "platform/core/field_codec.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace engine {

std::string LoadContext::where() const {
    std::string w = file_;
    if (!object_.empty()) w += ", " + object_;
    if (!component_.empty()) w += ", component " + component_;
    if (!field_.empty()) w += ", field '" + field_ + "'";
    return w;
}

void LoadContext::fail(const std::string& what) const { throw SceneError(where() + ": " + what); }

void LoadContext::later(std::function<void(LoadContext&)> resolve) {
    pending_.push_back({object_, component_, field_, std::move(resolve)});
}

void LoadContext::resolvePending() {
    // A resolution may queue further work (a reference inside a copied record).
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending p = std::move(pending_[i]);
        object_ = p.object;
        component_ = p.component;
        field_ = p.field;
        p.resolve(*this);
    }
    pending_.clear();
    object_.clear();
    component_.clear();
    field_.clear();
}

void LoadContext::defineId(const std::string& id, SceneObject* object) {
    if (!ids_.emplace(id, object).second) fail("the id '" + id + "' is used twice");
}

SceneObject* LoadContext::lookup(const nlohmann::json& ref) {
    if (ref.is_string()) {
        auto it = ids_.find(ref.get<std::string>());
        if (it == ids_.end()) fail("no object has the id '" + ref.get<std::string>() + "'");
        return it->second;
    }
    if (ref.is_object() && ref.contains("handle") && ref["handle"].is_array() && ref["handle"].size() == 2) {
        Handle h{ref["handle"][0].get<uint32_t>(), ref["handle"][1].get<uint32_t>()};
        SceneObject* o = Engine::current().resolve(h);
        if (!o) fail("the referenced object no longer exists");
        return o;
    }
    fail("expected an object id (a string) or null, found " + ref.dump());
}

nlohmann::json SaveContext::reference(const SceneObject* object) const {
    if (!object) return nullptr;
    auto it = ids_.find(object);
    if (it != ids_.end()) return it->second;
    return {{"handle", {object->handle().index, object->handle().generation}}};
}

namespace codec {

float number(const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number, found " + v.dump());
    return v.get<float>();
}

int integer(const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d == static_cast<double>(static_cast<int>(d))) return static_cast<int>(d);
    }
    ctx.fail("expected a whole number, found " + v.dump());
}

Vec3 vector(const nlohmann::json& v, LoadContext& ctx, int minComponents, float zDefault) {
    if (!v.is_array() || static_cast<int>(v.size()) < minComponents || v.size() > 3)
        ctx.fail("expected [x, y] or [x, y, z], found " + v.dump());
    Vec3 out{number(v[0], ctx), number(v[1], ctx), zDefault};
    if (v.size() == 3) out.z = number(v[2], ctx);
    return out;
}

}  // namespace codec

void FieldCodec<Color>::load(Color& c, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            const unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                const bool hasAlpha = s.size() == 9;
                const unsigned long rgba = hasAlpha ? bits : (bits << 8) | 0xff;
                c = {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f,
                     ((rgba >> 8) & 0xff) / 255.0f, (rgba & 0xff) / 255.0f};
                return;
            }
        }
        ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + v.dump());
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        c = {codec::number(v[0], ctx), codec::number(v[1], ctx), codec::number(v[2], ctx),
             v.size() == 4 ? codec::number(v[3], ctx) : 1.0f};
        return;
    }
    ctx.fail("expected a colour \"#rrggbb\" or [r, g, b, a], found " + v.dump());
}

}  // namespace engine
