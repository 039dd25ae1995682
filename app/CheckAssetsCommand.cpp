/*
 * Merges the load check's problems with those of the playability check into one list, prints it,
 * and turns it into a summary and an exit code.
 */
#include "app/CheckAssetsCommand.h"
#include "app/CheckAssetsCommandPlayable.h"

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/reflect/AssetCheck.h"
#include "game/Components.h"

int RunCheckAssetsCommand(std::ostream& out, std::ostream& err) {
    using namespace engine;
    RegisterGameTypes();
    World world;
    AssetCheckResult r = CheckAssets();
    // CheckPlayable reads r but returns a list of its own, so r.problems can grow safely during
    // this loop.
    for (std::string& p : CheckPlayable(r)) r.problems.push_back(std::move(p));
    for (const std::string& p : r.problems) err << p << "\n";
    out << "Checked " << r.files << " asset files in " << Application::AssetsDir().string() << ": "
        << (r.ok() ? std::string("all load") : std::to_string(r.problems.size()) + " with problems") << "\n";
    return r.ok() ? 0 : 1;
}
