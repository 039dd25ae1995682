/*
 * Checks that assets which load also add up to a playable game. CheckPlayable goes from the assets
 * folder to the boot scene to the catalogue, and returns early where a later check would have
 * nothing to work on. The catalogue is loaded as an object, but level scenes are read as plain
 * JSON, with placed prefabs followed by Scan. Findings are gathered as text starting with the path
 * concerned, and what the load check already reported is not repeated.
 */
#include "app/CheckAssetsCommandPlayable.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Assets.h"
#include "game/flow/LevelSequenceData.h"

namespace {

using Quorvi::SDK::LevelsDistribution::Data::LevelData;
using Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData;

// A path under the assets folder, unlike the constant of the same name in app/App.h, which is a
// bare scene name.
constexpr const char* kBootScene = "scenes/Boot.json";
constexpr const char* kCatalogue = "data/Levels.json";

// Relies on problems starting with "path:". The colon keeps a longer path with the same beginning
// from matching.
bool Reported(const engine::AssetCheckResult& loaded, const std::string& path) {
    for (const std::string& p : loaded.problems)
        if (p.rfind(path + ":", 0) == 0) return true;
    return false;
}

// Every entry of the catalogue must name a scene of the folder.
void CheckEntries(const std::vector<LevelData>& entries, const std::string& list, std::vector<std::string>& out) {
    for (size_t i = 0; i < entries.size(); ++i) {
        // Gives, for the third main level, "data/Levels.json: levels[2]"; the index counts from 0.
        const std::string where = std::string(kCatalogue) + ": " + list + "[" + std::to_string(i) + "]";
        const std::string& name = entries[i].name;
        if (name.empty())
            out.push_back(where + " names no scene");
        else if (!engine::SceneManager::SceneExists(name))
            out.push_back(where + " names scene \"" + name + "\", but there is no scenes/" + name + ".json");
    }
}

// What a level scene holds, read from its file and the prefabs it places:
// the component types on objects that also carry a trigger collider.
struct LevelContents {
    std::set<std::string> onTriggers;
};

bool IsTriggerCollider(const nlohmann::json& c) {
    const std::string type = c.value("type", "");
    // Matches by suffix, so any collider shape counts: "BoxCollider" has 11 characters and is
    // compared from index 3. The size test comes first because size() - 8 would wrap around for a
    // shorter name.
    if (type.size() < 8 || type.compare(type.size() - 8, 8, "Collider") != 0) return false;
    auto f = c.find("fields");
    return f != c.end() && f->is_object() && f->value("isTrigger", false) == true;
}

// Depth grows by one for each child and each prefab entered, so a prefab that places itself ends
// the recursion after depth 16 instead of overflowing the stack.
void Scan(const nlohmann::json& object, LevelContents& out, int depth) {
    if (!object.is_object() || depth > 16) return;
    if (auto p = object.find("prefab"); p != object.end() && p->is_string()) {
        try {
            nlohmann::json prefab = nlohmann::json::parse(engine::Assets::ReadText(p->get<std::string>()));
            Scan(prefab.value("root", nlohmann::json::object()), out, depth + 1);
        } catch (const std::exception&) {
            // A prefab that does not read is reported with the prefabs.
        }
        return;
    }
    // Two passes, since the collider may be listed after the component it serves: with Finish
    // first and a trigger BoxCollider second, both names are still recorded.
    const nlohmann::json components = object.value("components", nlohmann::json::array());
    bool trigger = false;
    for (const auto& c : components)
        if (c.is_object() && IsTriggerCollider(c)) trigger = true;
    if (trigger)
        for (const auto& c : components)
            if (c.is_object()) out.onTriggers.insert(c.value("type", ""));
    for (const auto& child : object.value("children", nlohmann::json::array())) Scan(child, out, depth + 1);
}

// A race can be decided and no car falls for ever: every level's road ends in
// a finish and lies over a fall volume.
void CheckLevelScenes(const std::vector<LevelData>& entries, std::vector<std::string>& out) {
    for (const LevelData& level : entries) {
        const std::string path = "scenes/" + level.name + ".json";
        if (level.name.empty() || !engine::Assets::Exists(path)) continue;  // reported with the entries
        LevelContents contents;
        // The try also covers well-formed JSON of the wrong shape, as value() throws on a type
        // mismatch.
        try {
            nlohmann::json scene = nlohmann::json::parse(engine::Assets::ReadText(path));
            for (const auto& o : scene.value("objects", nlohmann::json::array())) Scan(o, contents, 0);
        } catch (const std::exception&) {
            continue;  // a scene that does not read is reported with the scenes
        }
        if (!contents.onTriggers.count("Finish"))
            out.push_back(path + ": no finish (a Finish on a trigger collider): the race can never be decided");
        if (!contents.onTriggers.count("DeathZone"))
            out.push_back(path + ": no fall volume (a DeathZone on a trigger collider): a car that leaves the road falls for ever");
    }
}

}  // namespace

std::vector<std::string> CheckPlayable(const engine::AssetCheckResult& loaded) {
    using namespace engine;
    std::vector<std::string> out;
    // With an error code, is_directory returns false on failure instead of throwing.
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
    // A catalogue that failed to load would only yield the same problem again below.
    if (Reported(loaded, kCatalogue)) return out;
    Object* asset = nullptr;
    try {
        asset = Assets::LoadObject(kCatalogue);
    } catch (const std::exception& e) {
        out.push_back(std::string(kCatalogue) + ": " + e.what());
        return out;
    }
    // The cast gives null for a null asset as well as for one of another type, so one test handles
    // both.
    auto* catalogue = dynamic_cast<LevelSequenceData*>(asset);
    if (!catalogue) {
        out.push_back(std::string(kCatalogue) + ": is not the level catalogue (a LevelSequenceData)");
        return out;
    }
    if (catalogue->levels.empty())
        out.push_back(std::string(kCatalogue) + ": no main level (\"levels\" is empty): there is nothing to play after the tutorials");
    // The menu is wrapped in a one-entry list to share the entry check, but is left out of the
    // level scene checks below, as those demand a finish and a fall volume.
    if (catalogue->HasMainMenu()) CheckEntries({catalogue->mainMenu}, "mainMenu", out);
    CheckEntries(catalogue->tutorialLevels, "tutorialLevels", out);
    CheckEntries(catalogue->levels, "levels", out);
    CheckLevelScenes(catalogue->tutorialLevels, out);
    CheckLevelScenes(catalogue->levels, out);
    return out;
}
