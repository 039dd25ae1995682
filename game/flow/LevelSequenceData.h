#pragma once
// The level catalogue: an optional main-menu scene, tutorial levels played
// once, and the main levels, which repeat from the first after the last.
// A level is named by its scene name, which is also its identity in the
// catalogue and in the store.
//
// GetLevelWithName(name, modifier) finds `name` and steps `modifier` entries
// along its list:
//   - empty name: the first tutorial level (else the first main level);
//   - otherwise the tutorial list, then the main list, are walked from the
//     start; for each entry called `name` the entry `modifier` further on in
//     the same list is returned if it exists (so with duplicate names the
//     first one with such a neighbour wins);
//   - nothing found (past either end, or a name no longer listed): the
//     stored loop counter "LevelsLoop" goes up by one and the first main
//     level is returned. Tutorials are never replayed.
// A catalogue without main levels has nothing to fall back to: a lookup that
// needs the first main level throws std::out_of_range (naming the catalogue)
// and changes no counter.
#include <string>
#include <vector>

#include "engine/reflect/Assets.h"

namespace Quorvi::SDK::LevelsDistribution::Data {

struct LevelData {
    int number = 0;    // shown to the player and reported to analytics
    std::string name;  // scene name
    static void Reflect(engine::Fields& f) { f.Add("number", &LevelData::number).Add("name", &LevelData::name); }
    bool operator==(const LevelData&) const = default;
};

class LevelSequenceData : public engine::Asset {
public:
    LevelData mainMenu;  // no main-menu scene when its name is empty
    std::vector<LevelData> tutorialLevels;
    std::vector<LevelData> levels;

    bool HasMainMenu() const { return !mainMenu.name.empty(); }

    LevelData GetLevelWithName(const std::string& levelName, int modifier) const;
    LevelData GetCurrent(const std::string& levelName) const { return GetLevelWithName(levelName, 0); }
    LevelData GetNext(const std::string& currentName) const { return GetLevelWithName(currentName, +1); }
    LevelData GetPrev(const std::string& currentName) const { return GetLevelWithName(currentName, -1); }

    template <typename T>
    static bool TryGetLevel(const std::vector<T>& array, int index, T& result) {
        if (index >= 0 && index < static_cast<int>(array.size())) {
            result = array[static_cast<size_t>(index)];
            return true;
        }
        result = T{};
        return false;
    }

    static void Reflect(engine::Fields& f) {
        Asset::Reflect(f);
        f.Add("mainMenu", &LevelSequenceData::mainMenu)
            .Add("tutorialLevels", &LevelSequenceData::tutorialLevels)
            .Add("levels", &LevelSequenceData::levels);
    }
};

}  // namespace Quorvi::SDK::LevelsDistribution::Data
