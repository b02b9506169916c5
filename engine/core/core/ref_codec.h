// Scene-data codecs for references to objects and components. A reference is
// the "id" of an object in the same file (or null); a component reference
// takes the first component of the field's type on that object.
#pragma once

#include <typeinfo>

#include "core/component.h"
#include "core/field_codec.h"

namespace engine {

template <>
struct FieldCodec<ObjectRef> {
    static void load(ObjectRef& r, const nlohmann::json& v, LoadContext& ctx) {
        r = ObjectRef();
        if (v.is_null()) return;
        ctx.later([&r, v](LoadContext& c) { r = ObjectRef(c.lookup(v)); });
    }
    static nlohmann::json save(const ObjectRef& r, SaveContext& ctx) { return ctx.reference(r.get()); }
};

std::string componentTypeName(const std::type_info& type);

template <class T>
struct FieldCodec<ComponentRef<T>> {
    static void load(ComponentRef<T>& r, const nlohmann::json& v, LoadContext& ctx) {
        r = ComponentRef<T>();
        if (v.is_null()) return;
        ctx.later([&r, v](LoadContext& c) {
            SceneObject* o = c.lookup(v);
            T* t = o->getComponent<T>();
            if (!t) c.fail("object '" + o->name() + "' has no " + componentTypeName(typeid(T)) + " component");
            r = ComponentRef<T>(t);
        });
    }
    static nlohmann::json save(const ComponentRef<T>& r, SaveContext& ctx) { return ctx.reference(r.object()); }
};

}  // namespace engine
