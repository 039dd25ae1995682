#pragma once
// The asset checker: loads every JSON file in the assets folder the way the
// game would, so a bad field, an unknown component or a broken reference is
// found before a player meets it. Scenes (under scenes/) are built and thrown
// away; prefabs and data assets are loaded, with every asset they name. What
// loads is then held to the rules its component types registered
// (AssetRules.h), each broken rule one more problem.
#include <string>
#include <vector>

namespace engine {

struct AssetCheckResult {
    int files = 0;                      // JSON files looked at
    std::vector<std::string> problems;  // one message per bad file or broken rule, naming the file
    bool ok() const { return problems.empty(); }
};

// Checks Application::AssetsDir() in the current world, in path order.
AssetCheckResult CheckAssets();

}  // namespace engine
