/*
 * Turns arbitrary bytes into one load of a scene, prefab or data-asset file and reports a broken
 * expectation as text. CheckOne builds a fresh world, registers the bytes as a virtual file under
 * the path for the kind, then hands over to CheckScene or CheckLoadedObject; Seeds supplies
 * starting inputs for the same kinds. An empty result means the input passed, whether it loaded or
 * was refused. Virtual files, preferences and random state are shared by the process, so the world
 * guard resets them before each input. With TRUNDLE_LIBFUZZER defined, the libFuzzer entry points
 * wrap the same functions and abort on a non-empty result.
 */
#include "tests/engine/reflect/AssetFuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/Assets.h"
#include "engine/reflect/SceneLoader.h"
#include "game/Components.h"

namespace asset_fuzz {
namespace {

using namespace engine;

// Where the input is put, as a file of the assets folder; the shipped files
// it names (prefabs/Dude.json, data/Levels.json) come from the folder itself.
const char* PathFor(Kind kind) {
    switch (kind) {
        case Kind::Scene: return "scenes/Fuzz.json";
        case Kind::Prefab: return "prefabs/Fuzz.json";
        case Kind::DataAsset: return "data/Fuzz.json";
    }
    // The three kinds return above, so this is reached just for a value cast from outside the
    // enum.
    return "";
}

// Returns file contents, not names, in folder order and then path order. Directory iteration has
// no specified order, so the sort keeps seed indexes the same from run to run, which a seeded
// mutation run needs to repeat itself.
std::vector<std::string> ShippedFiles(const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<std::filesystem::path> paths;
        // A folder that cannot be opened sets ec and gives an empty range instead of throwing, so
        // it simply adds no seeds.
        for (const auto& e : std::filesystem::directory_iterator(Application::AssetsDir() / folder, ec))
            if (e.path().extension() == ".json") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            out.push_back(s.str());
        }
    }
    return out;
}

// n must be zero or more: a negative count becomes a huge size_t in the reserve call.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// An object with `levels` levels of children below it, as JSON text.
std::string NestedObject(int levels) {
    return Repeat(R"({"name": "L", "children": [)", levels) + R"({"name": "Leaf"})" + Repeat("]}", levels);
}

// Needs a current world. The checks below take this count before and after a load to detect
// objects left behind.
int SceneObjectCount() {
    int n = 0;
    World::Current()->ForEachSceneObject([&](GameObject*) { ++n; });
    return n;
}

// A fresh world as the game has it: its types registered, an empty store,
// a fixed seed, and no log on standard error (the fuzzer's output stays readable).
struct FuzzWorld {
    FuzzWorld() {
        // The static initialiser runs at the first input of the process and is skipped for later
        // ones.
        static const bool once = [] {
            RegisterGameTypes();
            Log::SetStderrEnabled(false);
            return true;
        }();
        (void)once;
        Random::InitState(20261222u);
        Assets::ClearVirtualFiles();
        Prefs::UseInMemory();
        world = std::make_unique<World>();
    }
    ~FuzzWorld() {
        // The world goes while the virtual files are still registered; left to member destruction,
        // it would outlive the clearing in this body.
        world.reset();
        Assets::ClearVirtualFiles();
    }
    std::unique_ptr<World> world;
};

// The text is already registered as scenes/Fuzz.json, so the scene is asked for by name. A refusal
// passes if the object count is unchanged; after a successful load the unload is run for its own
// sake and no count is compared.
std::string CheckScene(const std::string& text) {
    const int before = SceneObjectCount();
    const bool loaded = SceneManager::LoadScene("Fuzz", LoadSceneMode::Additive);
    if (!loaded) {
        if (SceneObjectCount() != before) return "a refused scene left objects in the world";
        return {};
    }
    SceneManager::UnloadScene("Fuzz");
    (void)text;
    return {};
}

// A LoadError is an accepted refusal; other standard exceptions travel up to CheckOne, which
// reports them. An object that is not a GameObject, such as a data asset, passes as soon as it has
// loaded.
std::string CheckLoadedObject(Kind kind) {
    Object* o = nullptr;
    try {
        o = Assets::LoadObject(PathFor(kind));
    } catch (const LoadError&) {
        return {};
    }
    auto* prefab = dynamic_cast<GameObject*>(o);
    if (!prefab) return {};
    if (!prefab->IsTemplate()) return "a loaded prefab is not a template";
    // Instantiated as game code does, and placed in a scene file as an instance.
    GameObject* copy = Instantiate(prefab);
    if (!copy || copy->IsTemplate()) return "a prefab did not instantiate into the scene";
    // Destroyed before the count below is taken, so the copy is not part of it.
    DestroyImmediate(copy);
    const int before = SceneObjectCount();
    const std::string scene = std::string(R"({"objects": [{"id": 1, "prefab": ")") + PathFor(kind) + R"("}]})";
    // The scene route may refuse a prefab that loaded by itself; that passes too, as long as no
    // objects stay.
    if (!SceneManager::LoadSceneFromJson("FuzzInstance", scene, LoadSceneMode::Additive)) {
        if (SceneObjectCount() != before) return "a refused instance left objects in the world";
        return {};
    }
    SceneManager::UnloadScene("FuzzInstance");
    return {};
}

}  // namespace

