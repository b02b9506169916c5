/*
 * Reads clip files and samples their curves. loadClipFile() reads the JSON and hands it to
 * parseClip(), which takes the length before the events that must lie inside it, and each curve's
 * property before its keys. ClipReader resolves component fields and event operations against the
 * type registry, so the types must be registered before a clip that names them is parsed. Sampling
 * finds keys by binary search, which relies on the sorted times that keys() enforces.
 */
#include "runtime/anim/json_reader.h"
#include "core/excerpt.h"
#include "runtime/anim/clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "core/field_codec.h"
#include "core/scene_file.h"
#include "core/type_registry.h"

namespace engine {

// ------------------------------------------------------------------ sampling

std::pair<size_t, float> ClipCurve::segment(float t) const {
    // Up to the first key, or with fewer than two keys, the first value holds; the fraction 0
    // tells the caller not to blend.
    if (times.size() < 2 || t <= times.front()) return {0, 0.0f};
    if (t >= times.back()) return {times.size() - 1, 0.0f};
    // The first key after t; the segment starts one before it.
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    // With times 0, 1 and 3 and t = 2, next is 2 and i is 1, so the result is key 1 with fraction
    // (2 - 1) / 2 = 0.5. When an inner time occurs twice, upper_bound passes both, so at that
    // exact time the later key counts.
    const size_t i = next - 1;
    const float span = times[next] - times[i];
    return {i, span > 0 ? (t - times[i]) / span : 1.0f};
}

// Gives the last key at or before t, with no blending: for times 0, 1 and 3, t = 2.9 gives 1 and t
// = 3 gives 2. A t before the first key gives 0 as well.
size_t ClipCurve::stepIndex(float t) const {
    const size_t after = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    return after == 0 ? 0 : after - 1;
}

// Needs at least one number in the curve, as keys() ensures for numeric curves. With numbers 0, 10
// and 20 at times 0, 1 and 3, t = 2 lies halfway between the last two and gives 15.
float ClipCurve::sampleNumber(float t) const {
    const auto [i, f] = segment(t);
    // A zero fraction covers both ends of the curve and an exact hit on a key; numbers[i + 1] is
    // read only when it exists.
    if (f <= 0 || i + 1 >= numbers.size()) return numbers[i];
    return lerp(numbers[i], numbers[i + 1], f);
}

// ------------------------------------------------------------------ reading

namespace {

struct TransformProperty {
    const char* name;
    ClipChannel channel;
};
// Matched against the whole property text. The message in property() lists these names again, so
// the two have to change together.
constexpr TransformProperty kTransformProperties[] = {
    {"localPosition.x", ClipChannel::PositionX}, {"localPosition.y", ClipChannel::PositionY},
    {"localPosition.z", ClipChannel::PositionZ}, {"localRotation.x", ClipChannel::RotationX},
    {"localRotation.y", ClipChannel::RotationY}, {"localRotation.z", ClipChannel::RotationZ},
    {"localScale.x", ClipChannel::ScaleX},       {"localScale.y", ClipChannel::ScaleY},
    {"localScale.z", ClipChannel::ScaleZ},       {"active", ClipChannel::Active},
};

// Axis and colour letters share the indices 0 to 2, so 'x' and 'r' both give 0. Only 'a' gives 3,
// and -1 means there is no such part.
int partIndex(std::string_view part) {
    if (part == "x" || part == "r") return 0;
    if (part == "y" || part == "g") return 1;
    if (part == "z" || part == "b") return 2;
    if (part == "a") return 3;
    return -1;
}

// The pieces are views into s, so its text must outlive them. Empty pieces are kept: "a..b" gives
// three, and an empty s gives one, so a caller can read the first piece without a check.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

class ClipReader : public JsonReader {
public:
    using JsonReader::JsonReader;

