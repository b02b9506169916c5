/*
 * Holds the loading context, which knows where in the data it is and which ids exist, and the
 * codecs that turn JSON into checked numbers, vectors and colours. Ids are defined as objects are
 * read, and references wait in a queue until resolvePending, when they can point at any object.
 * Every refusal goes through fail, which throws a SceneError prefixed with the current place.
 */
#include "core/field_codec.h"
#include "core/excerpt.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/world.h"
#include "core/scene_object.h"

namespace engine {

// Empty parts are left out, so the text grows from the source alone to object, component and field
// as loading goes deeper.
std::string LoadContext::where() const {
    std::string w = source_.empty() ? file_ : source_;
    if (!object_.empty()) w += ", " + object_;
    if (!component_.empty()) w += ", component " + excerpt(component_);
    if (!field_.empty()) w += ", field '" + excerpt(field_) + "'";
    return w;
}

// Messages quote what the file holds; each quote is an excerpt, and the whole
// complaint is kept to a few lines whatever slipped through.
void LoadContext::fail(const std::string& what) const { throw SceneError(where() + ": " + excerpt(what, 600)); }

void LoadContext::later(std::function<void(LoadContext&)> resolve) {
    // The current place is stored with the work, so an error found much later still names the
    // field that asked for it.
    pending_.push_back({source_, object_, component_, field_, std::move(resolve)});
}

void LoadContext::resolvePending() {
    // A resolution may queue further work (a reference inside a copied record).
    for (size_t i = 0; i < pending_.size(); ++i) {
        // Moved out of the queue before it runs: a resolution that calls later may reallocate
        // pending_, which would invalidate a reference into it. The loop uses an index and rereads
        // the size for the same reason.
        Pending p = std::move(pending_[i]);
        source_ = p.source;
        object_ = p.object;
        component_ = p.component;
        field_ = p.field;
        p.resolve(*this);
    }
    pending_.clear();
    source_.clear();
    object_.clear();
    component_.clear();
    field_.clear();
}

void LoadContext::defineId(const std::string& id, SceneObject* object) {
    if (!ids_.emplace(id, object).second) fail("the id '" + excerpt(id) + "' is used twice");
}

// Accepts an id from the data or a {"handle": [index, generation]} pair as SaveContext::reference
// writes it. It never returns null for a stale handle; it fails instead.
SceneObject* LoadContext::lookup(const nlohmann::json& ref) {
    if (ref.is_string()) {
        auto it = ids_.find(ref.get<std::string>());
        if (it == ids_.end()) fail("no object has the id '" + excerpt(ref.get<std::string>()) + "'");
        return it->second;
    }
    auto part = [](const nlohmann::json& v) {
        // The range check keeps the later conversion to uint32_t from cutting a large number down
        // to some other object's handle.
        return v.is_number_unsigned() && v.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
    };
    if (ref.is_object() && ref.contains("handle") && ref["handle"].is_array() && ref["handle"].size() == 2 &&
        part(ref["handle"][0]) && part(ref["handle"][1])) {
        Handle h{ref["handle"][0].get<uint32_t>(), ref["handle"][1].get<uint32_t>()};
        if (!world_) fail("a reference to a live object is read only in a copy made by an engine");
        SceneObject* o = world_->resolve(h);
        if (!o) fail("the referenced object no longer exists");
        return o;
    }
    fail("expected an object id (a string) or null, found " + excerpt(ref));
}

nlohmann::json SaveContext::reference(const SceneObject* object) const {
    if (!object) return nullptr;
    auto it = ids_.find(object);
    // A known id is preferred; the handle form is for objects without one, and can be read back
    // only by a context that has a world.
    if (it != ids_.end()) return it->second;
    return {{"handle", {object->handle().index, object->handle().generation}}};
}

namespace codec {

float number(const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number, found " + excerpt(v));
    const double d = v.get<double>();
    // Tested before narrowing, so 1e39 is refused instead of overflowing a float. The negated
    // comparison also catches NaN, which compares false with everything.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) ctx.fail("the number " + excerpt(v) + " is out of range");
    return static_cast<float>(d);
}

std::optional<int> wholeNumber(const nlohmann::json& v) {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Must come first, because is_number_integer is also true for unsigned values and reading a
    // huge one as int64_t could turn it negative. So 3000000000 lands here, exceeds the limit and
    // gives nullopt.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i >= lo && i <= hi) return static_cast<int>(i);
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // Floats pass when they have no fraction: 3.0 gives 3, while 3.5 gives nullopt.
        if (d >= lo && d <= hi && d == std::trunc(d)) return static_cast<int>(d);
    }
    return std::nullopt;
}

int integer(const nlohmann::json& v, LoadContext& ctx) {
    if (auto i = wholeNumber(v)) return *i;
    if (v.is_number()) ctx.fail("expected a whole number from -2147483648 to 2147483647, found " + excerpt(v));
    ctx.fail("expected a whole number, found " + excerpt(v));
}

// minComponents must be at least 2, since the first two elements are read without a further check.
// A two-element array takes zDefault for z.
Vec3 vector(const nlohmann::json& v, LoadContext& ctx, int minComponents, float zDefault) {
    if (!v.is_array() || static_cast<int>(v.size()) < minComponents || v.size() > 3)
        ctx.fail("expected [x, y] or [x, y, z], found " + excerpt(v));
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
            // strtoul stops at the first character that isn't a hex digit, so "#12g456" leaves
            // `end` short of the terminator and is refused.
            if (end && *end == '\0') {
                const bool hasAlpha = s.size() == 9;
                // Six digits gain an opaque alpha: "#ff8000" becomes 0xff8000ff, which gives red
                // 1, green 128/255, blue 0 and alpha 1.
                const unsigned long rgba = hasAlpha ? bits : (bits << 8) | 0xff;
                c = {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f, ((rgba >> 8) & 0xff) / 255.0f,
                     (rgba & 0xff) / 255.0f};
                return;
            }
        }
        ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + excerpt(v));
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Array components are taken as they are, with no scaling by 255 and no clamping; a
        // missing alpha means opaque.
        c = {codec::number(v[0], ctx), codec::number(v[1], ctx), codec::number(v[2], ctx),
             v.size() == 4 ? codec::number(v[3], ctx) : 1.0f};
        return;
    }
    ctx.fail("expected a colour \"#rrggbb\" or [r, g, b, a], found " + excerpt(v));
}

}  // namespace engine
