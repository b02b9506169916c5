// The type registry: one table that says, for every component type, which
// fields scene data may set and which operations may be reached by name.
// Scene loading, messages, delayed calls, button and clip-event bindings all
// go through it. Each type lists itself once, in a static bind function:
//
//   static void bind(Binder<LoadingScreen>& b) {
//       b.name("LoadingScreen");
//       b.field("fillBar", &LoadingScreen::fillBar);
//       b.op("LoadNextScene", &LoadingScreen::LoadNextScene);
//   }
//
// and is added with TypeRegistry::global().add<LoadingScreen>().
// Plain records (an array element such as a recipe step) bind their fields the
// same way in their own static bind function and need no registration.
//
// The table is the program's, not a run's: it describes the C++ types the
// program was built with, so there is one for the process, shared by every
// engine. Types are added before the first scene loads (game::registerAllTypes);
// adding a type again returns its entry unchanged, and no entry changes after
// it is added, so no run can leave anything in it for another.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/component.h"
#include "core/field_codec.h"
#include "core/operation.h"
#include "core/ref_codec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> load;
    std::function<nlohmann::json(const void* self, SaveContext& ctx)> save;
    /// For fields made of floats (float, Vec2, Vec3, Color): writes `count` values
    /// as loading their JSON array would, without the JSON (clips write fields every
    /// frame). False when `count` does not fit the field. Empty for other fields.
    std::function<bool(void* self, const float* values, size_t count)> setFloats;
    /// Their present values, as saving would list them (at most 4); the count.
    std::function<size_t(const void* self, float* values)> getFloats;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const Arg& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for records
    std::function<void*(Component*)> self;               // Component* -> T* (as void*)
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    /// Which looked-up component classes this class is (see component_kinds.h).
    ComponentKinds kinds;
    /// False when the class keeps Component's empty update(): the frame step
    /// then passes its components by.
    bool updates = true;

    const FieldInfo* findField(std::string_view field) const;
    /// The operation named `op` that accepts `arg` (exact kind, or int for a float).
    const OperationInfo* findOperation(std::string_view op, ArgKind arg) const;
    bool hasOperation(std::string_view op) const;
};

/// What a bind function uses to list a type's fields and operations.
template <class T>
class Binder {
public:
    explicit Binder(TypeInfo& info) : info_(info) {}

    Binder& name(std::string n) {
        info_.name = std::move(n);
        return *this;
    }

    template <class M, class Owner>
    Binder& field(std::string key, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back(FieldInfo{key,
                                         [member](void* self, const nlohmann::json& v, LoadContext& ctx) {
                                             FieldCodec<M>::load(static_cast<T*>(self)->*member, v, ctx);
                                         },
                                         [member](const void* self, SaveContext& ctx) {
                                             return FieldCodec<M>::save(static_cast<const T*>(self)->*member, ctx);
                                         },
                                         floatSetter(member), floatGetter(member)});
        return *this;
    }

