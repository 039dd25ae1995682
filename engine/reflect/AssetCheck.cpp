#include "engine/reflect/AssetCheck.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(root).generic_string());
    if (ec) result.problems.push_back(root.string() + ": could not be read to the end (" + ec.message() + ")");
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        ++result.files;
        try {
            if (path.rfind("scenes/", 0) == 0) {
                for (GameObject* g : BuildScene(Assets::ReadText(path), path)) World::Current()->DestroyImmediate(g);
            } else {
                Assets::LoadObject(path);
            }
        } catch (const std::exception& e) {
            // A fault in an asset this one names is reported under both names.
            std::string what = e.what();
            result.problems.push_back(what.rfind(path + ":", 0) == 0 ? what : path + ": " + what);
        }
    }
    return result;
}

}  // namespace engine
