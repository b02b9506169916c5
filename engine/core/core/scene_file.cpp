/*
 * Builds staged objects from a JSON scene and writes objects back as the same kind of JSON.
 * buildObjects() checks the document and hands its entries to buildObject(), which expands an
 * include, checks the keys, creates the object, loads its components and recurses into its
 * children. The LoadContext carries the current file, object, component and field, set ahead of
 * the reads so that a failure can say where it stands. References wait until all objects exist.
 * For copies, assignCopyIds() hands out the ids that saveObject() then writes.
 */
#include "core/scene_file.h"

#include <fmt/format.h>

#include <filesystem>
#include <set>

#include "core/data_file.h"
#include "core/world.h"
#include "core/excerpt.h"
#include "core/type_registry.h"

namespace engine {

namespace {

const char* kObjectKeys[] = {"id",    "name",       "active",   "position", "rotation",
                             "scale", "components", "children", "include"};

// An included object may include others, but a loop must not recurse for ever.
constexpr int kDeepestInclude = 8;

/// Where the keys of an object come from, for messages: the file that holds them
/// ("" for the scene file itself), described with the chain of includes.
struct Origin {
    std::string own;                 ///< the object's own file
    std::string overlay;             ///< the file of the include entry whose keys were laid over it
    std::set<std::string> overlaid;  ///< the keys that entry gave
    const std::string& of(const std::string& key) const { return overlaid.count(key) ? overlay : own; }
};

std::string describe(const nlohmann::json& obj, const std::string& path) {
    std::string d = "object ";
    if (obj.is_object() && obj.contains("name") && obj["name"].is_string())
        d += "'" + excerpt(obj["name"].get<std::string>()) + "'";
    else
        d += path;
    if (obj.is_object() && obj.contains("id") && obj["id"].is_string())
        d += " (id " + excerpt(obj["id"].get<std::string>()) + ")";
    return d;
}

/// The object an "include" entry stands for: the named file's object, with the
/// entry's own keys (a position, a name, an id, ...) laid over it. The path is
/// relative to the folder of the scene file and may not leave it.
nlohmann::json expandInclude(const nlohmann::json& data, LoadContext& ctx, int depth, const std::string& path,
                             Origin& origin) {
    ctx.setField("include");
    if (!data["include"].is_string()) ctx.fail("\"include\" must name an object file");
    // depth counts the includes already passed, so 0 to 7 go on and the ninth in a chain is
    // refused.
    if (depth >= kDeepestInclude) ctx.fail("includes nest deeper than 8 files (does a file include itself?)");
    // ctx.file() stays the scene file, so an include inside an included file is resolved against
    // the scene's folder as well, not its own.
    const std::string folder = std::filesystem::path(ctx.file()).parent_path().string();
    std::string error;
    const auto file = pathInside(folder, data["include"].get<std::string>(), error);
    if (!file) ctx.fail("cannot include " + error);
    // The included file's own complaints name it; the chain says who included it.
    const std::string includer = (ctx.source().empty() ? ctx.file() : ctx.source()) + ", " + describe(data, path);
    const std::string chain = " (included by " + includer + ")";
    nlohmann::json merged;
    try {
        merged = readJsonFile(*file);
    } catch (const SceneError& e) {
        throw SceneError(std::string(e.what()) + chain);
    }
    if (!merged.is_object()) ctx.fail("'" + *file + "' must hold one object");
    origin.overlay = ctx.source();
    origin.own = *file + chain;
    // The overlay is shallow: an entry's "components" replaces the file's whole array instead of
    // adding to it. The entry's own "include" is left out, so one still in merged belongs to the
    // included file and is expanded next.
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.key() != "include") {
            merged[it.key()] = it.value();
            origin.overlaid.insert(it.key());
        }
    ctx.setField({});
    return merged;
}

// A lone number is spread by use: rotation 90 gives {0, 0, 90}, scale 2 gives {2, 2, 1}.
Vec3 readVector(const nlohmann::json& v, LoadContext& ctx, float fill, bool scalarIsZ) {
    if (v.is_number()) {
        const float f = codec::number(v, ctx);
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
    if (!type || !type->create) ctx.fail("unknown component type '" + excerpt(typeName) + "'");
    // The object is still staged, so awake() does not run here; the component gets its fields
    // first and wakes later with them in place.
    Component* c = o.addComponent(*type);
    void* self = type->self(c);
    // nlohmann::json iterates its keys in sorted order, so fields load alphabetically, whatever
    // their order in the file.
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
        if (!f) ctx.fail("unknown field '" + excerpt(key) + "'");
        f->load(self, it.value(), ctx);
    }
}

struct Build {
    World& world;
    LoadContext& ctx;
    std::vector<SceneObject*>& made;
};

// path is the place in the document, used to describe nameless objects; source is the file that
// holds data, "" for the scene itself.
SceneObject* buildObject(Build& b, const nlohmann::json& data, SceneObject* parent, const std::string& path,
                         const std::string& source, int depth, int includeDepth = 0) {
    LoadContext& ctx = b.ctx;
    ctx.setSource(source);
    ctx.setObject(describe(data, path));
    if (!data.is_object()) ctx.fail("an object must be a JSON object");
    // Bounds the recursion: a top object has depth 0, so depth 199 is the last one built. An
    // include leaves depth alone.
    if (depth >= kDeepestObject)
        ctx.fail(fmt::format("objects nest deeper than {} levels of children", kDeepestObject));
    Origin origin{source, source, {}};
    nlohmann::json expanded;
    const bool included = data.contains("include");
    if (included) expanded = expandInclude(data, ctx, includeDepth, path, origin);
    // expanded lives only as long as this call, so a loader that waits for resolvePending() must
    // copy its value, as the reference codecs do.
    const nlohmann::json& d = included ? expanded : data;
    // Each key's complaints name the file that gave it.
    auto from = [&](const std::string& key) {
        ctx.setSource(origin.of(key));
        ctx.setObject(describe(d, path));
    };
    // The included file's object may itself be an include entry.
    if (included && d.contains("include")) return buildObject(b, d, parent, path, origin.own, depth, includeDepth + 1);
    // Checked before createStaged(), so a misspelt key is refused without an object having been
    // made for it.
    for (auto it = d.begin(); it != d.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || it.key() == k;
        if (!known) {
            from(it.key());
            ctx.fail("unknown key '" + excerpt(it.key()) + "'");
        }
    }
    std::string name = "Object";
    if (d.contains("name")) {
        from("name");
        ctx.setField("name");
        FieldCodec<std::string>::load(name, d["name"], ctx);
    }
    SceneObject* o = b.world.createStaged(name, parent);
    // Listed at once, so that a failure further down still finds the object and discards it.
    b.made.push_back(o);
    if (d.contains("id")) {
        from("id");
        ctx.setField("id");
        std::string id;
        FieldCodec<std::string>::load(id, d["id"], ctx);
        ctx.defineId(id, o);
    }
    if (d.contains("active")) {
        from("active");
        ctx.setField("active");
        bool active = true;
        FieldCodec<bool>::load(active, d["active"], ctx);
        o->setActive(active);
    }
    if (d.contains("position")) {
        from("position");
        ctx.setField("position");
        o->setLocalPosition(readVector(d["position"], ctx, 0, false));
    }
    if (d.contains("rotation")) {
        from("rotation");
        ctx.setField("rotation");
        o->setLocalRotation(readVector(d["rotation"], ctx, 0, true));
    }
    if (d.contains("scale")) {
        from("scale");
        ctx.setField("scale");
        o->setLocalScale(readVector(d["scale"], ctx, 1, false));
    }
    ctx.setField({});
    if (d.contains("components")) {
        from("components");
        if (!d["components"].is_array()) ctx.fail("\"components\" must be an array");
        for (const auto& c : d["components"]) loadComponent(*o, c, ctx);
    }
    // Children come last, because each one points the context at itself and nothing sets it back.
    if (d.contains("children")) {
        from("children");
        if (!d["children"].is_array()) ctx.fail("\"children\" must be an array");
        const std::string childSource = origin.of("children");
        // Children of an included object count one include more, which stops a file whose child
        // includes that same file.
        int i = 0;
        for (const auto& child : d["children"])
            buildObject(b, child, o, fmt::format("{}.children[{}]", path, i++), childSource, depth + 1,
                        includeDepth + (included ? 1 : 0));
    }
    return o;
}

}  // namespace