    template <class R, class Owner>
    Binder& op(std::string key, R (Owner::*fn)()) {
        info_.operations.push_back(
            {key, ArgKind::None, [fn](void* self, const Arg&) { (static_cast<T*>(self)->*fn)(); }});
        return *this;
    }
    template <class R, class Owner, class A>
    Binder& op(std::string key, R (Owner::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        info_.operations.push_back({key, argKindFor<Plain>(), [fn](void* self, const Arg& arg) {
                                        (static_cast<T*>(self)->*fn)(argAs<Plain>(arg));
                                    }});
        return *this;
    }

private:
    template <class M, class Owner>
    static std::function<bool(void*, const float*, size_t)> floatSetter(M Owner::*member) {
        if constexpr (std::is_same_v<M, float>) {
            return [member](void* self, const float* v, size_t n) {
                if (n != 1) return false;
                static_cast<T*>(self)->*member = v[0];
                return true;
            };
        } else if constexpr (std::is_same_v<M, Vec2>) {
            return [member](void* self, const float* v, size_t n) {
                if (n != 2 && n != 3) return false;
                static_cast<T*>(self)->*member = Vec2{v[0], v[1]};
                return true;
            };
        } else if constexpr (std::is_same_v<M, Vec3>) {
            return [member](void* self, const float* v, size_t n) {
                if (n != 2 && n != 3) return false;
                static_cast<T*>(self)->*member = Vec3{v[0], v[1], n == 3 ? v[2] : 0.0f};
                return true;
            };
        } else if constexpr (std::is_same_v<M, Color>) {
            return [member](void* self, const float* v, size_t n) {
                if (n != 3 && n != 4) return false;
                static_cast<T*>(self)->*member = Color{v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
                return true;
            };
        } else {
            return {};
        }
    }
    template <class M, class Owner>
    static std::function<size_t(const void*, float*)> floatGetter(M Owner::*member) {
        if constexpr (std::is_same_v<M, float>) {
            return [member](const void* self, float* v) -> size_t {
                v[0] = static_cast<const T*>(self)->*member;
                return 1;
            };
        } else if constexpr (std::is_same_v<M, Vec2>) {
            return [member](const void* self, float* v) -> size_t {
                const Vec2& p = static_cast<const T*>(self)->*member;
                v[0] = p.x, v[1] = p.y;
                return 2;
            };
        } else if constexpr (std::is_same_v<M, Vec3>) {
            return [member](const void* self, float* v) -> size_t {
                const Vec3& p = static_cast<const T*>(self)->*member;
                v[0] = p.x, v[1] = p.y, v[2] = p.z;
                return 3;
            };
        } else if constexpr (std::is_same_v<M, Color>) {
            return [member](const void* self, float* v) -> size_t {
                const Color& c = static_cast<const T*>(self)->*member;
                v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                return 4;
            };
        } else {
            return {};
        }
    }
    template <class P>
    static constexpr ArgKind argKindFor() {
        if constexpr (std::is_same_v<P, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<P, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<P, float>)
            return ArgKind::Float;
        else {
            static_assert(std::is_same_v<P, std::string>, "operations take none, int, bool, float or string");
            return ArgKind::String;
        }
    }
    template <class P>
    static P argAs(const Arg& arg) {
        if constexpr (std::is_same_v<P, float>) {
            if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
        }
        return std::get<P>(arg);
    }
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    template <class T>
    const TypeInfo& add() {
        static_assert(std::is_base_of_v<Component, T>);
        if (const TypeInfo* known = find(typeid(T))) return *known;
        auto info = std::make_unique<TypeInfo>();
        info->cppType = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        info->updates = overridesUpdate<T>();
        Binder<T> binder(*info);
        T::bind(binder);
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    /// The registered type for T; aborts with a clear message when T was never added.
    template <class T>
    const TypeInfo& require() const {
        return requireType(typeid(T));
    }
    const TypeInfo& requireType(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    // &T::update names the last class on the way up that declares update(); when
    // that is Component, T has no frame step of its own. An update() that cannot be
    // named from here (not public) counts as one.
    template <class T>
    static constexpr bool overridesUpdate() {
        if constexpr (requires { &T::update; })
            return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        else
            return true;
    }
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

/// The fields of a plain record type R, from R::bind, built once.
template <class R>
const TypeInfo& recordInfo() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.cppType = typeid(R);
        Binder<R> b(t);
        R::bind(b);
        return t;
    }();
    return info;
}

void loadRecordFields(const TypeInfo& info, void* self, const nlohmann::json& value, LoadContext& ctx);
nlohmann::json saveRecordFields(const TypeInfo& info, const void* self, SaveContext& ctx);

template <class R>
requires requires(Binder<R>& b) { R::bind(b); } &&(!std::is_base_of_v<Component, R>)struct FieldCodec<R> {
    static void load(R& r, const nlohmann::json& v, LoadContext& ctx) { loadRecordFields(recordInfo<R>(), &r, v, ctx); }
    static nlohmann::json save(const R& r, SaveContext& ctx) { return saveRecordFields(recordInfo<R>(), &r, ctx); }
};

}  // namespace engine