std::vector<std::string> Seeds(Kind kind) {
    std::vector<std::string> seeds;
    switch (kind) {
        case Kind::Scene:
            seeds = ShippedFiles({"scenes"});
            seeds.push_back(R"({"objects": [{"id": 1, "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0],
                "components": [{"type": "BoxCollider", "id": 2}], "children": [{"id": 3, "name": "B"}]},
                {"id": 5, "prefab": "prefabs/Dude.json", "name": "Dude 1",
                 "overrides": [{"target": 1, "active": false}],
                 "addChildren": [{"target": 1, "children": [{"id": 6, "name": "Hat"}]}]}]})");
            // NestedObject(n) is n parents plus a leaf, so this is one level past the limit: 201
            // objects deep where 200 are allowed.
            seeds.push_back(R"({"objects": [)" + NestedObject(kMaxObjectDepth) + "]}");
            seeds.push_back(R"({"objects": [{"name": "Far", "position": [1e400, 0, 0]}]})");
            // Both numbers fit a double but not a float, unlike the 1e400 above, which overflows
            // the double as well.
            seeds.push_back(R"({"objects": [{"name": "Far", "position": [1e300, -1e39, 0]}]})");
            seeds.push_back(R"({"objects": [{"id": 18446744073709551615, "name": "Big"}]})");
            break;
        case Kind::Prefab:
            seeds = ShippedFiles({"prefabs"});
            seeds.push_back(R"({"root": {"id": 1, "name": "Crate", "components": [{"type": "BoxCollider", "id": 2}],
                "children": [{"id": 3, "prefab": "prefabs/Car.json", "name": "Inner"}]}})");
            // The prefab names the path it is itself loaded from, so it contains itself.
            seeds.push_back(R"({"root": {"id": 1, "prefab": "prefabs/Fuzz.json"}})");
            // One parent fewer than in the scene seed, so the hierarchy is exactly as deep as the
            // limit.
            seeds.push_back(R"({"root": )" + NestedObject(kMaxObjectDepth - 1) + "}");
            seeds.push_back(R"({"root": {"id": 1, "name": "Far", "scale": [1, 1e400, 1]}})");
            break;
        case Kind::DataAsset:
            seeds = ShippedFiles({"data", "anim"});
            seeds.push_back(R"({"type": "LevelSequenceData", "fields": {"levels": [{"number": 1e400, "name": "X"}]}})");
            // 600 lists inside one another exceed the 512 levels of nesting the loader accepts.
            seeds.push_back(R"({"type": "LevelSequenceData", "fields": {"levels": )" + Repeat("[", 600) +
                            Repeat("]", 600) + "}}");
            break;
    }
    return seeds;
}

std::string CheckOne(Kind kind, const std::uint8_t* data, std::size_t size) {
    try {
        const std::string text(reinterpret_cast<const char*>(data), size);
        // Must come before AddVirtualFile, because the constructor clears the virtual files.
        FuzzWorld fw;
        Assets::AddVirtualFile(PathFor(kind), text);
        return kind == Kind::Scene ? CheckScene(text) : CheckLoadedObject(kind);
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

}  // namespace asset_fuzz

#ifdef TRUNDLE_LIBFUZZER
#include "tests/support/FuzzCorpus.h"
// Built once per kind: -DTRUNDLE_FUZZ_KIND=Scene, Prefab or DataAsset.
namespace {
constexpr asset_fuzz::Kind kKind = asset_fuzz::Kind::TRUNDLE_FUZZ_KIND;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::SeedCorpus(*argc, *argv, asset_fuzz::Seeds(kKind));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = asset_fuzz::CheckOne(kKind, data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "asset fuzz: %s\n", failure.c_str());
        // Aborting makes libFuzzer stop and keep the input as a crash; a normal return would count
        // it as passed.
        std::abort();
    }
    return 0;
}
#endif
