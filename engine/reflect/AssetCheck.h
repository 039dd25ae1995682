#pragma once
// The asset checker: loads every JSON file in the assets folder the way the
// game would, so a bad field, an unknown component or a broken reference is
// found before a player meets it. Scenes (under scenes/) are built and thrown
// away; prefabs and data assets are loaded, with every asset they name.
#include <string>
#include <vector>

namespace engine {

struct AssetCheckResult {
    int files = 0;                      // JSON files looked at
    std::vector<std::string> problems;  // one message per bad file, naming it
    bool ok() const { return problems.empty(); }
};

// Checks Application::AssetsDir() in the current world, in path order.
AssetCheckResult CheckAssets();

}  // namespace engine
