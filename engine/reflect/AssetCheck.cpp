#include "engine/reflect/AssetCheck.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/AssetRules.h"
#include "engine/reflect/Assets.h"
#include "engine/reflect/SceneLoader.h"

namespace engine {

AssetCheckResult CheckAssets() {
    namespace fs = std::filesystem;
    AssetCheckResult result;
    const fs::path root = Application::AssetsDir();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        result.problems.push_back(root.string() + ": no assets folder here");
        return result;
    }
    std::vector<std::string> files;
    // Entries that cannot be examined (a symlink loop, a link to nowhere) are
    // reported with their cause; the walk goes on past them.
    std::vector<std::string> unreadable;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(root).generic_string();
        std::error_code entryEc;
        const bool regular = it->is_regular_file(entryEc);
        if (entryEc) {
            unreadable.push_back(rel + ": cannot be read: " + entryEc.message());
        } else if (regular && it->path().extension() == ".json") {
            files.push_back(rel);
        }
    }
    if (ec) result.problems.push_back(root.string() + ": could not be read to the end (" + ec.message() + ")");
    std::sort(unreadable.begin(), unreadable.end());
    result.files += static_cast<int>(unreadable.size());
    result.problems.insert(result.problems.end(), unreadable.begin(), unreadable.end());
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        ++result.files;
        try {
            // What loads is then held to the rules its types registered.
            std::vector<std::string> faults;
            if (path.rfind("scenes/", 0) == 0) {
                std::vector<GameObject*> roots = BuildScene(Assets::ReadText(path), path);
                faults = AssetRules::Check(roots, path);
                for (GameObject* g : roots) World::Current()->DestroyImmediate(g);
            } else if (Object* loaded = Assets::LoadObject(path); auto* prefab = dynamic_cast<GameObject*>(loaded)) {
                faults = AssetRules::Check({prefab}, path);
            } else if (loaded) {
                faults = AssetRules::CheckAsset(*loaded, path);  // a data asset
            }
            result.problems.insert(result.problems.end(), faults.begin(), faults.end());
        } catch (const std::exception& e) {
            // A fault in an asset this one names is reported under both names.
            std::string what = e.what();
            result.problems.push_back(what.rfind(path + ":", 0) == 0 ? what : path + ": " + what);
        }
    }
    return result;
}

}  // namespace engine
