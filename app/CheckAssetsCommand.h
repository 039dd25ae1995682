#pragma once
// `trundle check-assets`: loads every scene, prefab and data asset in the
// assets folder (Application::AssetsDir) as the game would and prints each
// problem on `err`, naming the file, object and field. Returns 0 when all
// load, 1 otherwise.
#include <ostream>

int RunCheckAssetsCommand(std::ostream& out, std::ostream& err);
