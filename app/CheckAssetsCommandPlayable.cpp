#include "app/CheckAssetsCommandPlayable.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Assets.h"
#include "game/flow/LevelSequenceData.h"

namespace {

using Quorvi::SDK::LevelsDistribution::Data::LevelData;
using Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData;

constexpr const char* kBootScene = "scenes/Boot.json";
constexpr const char* kCatalogue = "data/Levels.json";

bool Reported(const engine::AssetCheckResult& loaded, const std::string& path) {
    for (const std::string& p : loaded.problems)
        if (p.rfind(path + ":", 0) == 0) return true;
    return false;
}

// Every entry of the catalogue must name a scene of the folder.
void CheckEntries(const std::vector<LevelData>& entries, const std::string& list, std::vector<std::string>& out) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = std::string(kCatalogue) + ": " + list + "[" + std::to_string(i) + "]";
        const std::string& name = entries[i].name;
        if (name.empty())
            out.push_back(where + " names no scene");
        else if (!engine::SceneManager::SceneExists(name))
            out.push_back(where + " names scene \"" + name + "\", but there is no scenes/" + name + ".json");
    }
}

}  // namespace

std::vector<std::string> CheckPlayable(const engine::AssetCheckResult& loaded) {
    using namespace engine;
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(Application::AssetsDir(), ec)) return out;  // reported already
    if (loaded.files == 0) {
        out.push_back(Application::AssetsDir().string() + ": no asset files: the game has nothing to play");
        return out;
    }
    if (!Assets::Exists(kBootScene)) out.push_back(std::string(kBootScene) + ": missing: the game starts in the Boot scene");
    if (!Assets::Exists(kCatalogue)) {
        out.push_back(std::string(kCatalogue) + ": missing: the level catalogue (LevelSequenceData) the game plays from");
        return out;
    }
    if (Reported(loaded, kCatalogue)) return out;
    Object* asset = nullptr;
    try {
        asset = Assets::LoadObject(kCatalogue);
    } catch (const std::exception& e) {
        out.push_back(std::string(kCatalogue) + ": " + e.what());
        return out;
    }
    auto* catalogue = dynamic_cast<LevelSequenceData*>(asset);
    if (!catalogue) {
        out.push_back(std::string(kCatalogue) + ": is not the level catalogue (a LevelSequenceData)");
        return out;
    }
    if (catalogue->levels.empty())
        out.push_back(std::string(kCatalogue) + ": no main level (\"levels\" is empty): there is nothing to play after the tutorials");
    if (catalogue->HasMainMenu()) CheckEntries({catalogue->mainMenu}, "mainMenu", out);
    CheckEntries(catalogue->tutorialLevels, "tutorialLevels", out);
    CheckEntries(catalogue->levels, "levels", out);
    return out;
}