    // Works out what the curve drives: first an exact match with a transform name, then Type.field
    // or Type.field.part looked up in the registry. A property ending in ".g" as its third piece
    // gets part 1.
    void property(ClipCurve& curve, const std::string& place) const {
        for (const auto& p : kTransformProperties)
            if (curve.property == p.name) {
                curve.channel = p.channel;
                return;
            }
        const auto parts = split(curve.property, '.');
        // Component types are named in upper camel case; anything else was meant as a transform property.
        const bool typeLike = !parts[0].empty() && parts[0][0] >= 'A' && parts[0][0] <= 'Z';
        if (!typeLike || parts.size() < 2 || parts.size() > 3 || parts[1].empty()) {
            fail(place, fmt::format("unknown property '{}' (use localPosition.x|y|z, localRotation.x|y|z, "
                                    "localScale.x|y|z, active, or Type.field[.part])",
                                    excerpt(curve.property)));
        }
        const TypeInfo* type = TypeRegistry::global().find(parts[0]);
        if (!type || !type->create)
            fail(place, fmt::format("unknown component type '{}' in property '{}'", excerpt(parts[0]),
                                    excerpt(curve.property)));
        const FieldInfo* field = type->findField(parts[1]);
        if (!field) {
            std::string known;
            for (const auto& f : type->fields) known += (known.empty() ? "" : ", ") + f.name;
            fail(place, fmt::format("{} has no field '{}' (fields: {})", type->name, excerpt(parts[1]), known));
        }
        curve.channel = ClipChannel::Field;
        // The curve keeps these pointers, so the registry's type and field data must stay in place
        // as long as the clip is used.
        curve.type = type;
        curve.field = field;
        // With only two pieces curve.part keeps its default, as no single part was named.
        if (parts.size() == 3) {
            curve.part = partIndex(parts[2]);
            if (curve.part < 0)
                fail(place, fmt::format("unknown part '{}' of {}.{} (parts: x, y, z or r, g, b, a)", excerpt(parts[2]),
                                        type->name, field->name));
        }
    }

    // property() must have run on the curve before, since the channel decides which values are
    // accepted here.
    void keys(ClipCurve& curve, const nlohmann::json& keys, const std::string& place) const {
        if (!keys.is_array() || keys.empty()) fail(place, "expected a non-empty array of [time, value] keys");
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string at = fmt::format("{}[{}]", place, k);
            const nlohmann::json& key = keys[k];
            if (!key.is_array() || key.size() != 2) fail(at, "expected a key [time, value], found " + excerpt(key));
            const float t = number(key[0], at);
            if (t < 0) fail(at, fmt::format("a key time cannot be negative ({})", t));
            // The binary search in sampling needs sorted times. Equal times are allowed and make a
            // jump: inside a curve, keys [1, 0] and [1, 5] switch from 0 to 5 at time 1.
            if (!curve.times.empty() && t < curve.times.back())
                fail(at, fmt::format("key times must not go back ({} after {})", t, curve.times.back()));
            const nlohmann::json& value = key[1];
            if (curve.channel == ClipChannel::Active && !value.is_boolean())
                fail(at, "'active' keys take true or false, found " + excerpt(value));
            // numbers lines up with times only for numeric curves, while values holds the raw JSON
            // of each key for all curves.
            if (curve.numeric()) curve.numbers.push_back(number(value, at));
            curve.times.push_back(t);
            curve.values.push_back(value);
        }
    }

    ClipEvent event(const nlohmann::json& e, const std::string& place, float length) const {
        if (!e.is_object()) fail(place, "expected an event object, found " + excerpt(e));
        onlyKeys(e, place, {"time", "operation", "int", "float", "string", "bool"});
        ClipEvent out;
        if (!e.contains("time")) fail(place, "an event needs a 'time'");
        out.time = number(e["time"], place + ".time");
        // Both ends count as inside: with length 2, the times 0 and 2 are accepted.
        if (out.time < 0 || out.time > length)
            fail(place + ".time", fmt::format("the event time {} lies outside the clip (0 to {})", out.time, length));
        if (!e.contains("operation")) fail(place, "an event needs an 'operation'");
        out.operation = text(e["operation"], place + ".operation");
        if (out.operation.empty()) fail(place + ".operation", "the operation name is empty");
        // Counts the argument keys present, so that two of them, such as int and bool, are refused
        // below instead of the last one winning.
        int args = 0;
        if (e.contains("int")) {
            ++args;
            const auto& v = e["int"];
            if (!v.is_number_integer()) fail(place + ".int", "expected a whole number, found " + excerpt(v));
            out.arg = v.get<int>();
        }
        if (e.contains("float")) {
            ++args;
            out.arg = number(e["float"], place + ".float");
        }
        if (e.contains("string")) {
            ++args;
            out.arg = text(e["string"], place + ".string");
        }
        if (e.contains("bool")) {
            ++args;
            if (!e["bool"].is_boolean()) fail(place + ".bool", "expected true or false, found " + excerpt(e["bool"]));
            out.arg = e["bool"].get<bool>();
        }
        if (args > 1) fail(place, "an event takes at most one of int, float, string, bool");
        // A typo in an operation name shows up here rather than at the moment it fires.
        bool named = false, fits = false;
        // Two results are kept so the message can tell an unknown name from a known one with the
        // wrong argument. One type that accepts the argument is enough; whether the animated
        // object has that type is not checked here.
        for (const auto& type : TypeRegistry::global().types()) {
            if (!type->hasOperation(out.operation)) continue;
            named = true;
            fits = fits || type->findOperation(out.operation, kindOf(out.arg)) != nullptr;
        }
        if (!named)
            fail(place + ".operation", fmt::format("no component type has an operation '{}'", excerpt(out.operation)));
        if (!fits)
            fail(place,
                 fmt::format("no operation '{}' takes {}", excerpt(out.operation), argKindName(kindOf(out.arg))));
        return out;
    }
};

}  // namespace

