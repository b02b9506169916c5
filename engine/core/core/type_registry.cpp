/*
 * Finds component types by name or C++ type, and their fields and operations by name, and loads
 * and saves plain records field by field. types_ owns the registered entries and both maps point
 * to them, which holds because the entries are heap objects that stay put as the vector grows.
 */
#include "core/type_registry.h"
#include "core/excerpt.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

const FieldInfo* TypeInfo::findField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// An exact kind wins wherever it stands in the list: with a Float and an Int operation of one
// name, an int argument gets the Int one. Without the Int one it falls back to Float. A known name
// with an unfit kind gives nullptr, though hasOperation() is true for it.
const OperationInfo* TypeInfo::findOperation(std::string_view op, ArgKind arg) const {
    const OperationInfo* widened = nullptr;
    for (const auto& o : operations) {
        if (o.name != op) continue;
        if (o.arg == arg) return &o;
        if (o.arg == ArgKind::Float && arg == ArgKind::Int) widened = &o;
    }
    return widened;
}

bool TypeInfo::hasOperation(std::string_view op) const {
    for (const auto& o : operations)
        if (o.name == op) return true;
    return false;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    if (info->name.empty()) {
        std::fprintf(stderr, "a component type was registered without b.name(...) in its bind()\n");
        std::abort();
    }
    // Taken before the move below, which leaves info empty.
    const TypeInfo* raw = info.get();
    byName_[raw->name] = raw;
    byType_[raw->cppType] = raw;
    types_.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::requireType(std::type_index type) const {
    if (const TypeInfo* t = find(type)) return *t;
    // A programmer mistake: the type was never added to the registry.
    std::fprintf(stderr, "component type %s is not registered (add it in the type list)\n", type.name());
    std::abort();
}

std::string componentTypeName(const std::type_info& type) {
    if (const TypeInfo* t = TypeRegistry::global().find(std::type_index(type))) return t->name;
    return type.name();
}

void loadRecordFields(const TypeInfo& info, void* self, const nlohmann::json& value, LoadContext& ctx) {
    if (!value.is_object()) ctx.fail("expected an object of fields, found " + excerpt(value));
    // Walks the keys of the JSON, not the type's fields, so a field left out keeps the value self
    // already has.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* f = info.findField(it.key());
        // This relies on fail() not returning, as f is used right after.
        if (!f) ctx.fail("unknown field '" + excerpt(it.key()) + "' in a record");
        f->load(self, it.value(), ctx);
    }
}

nlohmann::json saveRecordFields(const TypeInfo& info, const void* self, SaveContext& ctx) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : info.fields) out[f.name] = f.save(self, ctx);
    return out;
}

}  // namespace engine
