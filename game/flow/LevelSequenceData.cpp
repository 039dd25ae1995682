#include "game/flow/LevelSequenceData.h"

#include <stdexcept>

#include "game/persistence/DataDistributor.h"

namespace Quorvi::SDK::LevelsDistribution::Data {

namespace {
// The entry `modifier` after the first entry called `name` that has one.
bool FindInList(const std::vector<LevelData>& list, const std::string& name, int modifier, LevelData& out) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name && LevelSequenceData::TryGetLevel(list, static_cast<int>(i) + modifier, out))
            return true;
    return false;
}
}  // namespace

LevelData LevelSequenceData::GetLevelWithName(const std::string& levelName, int modifier) const {
    auto noMainLevels = [this] {
        return std::out_of_range("level catalogue \"" + path() + "\" has no main levels");
    };
    if (levelName.empty()) {
        if (!tutorialLevels.empty()) return tutorialLevels.front();
        if (levels.empty()) throw noMainLevels();
        return levels.front();
    }
    LevelData found;
    if (FindInList(tutorialLevels, levelName, modifier, found)) return found;
    if (FindInList(levels, levelName, modifier, found)) return found;
    // Checked before the counter moves: a failed lookup leaves the store as it was.
    if (levels.empty()) throw noMainLevels();
    auto& loop = Quorvi::SDK::Systems::DataDistributor::LevelsLoop();
    loop.SetValue(loop.Value() + 1);
    return levels.front();
}

}  // namespace Quorvi::SDK::LevelsDistribution::Data