AnimationClip parseClip(const nlohmann::json& doc, const std::string& file) {
    ClipReader r(file);
    if (!doc.is_object()) r.fail("", "a clip file holds one object");
    r.onlyKeys(doc, "", {"name", "length", "wrap", "curves", "events"});

    AnimationClip clip;
    clip.file = file;
    clip.asset = file;
    // Without a name, the file name minus its extension is used: clips/egg.json gives "egg".
    clip.name = doc.contains("name") ? r.text(doc["name"], "name") : std::filesystem::path(file).stem().string();
    if (!doc.contains("length")) r.fail("", "a clip needs a 'length' in seconds");
    clip.length = r.number(doc["length"], "length");
    if (clip.length < 0) r.fail("length", fmt::format("the length cannot be negative ({})", clip.length));
    if (doc.contains("wrap")) {
        const std::string wrap = r.text(doc["wrap"], "wrap");
        if (wrap == "once")
            clip.wrap = WrapMode::Once;
        else if (wrap == "loop")
            clip.wrap = WrapMode::Loop;
        else
            r.fail("wrap", fmt::format("unknown wrap mode '{}' (known: once, loop)", excerpt(wrap)));
    }
    // Checked once wrap is known: length 0 is accepted for a "once" clip but leaves a loop no pass
    // to repeat.
    if (clip.wrap == WrapMode::Loop && clip.length <= 0) r.fail("length", "a looping clip needs a length above 0");

    if (doc.contains("curves")) {
        const auto& curves = doc["curves"];
        if (!curves.is_array()) r.fail("curves", "expected an array of curves");
        for (size_t i = 0; i < curves.size(); ++i) {
            const std::string place = fmt::format("curves[{}]", i);
            const auto& c = curves[i];
            if (!c.is_object()) r.fail(place, "expected a curve object, found " + excerpt(c));
            r.onlyKeys(c, place, {"path", "property", "keys"});
            ClipCurve curve;
            if (c.contains("path")) curve.path = r.text(c["path"], place + ".path");
            if (!c.contains("property")) r.fail(place, "a curve needs a 'property'");
            curve.property = r.text(c["property"], place + ".property");
            r.property(curve, place + ".property");
            if (!c.contains("keys")) r.fail(place, "a curve needs 'keys'");
            r.keys(curve, c["keys"], place + ".keys");
            clip.curves.push_back(std::move(curve));
        }
    }
    if (doc.contains("events")) {
        const auto& events = doc["events"];
        if (!events.is_array()) r.fail("events", "expected an array of events");
        for (size_t i = 0; i < events.size(); ++i)
            clip.events.push_back(r.event(events[i], fmt::format("events[{}]", i), clip.length));
        // Events may stand in any order in the file and end up sorted by time. The stable sort
        // keeps file order for equal times: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// Opens path, while displayName becomes clip.file and stands for the file in error messages.
AnimationClip loadClipFile(const std::string& path, const std::string& displayName) {
    nlohmann::json doc;
    try {
        doc = readJsonFile(path);
    } catch (const SceneError& e) {
        // readJsonFile names the full path; the asset path is what the author knows.
        std::string what = e.what();
        if (displayName != path && what.starts_with(path)) what = displayName + what.substr(path.size());
        throw SceneError(what);
    }
    AnimationClip clip = parseClip(doc, displayName);
    // The display name may have been shortened; the file's own name is whole.
    if (!doc.contains("name")) clip.name = std::filesystem::path(path).stem().string();
    // Replaces the display name that parseClip() put there; AnimationLibrary::requireClip() then
    // sets the asset path it was asked for.
    clip.asset = path;
    return clip;
}

}  // namespace engine
