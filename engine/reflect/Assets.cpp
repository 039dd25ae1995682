/*
 * Turns asset paths into live objects, reading text from memory or disk, parsing it, and building
 * either a prefab or a data asset. LoadObject is the centre: it consults the world's cache, guards
 * against cycles and deep chains, and stores the result. Building an asset can call back into
 * LoadObject for the assets it names, so loads nest. A current world must exist before anything is
 * loaded.
 */
#include "engine/reflect/Assets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/SceneLoader.h"

namespace engine {
namespace {

std::unordered_map<std::string, std::string>& VirtualFiles() {
    static std::unordered_map<std::string, std::string> files;
    return files;
}

// Paths whose load has begun and not yet ended, outermost included. Its size is therefore the
// present nesting depth.
std::set<std::string>& Loading() {
    static std::set<std::string> loading;
    return loading;
}

// Asset references inside data assets may name only other assets.
class AssetContext : public LoadContext {
public:
    Object* ResolveRef(const Json& refValue, const LoadLocation& here) override {
        if (refValue.contains("asset") && refValue["asset"].is_string()) return LoadAsset(refValue["asset"].get<std::string>());
        At(here).Fail("a data asset can only refer to other assets ({\"asset\": path})");
    }
    Object* LoadAsset(const std::string& path) override { return Assets::LoadObject(path); }
};

// Expects an object that has a "type" key; LoadObject checks both before calling. The context's
// field and component are set as the work proceeds, so that a failure names the place it happened.
Object* BuildDataAsset(const Json& j, const std::string& path) {
    AssetContext ctx;
    ctx.file = path;
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "type" && k != "fields") {
            ctx.field = k;
            ctx.Fail("unknown key");
        }
    }
    if (!j["type"].is_string()) ctx.Fail("\"type\" must be a type name");
    std::string type = j["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) ctx.Fail("unknown asset type \"" + type + "\"");
    if (!info->createAsset) ctx.Fail("\"" + type + "\" is not a data asset type");
    // Owned here until the end, so a throw from a field reader or a fixup frees the half-built
    // object.
    std::unique_ptr<Object> obj(info->createAsset());
    ctx.component = type;
    if (j.contains("fields")) {
        const Json& fields = j["fields"];
        if (!fields.is_object()) ctx.Fail("\"fields\" must be an object");
        for (auto& [k, v] : fields.items()) {
            ctx.field = k;
            const FieldInfo* f = info->fields.Find(k);
            if (!f) ctx.Fail("unknown field");
            f->read(obj.get(), v, ctx);
        }
        // Cleared so that a failure after this point is not blamed on the last field read.
        ctx.field.clear();
    }
    ctx.RunFixups();
    return obj.release();
}

}  // namespace

void Assets::AddVirtualFile(const std::string& path, const std::string& text) { VirtualFiles()[path] = text; }
void Assets::ClearVirtualFiles() { VirtualFiles().clear(); }

// A virtual file wins without a look at the disk. A folder at the path gives false.
bool Assets::Exists(const std::string& path) {
    if (VirtualFiles().count(path)) return true;
    std::error_code ec;
    auto st = std::filesystem::status(Application::AssetsDir() / path, ec);
    // Something there that cannot even be looked at (a symlink loop, a
    // folder without permission) counts as there: reading it names the cause.
    if (ec) return ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
    return std::filesystem::is_regular_file(st);
}

std::string Assets::ReadText(const std::string& path) {
    auto& v = VirtualFiles();
    if (auto it = v.find(path); it != v.end()) return it->second;
    auto full = Application::AssetsDir() / path;
    auto cannotRead = [&](int err) {
        if (err == ENOENT || err == ENOTDIR) return LoadError(path + ": file not found (looked for " + full.string() + ")");
        return LoadError(path + ": cannot be read: " + std::strerror(err) + " (" + full.string() + ")");
    };
    // Cleared so that the error reported below cannot be one left by an earlier call.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(full.c_str(), "rb"), &std::fclose);
    if (!f) throw cannotRead(errno ? errno : ENOENT);
    std::string text;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
    if (std::ferror(f.get())) throw cannotRead(errno ? errno : EIO);  // a folder, a failing disk
    return text;
}

// A path enters the cache only after its whole load succeeds, so a failed load is tried afresh
// next time.
Object* Assets::LoadObject(const std::string& path) {
    World* w = World::Current();
    auto& cache = w->AssetCache();
    if (auto it = cache.find(path); it != cache.end() && it->second) return it->second;
    // If A names B and B names A, the third call finds A in the set and throws, where it would
    // otherwise recurse without end. Both this throw and the next come before the insert, so they
    // leave the outer load's entry alone.
    if (Loading().count(path)) throw LoadError(path + ": refers back to itself through other assets");
    // Each asset that names another is loaded inside the first one's load.
    if (Loading().size() >= kMaxAssetNesting)
        throw LoadError(path + ": assets name each other more than " + std::to_string(kMaxAssetNesting) +
                        " deep");
    Loading().insert(path);
    // Takes the path out of the set on return and on a throw alike. An entry left behind would
    // make later loads of that path look like a cycle.
    struct Done {
        std::string p;
        ~Done() { Loading().erase(p); }
    } done{path};

    Json j = ParseJson(ReadText(path), path);
    if (!j.is_object()) throw LoadError(path + ": expected a JSON object");
    Object* obj = nullptr;
    if (j.contains("root")) {
        if (j.size() != 1) throw LoadError(path + ": a prefab file holds only \"root\"");
        GameObject* root = BuildPrefab(j["root"], path);
        w->MarkTemplate(root);
        obj = root;
    } else if (j.contains("type")) {
        obj = BuildDataAsset(j, path);
        if (auto* a = dynamic_cast<Asset*>(obj)) a->path_ = path;
    } else {
        throw LoadError(path + ": neither a prefab (\"root\") nor a data asset (\"type\")");
    }
    cache[path] = obj;
    return obj;
}

GameObject* Assets::LoadPrefab(const std::string& path) { return Load<GameObject>(path); }

// Only LoadError becomes a log line and null; an exception of another type passes through to the
// caller.
Object* Assets::LoadOrLog(const std::string& path) {
    try {
        return LoadObject(path);
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

void Assets::LogWrongType(const std::string& path, const std::string& type) {
    Log::Error(path + ": is not a " + type);
}

}  // namespace engine