std::vector<SceneObject*> buildObjects(World& world, const nlohmann::json& document, LoadContext& ctx) {
    std::vector<SceneObject*> made, roots;  // made: every object, in creation order
    try {
        if (!document.is_object()) ctx.fail("a scene must be a JSON object with \"objects\"");
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.key() != "objects" && it.key() != "scene")
                ctx.fail("unknown key '" + excerpt(it.key()) + "' at the top of the scene");
        if (!document.contains("objects") || !document["objects"].is_array())
            ctx.fail("a scene needs an \"objects\" array");
        Build b{world, ctx, made};
        int i = 0;
        for (const auto& o : document["objects"])
            roots.push_back(buildObject(b, o, nullptr, fmt::format("objects[{}]", i++), "", 0));
        // Only now are all ids defined, so a field may refer to an object further down the file.
        ctx.resolvePending();
    } catch (...) {
        // roots lacks an entry that failed halfway, so the tops are picked from made. They are
        // gathered before the first discard, because a discard takes the children along and their
        // parent() could no longer be read.
        std::vector<SceneObject*> madeRoots;
        for (SceneObject* m : made)
            if (!m->parent()) madeRoots.push_back(m);
        for (SceneObject* r : madeRoots) world.discardStaged(r);
        throw;
    }
    return roots;
}

// Numbers the subtree parent first: with next at 0 the object gets #0 and its first child #1. next
// runs on across calls, so several copied objects do not share an id.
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
        // A removed component stays in the list until the world drops it, and must not come back
        // to life in the copy.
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
