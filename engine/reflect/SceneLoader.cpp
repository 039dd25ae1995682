#include "engine/reflect/SceneLoader.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Assets.h"

namespace engine {
namespace {

constexpr std::string_view kObjectKeys[] = {"id",       "name",      "tag",           "layer",      "active",
                                            "position", "rotation",  "scale",         "components", "children",
                                            "prefab",   "overrides", "addComponents", "addChildren"};

bool IsObjectKey(std::string_view k) {
    for (auto key : kObjectKeys)
        if (key == k) return true;
    return false;
}

// Ids of one file: plain ids ({"ref": 3}) and ids inside prefab instances
// ({"ref": "5/12"}), kept as number pairs.
struct IdKey {
    long long outer, inner;  // inner = kPlain for a plain id
    bool operator==(const IdKey&) const = default;
};
constexpr long long kPlain = std::numeric_limits<long long>::min();
struct IdKeyHash {
    size_t operator()(const IdKey& k) const {
        return std::hash<long long>()(k.outer) * 31u + std::hash<long long>()(k.inner);
    }
};

// Levels above the file being loaded when another file loads it (a prefab it
// instances or names in a field): its objects count on from the object that
// names it, so a chain of prefabs loading prefabs is limited like one deep file.
int nestedBase = 0;

// Objects nested past kMaxObjectDepth; told apart so that a prefab that is
// fine on its own but too deep where it is placed is reported at the placing.
class NestingError : public LoadError {
public:
    using LoadError::LoadError;
};

class FileContext : public LoadContext {
public:
    std::unordered_map<IdKey, Object*, IdKeyHash> ids;
    // Roots and prefab instances, for clean-up on error. Refs: an instance
    // under a root is gone once the root is.
    std::vector<Ref<GameObject>> built;
    int depth = 0;                   // of the object being read; 1 for a root

    Object* ResolveRef(const Json& refValue, const LoadLocation& here) override {
        auto fail = [&](const std::string& what) { At(here).Fail(what); };
        if (refValue.contains("asset")) {
            if (!refValue["asset"].is_string()) fail("\"asset\" must be a path");
            return LoadAsset(refValue["asset"].get<std::string>());
        }
        if (!refValue.contains("ref") || refValue.size() != 1) fail("expected {\"ref\": id} or {\"asset\": path}");
        const Json& r = refValue["ref"];
        IdKey key{0, kPlain};
        if (r.is_number_integer()) {
            key.outer = r.get<long long>();
        } else if (r.is_string()) {
            const std::string s = r.get<std::string>();
            char* end = nullptr;
            key.outer = std::strtoll(s.c_str(), &end, 10);
            if (!end || *end != '/') fail("\"ref\" must be an id or \"instance/id\"");
            const char* innerStart = end + 1;
            key.inner = std::strtoll(innerStart, &end, 10);
            if (end == innerStart || *end) fail("\"ref\" must be an id or \"instance/id\"");
        } else {
            fail("\"ref\" must be an id");
        }
        auto it = ids.find(key);
        if (it == ids.end()) fail("reference to unknown id " + r.dump());
        return it->second;
    }
    Object* LoadAsset(const std::string& path) override {
        struct Nested {
            int saved = nestedBase;
            ~Nested() { nestedBase = saved; }
        } nested;
        // A prefab instance's root takes the place of the object naming it.
        nestedBase = std::max(depth - 1, 0);
        try {
            return Assets::LoadObject(path);
        } catch (const NestingError&) {
            if (depth == 0) throw;
            throw NestingError(Where() + ": \"" + path + "\" placed here nests objects deeper than " +
                               std::to_string(kMaxObjectDepth) + " levels");
        }
    }

