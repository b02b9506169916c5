/*
 * Converts a named call between JSON and a Binding, and sends it at run time. Loading has two
 * stages: the operation and its argument are read at once, while the target is looked up in a step
 * queued on the LoadContext, because its id may be defined further on. Only that second stage can
 * check the operation against the target's components.
 */
#include "core/binding.h"
#include "core/excerpt.h"

#include "core/component.h"
#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

int Binding::send() const {
    if (empty()) return 0;
    SceneObject* o = target.get();
    if (!o) {
        Log::errorf("the target of the call {} is gone", op);
        return 0;
    }
    return o->sendMessage(op, arg);
}

Arg argFromJson(const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return {};
    if (v.is_boolean()) return v.get<bool>();
    // JSON spelling decides the kind: 2 becomes an int, while 2.0 becomes a float and so needs an
    // operation that takes a float.
    if (v.is_number_integer()) return codec::integer(v, ctx);
    if (v.is_number_float()) return codec::number(v, ctx);
    if (v.is_string()) return v.get<std::string>();
    ctx.fail("an argument must be a number, a bool or a string, found " + excerpt(v));
}

nlohmann::json argToJson(const Arg& a) {
    struct V {
        nlohmann::json operator()(std::monostate) const { return nullptr; }
        nlohmann::json operator()(int i) const { return i; }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(float f) const { return f; }
        nlohmann::json operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, a);
}

void FieldCodec<Binding>::load(Binding& b, const nlohmann::json& v, LoadContext& ctx) {
    // Reset first, so null yields an empty call and nothing from an earlier value survives.
    b = Binding{};
    if (v.is_null()) return;
    if (!v.is_object() || !v.contains("target") || !v.contains("op") || !v["op"].is_string())
        ctx.fail("a call needs \"target\" (an object id) and \"op\" (an operation name)");
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "op" && it.key() != "arg")
            ctx.fail("unknown key '" + excerpt(it.key()) + "' in a call");
    b.op = v["op"].get<std::string>();
    b.arg = v.contains("arg") ? argFromJson(v["arg"], ctx) : Arg{};
    const nlohmann::json& targetRef = v["target"];
    // The lambda copies the target JSON but holds b by reference, so the Binding must stay at its
    // address until resolvePending runs.
    ctx.later([&b, targetRef](LoadContext& c) {
        SceneObject* o = c.lookup(targetRef);
        b.target = ObjectRef(o);
        bool named = false;
        for (const auto& comp : o->components()) {
            // One component that takes this kind of argument is enough; `named` only selects the
            // more precise error.
            if (comp->type().findOperation(b.op, kindOf(b.arg))) return;
            named = named || comp->type().hasOperation(b.op);
        }
        if (named)
            c.fail("operation '" + excerpt(b.op) + "' of object '" + excerpt(o->name()) + "' does not take " +
                   argKindName(kindOf(b.arg)));
        c.fail("object '" + excerpt(o->name()) + "' has no operation '" + excerpt(b.op) + "'");
    });
}

nlohmann::json FieldCodec<Binding>::save(const Binding& b, SaveContext& ctx) {
    if (b.empty()) return nullptr;
    nlohmann::json out{{"target", ctx.reference(b.target.get())}, {"op", b.op}};
    if (kindOf(b.arg) != ArgKind::None) out["arg"] = argToJson(b.arg);
    return out;
}

}  // namespace engine
