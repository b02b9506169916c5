#include "platform/core/scene_file.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace engine {

nlohmann::json readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path + ": cannot be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        size_t line = 1, column = 1;
        const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
        throw SceneError(fmt::format("{}:{}:{}: {}", path, line, column, what));
    }
}

namespace {

const char* kObjectKeys[] = {"id", "name", "active", "position", "rotation", "scale", "components", "children", "include"};

// An included object may include others, but a loop must not recurse for ever.
constexpr int kDeepestInclude = 8;

/// The object an "include" entry stands for: the named file's object, with the
/// entry's own keys (a position, a name, an id, ...) laid over it. The path is
/// relative to the folder of the scene file.
nlohmann::json expandInclude(const nlohmann::json& data, LoadContext& ctx, int depth) {
    ctx.setField("include");
    if (!data["include"].is_string()) ctx.fail("\"include\" must name an object file");
    if (depth >= kDeepestInclude) ctx.fail("includes nest deeper than 8 files (does a file include itself?)");
    const std::string file =
        (std::filesystem::path(ctx.file()).parent_path() / data["include"].get<std::string>()).string();
    nlohmann::json merged = readJsonFile(file);  // its own errors name that file and the position
    if (!merged.is_object()) ctx.fail("'" + file + "' must hold one object");
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.key() != "include") merged[it.key()] = it.value();
    ctx.setField({});
    return merged;
}

std::string describe(const nlohmann::json& obj, const std::string& path) {
    std::string d = "object ";
    if (obj.is_object() && obj.contains("name") && obj["name"].is_string())
        d += "'" + obj["name"].get<std::string>() + "'";
    else
        d += path;
    if (obj.is_object() && obj.contains("id") && obj["id"].is_string()) d += " (id " + obj["id"].get<std::string>() + ")";
    return d;
}

Vec3 readVector(const nlohmann::json& v, LoadContext& ctx, float fill, bool scalarIsZ) {
    if (v.is_number()) {
        const float f = v.get<float>();
        return scalarIsZ ? Vec3{0, 0, f} : Vec3{f, f, 1};
    }
    return codec::vector(v, ctx, 2, fill);
}

void loadComponent(SceneObject& o, const nlohmann::json& data, LoadContext& ctx) {
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string())
        ctx.fail("a component needs a \"type\" name");
    const std::string typeName = data["type"].get<std::string>();
    ctx.setComponent(typeName);
    const TypeInfo* type = TypeRegistry::global().find(typeName);
    if (!type || !type->create) ctx.fail("unknown component type '" + typeName + "'");
    Component* c = o.addComponent(*type);
    void* self = type->self(c);
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        ctx.setField(key);
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::load(enabled, it.value(), ctx);
            c->setEnabled(enabled);
            continue;
        }
        const FieldInfo* f = type->findField(key);
        if (!f) ctx.fail("unknown field '" + key + "'");
        f->load(self, it.value(), ctx);
    }
}

SceneObject* buildObject(Engine& engine, const nlohmann::json& data, SceneObject* parent, LoadContext& ctx,
                         const std::string& path, std::vector<SceneObject*>& made, int includeDepth = 0) {
    ctx.setObject(describe(data, path));
    if (!data.is_object()) ctx.fail("an object must be a JSON object");
    if (data.contains("include"))
        return buildObject(engine, expandInclude(data, ctx, includeDepth), parent, ctx, path, made, includeDepth + 1);
    for (auto it = data.begin(); it != data.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || it.key() == k;
        if (!known) ctx.fail("unknown key '" + it.key() + "'");
    }
    std::string name = "Object";
    if (data.contains("name")) {
        ctx.setField("name");
        FieldCodec<std::string>::load(name, data["name"], ctx);
    }
    SceneObject* o = engine.createStaged(name, parent);
    made.push_back(o);
    if (data.contains("id")) {
        ctx.setField("id");
        std::string id;
        FieldCodec<std::string>::load(id, data["id"], ctx);
        ctx.defineId(id, o);
    }
    if (data.contains("active")) {
        ctx.setField("active");
        bool active = true;
        FieldCodec<bool>::load(active, data["active"], ctx);
        o->setActive(active);
    }
    if (data.contains("position")) {
        ctx.setField("position");
        o->setLocalPosition(readVector(data["position"], ctx, 0, false));
    }
    if (data.contains("rotation")) {
        ctx.setField("rotation");
        o->setLocalRotation(readVector(data["rotation"], ctx, 0, true));
    }
    if (data.contains("scale")) {
        ctx.setField("scale");
        o->setLocalScale(readVector(data["scale"], ctx, 1, false));
    }
    ctx.setField({});
    if (data.contains("components")) {
        if (!data["components"].is_array()) ctx.fail("\"components\" must be an array");
        for (const auto& c : data["components"]) loadComponent(*o, c, ctx);
    }
    if (data.contains("children")) {
        ctx.setObject(describe(data, path));
        if (!data["children"].is_array()) ctx.fail("\"children\" must be an array");
        int i = 0;
        for (const auto& child : data["children"])
            buildObject(engine, child, o, ctx, fmt::format("{}.children[{}]", path, i++), made, includeDepth);
    }
    return o;
}

}  // namespace

std::vector<SceneObject*> buildObjects(Engine& engine, const nlohmann::json& document, LoadContext& ctx) {
    std::vector<SceneObject*> made, roots;  // made: every object, in creation order
    try {
        if (!document.is_object()) ctx.fail("a scene must be a JSON object with \"objects\"");
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.key() != "objects" && it.key() != "scene")
                ctx.fail("unknown key '" + it.key() + "' at the top of the scene");
        if (!document.contains("objects") || !document["objects"].is_array())
            ctx.fail("a scene needs an \"objects\" array");
        int i = 0;
        for (const auto& o : document["objects"])
            roots.push_back(buildObject(engine, o, nullptr, ctx, fmt::format("objects[{}]", i++), made));
        ctx.resolvePending();
    } catch (...) {
        std::vector<SceneObject*> madeRoots;
        for (SceneObject* m : made)
            if (!m->parent()) madeRoots.push_back(m);
        for (SceneObject* r : madeRoots) engine.discardStaged(r);
        throw;
    }
    return roots;
}

void assignCopyIds(const SceneObject& object, SaveContext& ctx, int& next) {
    ctx.assignId(&object, fmt::format("#{}", next++));
    for (const SceneObject* c : object.children()) assignCopyIds(*c, ctx, next);
}

nlohmann::json saveObject(const SceneObject& o, SaveContext& ctx) {
    nlohmann::json out;
    out["id"] = ctx.reference(&o);
    out["name"] = o.name();
    out["active"] = o.activeSelf();
    const Vec3 p = o.localPosition(), r = o.localRotation(), s = o.localScale();
    out["position"] = {p.x, p.y, p.z};
    out["rotation"] = {r.x, r.y, r.z};
    out["scale"] = {s.x, s.y, s.z};
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : o.components()) {
        if (c->removed()) continue;
        nlohmann::json cj = nlohmann::json::object();
        cj["type"] = c->typeName();
        if (!c->enabled()) cj["enabled"] = false;
        const void* self = c->type().self(c.get());
        for (const auto& f : c->type().fields) cj[f.name] = f.save(self, ctx);
        comps.push_back(std::move(cj));
    }
    out["components"] = std::move(comps);
    nlohmann::json kids = nlohmann::json::array();
    for (const SceneObject* child : o.children()) kids.push_back(saveObject(*child, ctx));
    out["children"] = std::move(kids);
    return out;
}

}  // namespace engine
