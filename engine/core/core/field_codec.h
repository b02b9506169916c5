// How each kind of field travels between scene data (JSON) and a component:
// numbers, bools, strings, vectors, colours, enums by name, references to
// objects, components and assets, arrays of these, and plain records.
// load() reports bad data through LoadContext::fail, which names the file, the
// object, the component, the field and what was wrong.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/math.h"

namespace engine {

class World;
class SceneObject;
class ObjectRef;
template <class T>
class ComponentRef;

/// Refusal of a scene file (or of a copy): the message says what and where.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    /// `engine` resolves references to live objects by handle (in a copy); without
    /// one such a reference is refused.
    explicit LoadContext(std::string file, World* world = nullptr) : file_(std::move(file)), world_(world) {}

    /// Throws SceneError naming the file and the current object/component/field.
    [[noreturn]] void fail(const std::string& what) const;
    std::string where() const;

    // What is being read, for the messages.
    void setObject(std::string description) {
        object_ = std::move(description);
        component_.clear();
        field_.clear();
    }
    void setComponent(std::string type) {
        component_ = std::move(type);
        field_.clear();
    }
    void setField(std::string field) { field_ = std::move(field); }
    /// The file that holds what is being read, when it is not the scene file itself
    /// (an included file, with the chain of includes); empty for the scene file.
    void setSource(std::string source) { source_ = std::move(source); }
    const std::string& source() const { return source_; }
    const std::string& file() const { return file_; }

    /// Object references are resolved once every object of the file exists.
    void later(std::function<void(LoadContext&)> resolve);
    void resolvePending();

    void defineId(const std::string& id, SceneObject* object);
    /// The object with this id in the file, or a live object named by handle in
    /// a copy; fails when there is none.
    SceneObject* lookup(const nlohmann::json& ref);

private:
    std::string file_, source_, object_, component_, field_;
    struct Pending {
        std::string source, object, component, field;
        std::function<void(LoadContext&)> resolve;
    };
    std::vector<Pending> pending_;
    std::map<std::string, SceneObject*> ids_;
    World* world_ = nullptr;
};

/// Used when an object is copied: objects inside the copied tree get local ids,
/// references that leave the tree are written as live handles.
class SaveContext {
public:
    void assignId(const SceneObject* object, std::string id) { ids_[object] = std::move(id); }
    nlohmann::json reference(const SceneObject* object) const;

private:
    std::map<const SceneObject*, std::string> ids_;
};

/// A path to an asset (a sprite, a sound, a clip, a font) under assets/. Scene data
/// may only name one inside that folder.
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};

/// Names of an enum's values for scene data. Specialise for each enum that
/// scene data sets:
///   template <> struct EnumNames<ActionTypes> {
///       static constexpr std::pair<const char*, int> values[] = {{"none", 0}, {"click", 1}};
///   };
template <class E>
struct EnumNames;

template <class M, class Enable = void>
struct FieldCodec;  // specialised below; a missing one is a compile error at bind()

namespace codec {
/// A number that fits a float (anything else is refused).
float number(const nlohmann::json& v, LoadContext& ctx);
/// The value as an int when it is a whole number in int's range.
std::optional<int> wholeNumber(const nlohmann::json& v);
int integer(const nlohmann::json& v, LoadContext& ctx);
Vec3 vector(const nlohmann::json& v, LoadContext& ctx, int minComponents, float zDefault);
}  // namespace codec

template <>
struct FieldCodec<float> {
    static void load(float& f, const nlohmann::json& v, LoadContext& ctx) { f = codec::number(v, ctx); }
    static nlohmann::json save(float f, SaveContext&) { return f; }
};
template <>
struct FieldCodec<int> {
    static void load(int& i, const nlohmann::json& v, LoadContext& ctx) { i = codec::integer(v, ctx); }
    static nlohmann::json save(int i, SaveContext&) { return i; }
};
template <>
struct FieldCodec<bool> {
    static void load(bool& b, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_boolean()) ctx.fail("expected true or false, found " + excerpt(v));
        b = v.get<bool>();
    }
    static nlohmann::json save(bool b, SaveContext&) { return b; }
};
template <>
struct FieldCodec<std::string> {
    static void load(std::string& s, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_string()) ctx.fail("expected a string, found " + excerpt(v));
        s = v.get<std::string>();
    }
    static nlohmann::json save(const std::string& s, SaveContext&) { return s; }
};
template <>
struct FieldCodec<Vec2> {
    static void load(Vec2& out, const nlohmann::json& v, LoadContext& ctx) { out = codec::vector(v, ctx, 2, 0).xy(); }
    static nlohmann::json save(Vec2 p, SaveContext&) { return {p.x, p.y}; }
};
template <>
struct FieldCodec<Vec3> {
    static void load(Vec3& out, const nlohmann::json& v, LoadContext& ctx) { out = codec::vector(v, ctx, 2, 0); }
    static nlohmann::json save(Vec3 p, SaveContext&) { return {p.x, p.y, p.z}; }
};
template <>
struct FieldCodec<Color> {
    /// "#rrggbb", "#rrggbbaa" or [r, g, b, a] with channels 0..1.
    static void load(Color& c, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json save(const Color& c, SaveContext&) { return {c.r, c.g, c.b, c.a}; }
};
template <>
struct FieldCodec<AssetRef> {
    static void load(AssetRef& a, const nlohmann::json& v, LoadContext& ctx) {
        if (v.is_null()) {
            a.path.clear();
            return;
        }
        if (!v.is_string()) ctx.fail("expected an asset path, found " + excerpt(v));
        if (auto problem = assetPathProblem(v.get_ref<const std::string&>())) ctx.fail(*problem);
        a.path = v.get<std::string>();
    }
    static nlohmann::json save(const AssetRef& a, SaveContext&) { return a.path; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    /// By name; a bare integer is taken as the stored value.
    static void load(E& e, const nlohmann::json& v, LoadContext& ctx) {
        if (v.is_number_integer()) {
            e = static_cast<E>(codec::integer(v, ctx));
            return;
        }
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            for (const auto& [name, value] : EnumNames<E>::values)
                if (s == name) {
                    e = static_cast<E>(value);
                    return;
                }
            std::string known;
            for (const auto& [name, value] : EnumNames<E>::values)
                known += std::string(known.empty() ? "" : ", ") + name;
            ctx.fail("unknown value '" + excerpt(s) + "' (known: " + known + ")");
        }
        ctx.fail("expected an enum name, found " + excerpt(v));
    }
    static nlohmann::json save(E e, SaveContext&) {
        for (const auto& [name, value] : EnumNames<E>::values)
            if (static_cast<int>(e) == value) return name;
        return static_cast<int>(e);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void load(std::vector<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_array()) ctx.fail("expected an array, found " + excerpt(v));
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) FieldCodec<T>::load(out[i], v[i], ctx);
    }
    static nlohmann::json save(const std::vector<T>& in, SaveContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& item : in) a.push_back(FieldCodec<T>::save(item, ctx));
        return a;
    }
};

}  // namespace engine