    void Register(IdKey key, Object* o) {
        if (!ids.emplace(key, o).second)
            Fail("duplicate id " + std::to_string(key.outer) +
                 (key.inner == kPlain ? std::string() : "/" + std::to_string(key.inner)));
    }
};

std::string Describe(const Json& obj) {
    std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "";
    std::string d = "\"" + name + "\"";
    if (obj.contains("id")) {
        const Json& id = obj["id"];
        d += " (id " + (id.is_number_integer() ? std::to_string(id.get<long long>()) : id.dump()) + ")";
    }
    return d;
}

void ReadComponentFields(Component* c, const Json& fields, FileContext& ctx) {
    if (!fields.is_object()) ctx.Fail("\"fields\" must be an object");
    for (auto& [key, value] : fields.items()) {
        ctx.field = key;
        const FieldInfo* f = c->Type().fields.Find(key);
        if (!f) ctx.Fail("unknown field");
        f->read(static_cast<Object*>(c), value, ctx);
    }
    ctx.field.clear();
}

void ReadObjectProps(GameObject* go, const Json& obj, FileContext& ctx) {
    World* w = World::Current();
    auto vec3 = [&](const char* key, Vector3& out) {
        ctx.field = key;
        Codec<Vector3>::Read(obj[key], out, ctx);
        ctx.field.clear();
    };
    if (obj.contains("name")) {
        ctx.field = "name";
        std::string n;
        Codec<std::string>::Read(obj["name"], n, ctx);
        go->SetName(n);
    }
    if (obj.contains("tag")) {
        ctx.field = "tag";
        std::string t;
        Codec<std::string>::Read(obj["tag"], t, ctx);
        go->SetTag(t);
    }
    if (obj.contains("layer")) {
        ctx.field = "layer";
        int l = 0;
        Codec<int>::Read(obj["layer"], l, ctx);
        if (l < 0 || l > 31) ctx.Fail("layer must be 0..31");
        go->SetLayer(l);
    }
    if (obj.contains("active")) {
        ctx.field = "active";
        bool a = true;
        Codec<bool>::Read(obj["active"], a, ctx);
        w->SetActive(go, a);  // detached: no hooks run
    }
    ctx.field.clear();
    Transform* t = go->transform();
    if (obj.contains("position")) {
        Vector3 p;
        vec3("position", p);
        t->SetLocalPosition(p);
    }
    if (obj.contains("rotation")) {
        Vector3 e;
        vec3("rotation", e);
        t->SetLocalRotation(math::Euler(e));
    }
    if (obj.contains("scale")) {
        Vector3 s;
        vec3("scale", s);
        t->SetLocalScale(s);
    }
}

int ReadId(const Json& id, FileContext& ctx) {
    if (!id.is_number_integer()) ctx.Fail("\"id\" must be a whole number");
    long long v = id.get<long long>();
    if (v <= 0 || v > std::numeric_limits<int>::max()) ctx.Fail("\"id\" must be a positive whole number");
    return static_cast<int>(v);
}

// Adds the components of a "components" list to `go`.
void BuildComponents(GameObject* go, const Json& comps, FileContext& ctx) {
    World* w = World::Current();
    ctx.field = "components";
    if (!comps.is_array()) ctx.Fail("\"components\" must be a list");
    ctx.field.clear();
    for (auto& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.Fail("each component needs a \"type\" name");
        std::string type = cj["type"].get<std::string>();
        ctx.component = type;
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info) ctx.Fail("unknown component type");
        if (!info->createComponent) ctx.Fail("not a component type");
        Component* c = w->AddComponent(go, *info);
        for (auto& [k, v] : cj.items()) {
            if (k == "type") continue;
            if (k == "id") {
                c->SetFileId(ReadId(v, ctx));
                ctx.Register({c->FileId(), kPlain}, c);
            } else if (k == "enabled") {
                ctx.field = "enabled";
                bool e = true;
                Codec<bool>::Read(v, e, ctx);
                auto* b = dynamic_cast<Behaviour*>(c);
                if (!b) ctx.Fail("only behaviours can be enabled or disabled");
                w->SetEnabled(b, e);
                ctx.field.clear();
            } else if (k == "fields") {
                ReadComponentFields(c, v, ctx);
            } else {
                ctx.field = k;
                ctx.Fail("unknown key");
            }
        }
        ctx.component.clear();
    }
}

GameObject* BuildObject(const Json& obj, Transform* parent, int depth, FileContext& ctx);

// Levels of a hierarchy, 1 for an object without children (walked without recursion).
int Height(GameObject* root) {
    int height = 0;
    std::vector<std::pair<GameObject*, int>> stack{{root, 1}};
    while (!stack.empty()) {
        auto [g, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        for (Transform* c : g->transform()->children()) stack.push_back({c->gameObject(), level + 1});
    }
    return height;
}

// Fails when an object at `depth` (1 for a root) with `height` levels below
// and including it would go past kMaxObjectDepth.
void CheckDepth(int depth, int height, FileContext& ctx) {
    if (depth + height - 1 > kMaxObjectDepth)
        throw NestingError(ctx.Where() + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
}

// Ids inside one prefab instance: the prefab file's own ids of its copied objects and components.
using InnerIds = std::unordered_map<int, Object*>;

void ApplyOverrides(const Json& ov, const InnerIds& inner, FileContext& ctx) {
    World* w = World::Current();
    if (!ov.is_array()) ctx.Fail("\"overrides\" must be a list");
    for (auto& o : ov) {
        ctx.field = "overrides";
        if (!o.is_object() || !o.contains("target") || !o["target"].is_number_integer())
            ctx.Fail("each override needs a \"target\" id inside the prefab");
        int target = o["target"].get<int>();
        auto it = inner.find(target);
        if (it == inner.end()) ctx.Fail("the prefab has no id " + std::to_string(target));
        ctx.field.clear();
        if (auto* c = dynamic_cast<Component*>(it->second)) {
            for (auto& [k, v] : o.items()) {
                if (k == "target") continue;
                if (k == "enabled") {
                    auto* b = dynamic_cast<Behaviour*>(c);
                    bool e = true;
                    ctx.field = "enabled";
                    Codec<bool>::Read(v, e, ctx);
                    if (!b) ctx.Fail("only behaviours can be enabled or disabled");
                    w->SetEnabled(b, e);
                    ctx.field.clear();
                } else if (k == "fields") {
                    ctx.component = c->Type().name;
                    ReadComponentFields(c, v, ctx);
                    ctx.component.clear();
                } else {
                    ctx.field = k;
                    ctx.Fail("unknown override key");
                }
            }
        } else {
            auto* g = static_cast<GameObject*>(it->second);
            for (auto& [k, v] : o.items()) {
                if (k == "target") continue;
                if (k != "name" && k != "tag" && k != "layer" && k != "active" && k != "position" && k != "rotation" &&
                    k != "scale") {
                    ctx.field = k;
                    ctx.Fail("unknown override key");
                }
            }
            ReadObjectProps(g, o, ctx);
        }
    }
}

// Looks up the object an "addComponents" or "addChildren" entry adds to.
GameObject* AdditionTarget(const Json& entry, const char* list, const char* parts, const InnerIds& inner,
                           FileContext& ctx) {
    ctx.field = list;
    if (!entry.is_object())
        ctx.Fail(std::string("each entry needs a \"target\" id inside the prefab and \"") + parts + "\"");
    for (auto& [k, v] : entry.items()) {
        (void)v;
        if (k != "target" && k != parts) {
            ctx.field = k;
            ctx.Fail("unknown key");
        }
    }
    if (!entry.contains("target") || !entry["target"].is_number_integer())
        ctx.Fail("each entry needs a \"target\" object id inside the prefab");
    const long long target = entry["target"].get<long long>();
    const std::string name = std::to_string(target);
    const bool inRange = target > 0 && target <= std::numeric_limits<int>::max();
    auto it = inRange ? inner.find(static_cast<int>(target)) : inner.end();
    if (it == inner.end()) ctx.Fail("the prefab has no object id " + name);
    auto* g = dynamic_cast<GameObject*>(it->second);
    if (!g) ctx.Fail("id " + name + " in the prefab is a component; components and children are added to objects");
    if (!entry.contains(parts)) ctx.Fail(std::string("the entry for id ") + name + " lists no \"" + parts + "\"");
    ctx.field.clear();
    return g;
}

// "addComponents" and "addChildren": parts this file adds to objects inside
// the prefab. They are this file's own objects and components, with ids in
// this file's id space, read exactly as in an object's own lists.
void AddToInstance(const Json& obj, const InnerIds& inner, GameObject* instance, int depth, FileContext& ctx) {
    for (const char* list : {"addComponents", "addChildren"}) {
        if (!obj.contains(list)) continue;
        const Json& entries = obj[list];
        ctx.field = list;
        if (!entries.is_array()) ctx.Fail(std::string("\"") + list + "\" must be a list");
        ctx.field.clear();
        const bool components = std::string_view(list) == "addComponents";
        for (auto& entry : entries) {
            GameObject* g = AdditionTarget(entry, list, components ? "components" : "children", inner, ctx);
            if (components) {
                BuildComponents(g, entry["components"], ctx);
                continue;
            }
            const Json& kids = entry["children"];
            ctx.field = "children";
            if (!kids.is_array()) ctx.Fail("\"children\" must be a list");
            ctx.field.clear();
            int targetDepth = depth;  // the instance's root is at `depth`
            for (Transform* t = g->transform(); t != instance->transform(); t = t->parent()) ++targetDepth;
            for (auto& k : kids) BuildObject(k, g->transform(), targetDepth + 1, ctx);
        }
    }
}

GameObject* BuildPrefabInstance(const Json& obj, int depth, FileContext& ctx) {
    World* w = World::Current();
    ctx.field = "prefab";
    if (!obj["prefab"].is_string()) ctx.Fail("expected a prefab path");
    std::string path = obj["prefab"].get<std::string>();
    auto* tmpl = dynamic_cast<GameObject*>(ctx.LoadAsset(path));
    if (!tmpl) ctx.Fail("\"" + path + "\" is not a prefab");
    ctx.field.clear();

    CloneContext cc;
    GameObject* go = w->CloneDetached(tmpl, cc);
    ctx.built.push_back(go);
    CheckDepth(depth, Height(go), ctx);
    const bool hasId = obj.contains("id");
    const int instanceId = hasId ? ReadId(obj["id"], ctx) : 0;
    InnerIds inner;
    for (auto& [from, to] : cc.map) {
        int fid = 0;
        if (auto* g = dynamic_cast<const GameObject*>(from))
            fid = g->FileId();
        else if (auto* c = dynamic_cast<const Component*>(from))
            fid = dynamic_cast<const Transform*>(c) ? 0 : c->FileId();
        if (fid == 0) continue;
        inner[fid] = to;
        if (hasId) ctx.Register({instanceId, fid}, to);
        // The copies' ids are the prefab's, not this file's: cleared so that an
        // instance of this file (when it is a prefab) sees only this file's ids.
        if (auto* g = dynamic_cast<GameObject*>(to))
            g->SetFileId(0);
        else
            static_cast<Component*>(to)->SetFileId(0);
    }
    // In this file's id space the copy's root is the instance.
    go->SetFileId(instanceId);
    if (hasId) ctx.Register({instanceId, kPlain}, go);
    ReadObjectProps(go, obj, ctx);

    if (obj.contains("overrides")) ApplyOverrides(obj["overrides"], inner, ctx);
    AddToInstance(obj, inner, go, depth, ctx);
    return go;
}

GameObject* BuildObject(const Json& obj, Transform* parent, int depth, FileContext& ctx) {
    World* w = World::Current();
    std::string savedObject = ctx.object;
    ctx.object = Describe(obj);
    if (!obj.is_object()) ctx.Fail("expected an object");
    CheckDepth(depth, 1, ctx);
    const int savedDepth = ctx.depth;
    ctx.depth = depth;
    for (auto& [key, v] : obj.items()) {
        (void)v;
        if (!IsObjectKey(key)) {
            ctx.field = key;
            ctx.Fail("unknown key");
        }
    }
    GameObject* go;
    if (obj.contains("prefab")) {
        for (const char* own : {"components", "children"})
            if (obj.contains(own)) {
                ctx.field = own;
                ctx.Fail("a prefab instance adds components and children to the prefab's objects with "
                         "\"addComponents\" and \"addChildren\"");
            }
        go = BuildPrefabInstance(obj, depth, ctx);
    } else {
        for (const char* added : {"addComponents", "addChildren"})
            if (obj.contains(added)) {
                ctx.field = added;
                ctx.Fail("only a prefab instance adds to its prefab; list this object's own parts in "
                         "\"components\" and \"children\"");
            }
        go = w->CreateDetached("GameObject");
        if (!parent) ctx.built.push_back(go);
        if (obj.contains("id")) {
            go->SetFileId(ReadId(obj["id"], ctx));
            ctx.Register({go->FileId(), kPlain}, go);
        }
        ReadObjectProps(go, obj, ctx);
        if (obj.contains("components")) BuildComponents(go, obj["components"], ctx);
    }
    if (parent) w->Reparent(go->transform(), parent);
    if (obj.contains("children")) {  // never on an instance: refused above
        const Json& kids = obj["children"];
        if (!kids.is_array()) ctx.Fail("\"children\" must be a list");
        for (auto& k : kids) BuildObject(k, go->transform(), depth + 1, ctx);
    }
    ctx.object = savedObject;
    ctx.depth = savedDepth;
    return go;
}

// Builds each of `objects` (pointers into a document that outlives the call).
std::vector<GameObject*> BuildAll(const std::vector<const Json*>& objects, const std::string& file) {
    FileContext ctx;
    ctx.file = file;
    try {
        std::vector<GameObject*> roots;
        roots.reserve(objects.size());
        for (const Json* o : objects) roots.push_back(BuildObject(*o, nullptr, nestedBase + 1, ctx));
        ctx.object.clear();
        ctx.RunFixups();
        return roots;
    } catch (...) {
        for (const Ref<GameObject>& r : ctx.built)
            if (GameObject* g = r.Get()) World::Current()->DestroyImmediate(g);
        // A value the checks above let through and the JSON library refused
        // is still a fault of the file, not of the program.
        try {
            throw;
        } catch (const Json::exception& e) {
            throw LoadError(ctx.Where() + ": " + e.what());
        }
    }
}

}  // namespace

// The nesting of lists and objects in JSON text, found by a scan of its
// brackets outside strings. It agrees with the parser up to the first syntax
// error, where the parser stops, so it bounds whatever the parser builds.
// Returns the offset of the first bracket past `limit`, or npos.
static size_t FirstTooDeep(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

Json ParseJson(const std::string& text, const std::string& file) {
    // The parser keeps its own stack, but what is done with the value
    // afterwards (copies, dumps, the loader's walk) recurses: refused first.
    if (size_t at = FirstTooDeep(text, kMaxJsonDepth); at != std::string::npos)
        throw LoadError(file + ": not valid JSON: lists and objects nested deeper than " +
                        std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(at) + ")");
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {  // syntax, and numbers beyond a double (out_of_range.406)
        throw LoadError(file + ": not valid JSON: " + e.what());
    }
}

std::vector<GameObject*> BuildObjects(const Json& objects, const std::string& file) {
    if (!objects.is_array()) throw LoadError(file + ": \"objects\" must be a list");
    std::vector<const Json*> list;
    for (auto& o : objects) list.push_back(&o);
    return BuildAll(list, file);
}

GameObject* BuildPrefab(const Json& root, const std::string& file) { return BuildAll({&root}, file).front(); }

std::vector<GameObject*> BuildScene(const std::string& text, const std::string& file) {
    Json j = ParseJson(text, file);
    if (!j.is_object()) throw LoadError(file + ": expected a JSON object");
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "objects") throw LoadError(file + ": unknown key \"" + k + "\"");
    }
    static const Json kNone = Json::array();
    return BuildObjects(j.contains("objects") ? j["objects"] : kNone, file);
}

}  // namespace engine
