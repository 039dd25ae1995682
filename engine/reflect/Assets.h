#pragma once
// Assets: data assets and prefabs as JSON files under the assets folder.
//
//   data asset  {"type": "LevelCatalogue", "fields": {...}}
//   prefab      {"root": {object, as in scene files}}
//   scene       {"objects": [object, ...]}      (SceneManager loads these)
//
// A loaded asset is cached by path for the life of the world. A prefab is
// kept as a template hierarchy outside every scene; it never wakes, and
// Instantiate copies it. A reference field names an asset as
// {"asset": "prefabs/Dude.json"}.
#include <string>

#include "engine/core/Object.h"
#include "engine/reflect/Type.h"

namespace engine {

class GameObject;

// A designer-made data asset (a level catalogue, shop data, ...).
class Asset : public Object {
public:
    const std::string& path() const { return path_; }
    static void Reflect(Fields&) {}

private:
    friend class Assets;
    std::string path_;
};

class Assets {
public:
    // Loads (or returns the cached) asset at `path`, relative to the assets
    // folder. On a missing or bad file logs the error and returns null.
    template <typename T>
    static T* Load(const std::string& path) {
        Object* o = LoadOrLog(path);
        T* t = dynamic_cast<T*>(o);
        if (o && !t) LogWrongType(path, TypeOf<T>().name);
        return t;
    }
    static GameObject* LoadPrefab(const std::string& path);

    // As Load, but throws LoadError (used while loading other files).
    static Object* LoadObject(const std::string& path);

    // A chain of assets naming assets (a prefab holding an instance of a
    // prefab holding ...) loads one inside the other: this many at most.
    static constexpr size_t kMaxAssetNesting = 64;

    // True when there is a file at `path`, or an entry that cannot be examined
    // (ReadText then names the cause).
    static bool Exists(const std::string& path);
    // The file's text; throws LoadError when it cannot be read, saying whether
    // it is missing or why it could not be read.
    static std::string ReadText(const std::string& path);

    // In-memory files that take precedence over the folder, for tests and tools.
    static void AddVirtualFile(const std::string& path, const std::string& text);
    static void ClearVirtualFiles();

private:
    static Object* LoadOrLog(const std::string& path);
    static void LogWrongType(const std::string& path, const std::string& type);
};

}  // namespace engine
