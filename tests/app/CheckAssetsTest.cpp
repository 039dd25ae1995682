// The asset checker over the shipped assets and over a folder of good and
// bad files.
#include "app/CheckAssetsCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/reflect/AssetCheck.h"
#include "tests/support/AssetsFolder.h"

namespace {

using namespace engine;

// Standard error must be empty as well as the exit code 0, so a complaint that does not change the
// code still fails here.
TEST(CheckAssets, EveryShippedAssetLoads) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckAssetsCommand(out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("all load"), std::string::npos) << out.str();
}

// Adds nothing of its own: `Write` and `dir` come from the base, and the separate name gives these
// tests their own suite.
class CheckAssetsFolder : public testing_support::AssetsFolderTest {};

TEST_F(CheckAssetsFolder, EachBadFileIsNamedWithItsFaultAndGoodOnesPass) {
    // This file and scenes/Fine.json are the valid ones. The other JSON files carry one fault
    // each: an unknown field, an unknown component type, a prefab that does not exist and JSON
    // that breaks off.
    Write("data/Good.json", R"({"type": "AnalyticsConfig", "fields": {"isEnabled": false}})");
    Write("data/Typo.json", R"({"type": "AnalyticsConfig", "fields": {"isEnabledd": true}})");
    Write("prefabs/Alien.json", R"({"root": {"id": 1, "name": "A", "components": [{"type": "NoSuchThing", "id": 2}]}})");
    Write("prefabs/Orphan.json", R"({"root": {"id": 1, "prefab": "prefabs/Gone.json"}})");
    Write("scenes/Broken.json", R"({"objects": [ )");
    Write("scenes/Fine.json", R"({"objects": [{"id": 1, "name": "Placed"}]})");
    Write("README.txt", "not an asset");

    AssetCheckResult r = CheckAssets();
    // Seven files were written, but README.txt is not counted as an asset.
    EXPECT_EQ(r.files, 6);
    // Fatal because the loop below indexes four problems. It compares them by position, so the
    // problems must come out in path order.
    ASSERT_EQ(r.problems.size(), 4u);
    struct Expect {
        const char* file;
        const char* mentions;
    };
    const Expect expected[] = {{"data/Typo.json: ", "isEnabledd"},
                               {"prefabs/Alien.json: ", "NoSuchThing"},
                               {"prefabs/Orphan.json: ", "prefabs/Gone.json"},
                               {"scenes/Broken.json: ", "not valid JSON"}};
    for (size_t i = 0; i < 4; ++i) {
        // `rfind` with position 0 returns 0 only when the text starts with the given string, so
        // the file path must lead the message.
        EXPECT_EQ(r.problems[i].rfind(expected[i].file, 0), 0u) << r.problems[i];
        EXPECT_NE(r.problems[i].find(expected[i].mentions), std::string::npos) << r.problems[i];
    }
    // A checked scene leaves nothing behind in the world.
    EXPECT_EQ(GameObject::Find("Placed"), nullptr);
}

// Both unknown types are added to object 2, the Head inside an instance of the Dude prefab. In
// Crew the type sits on an added child, and the message names that child, Hat with id 7. In Yard
// it is added straight to the Head, and the message names the placed instance, "Dude 1" with id 5,
// which is an object found in the scene file itself.
TEST_F(CheckAssetsFolder, AnUnknownTypeAddedToAPrefabInstanceNamesFileObjectAndType) {
    Write("prefabs/Dude.json", R"({"root": {"id": 1, "name": "Dude", "children": [{"id": 2, "name": "Head"}]}})");
    Write("prefabs/Crew.json", R"({"root": {"id": 1, "name": "Crew", "children": [
        {"id": 4, "prefab": "prefabs/Dude.json", "name": "Driver", "addChildren": [{"target": 2,
            "children": [{"id": 7, "name": "Hat", "components": [{"type": "NoSuchHat"}]}]}]}]}})");
    Write("scenes/Yard.json", R"({"objects": [
        {"id": 5, "prefab": "prefabs/Dude.json", "name": "Dude 1",
         "addComponents": [{"target": 2, "components": [{"type": "NoSuchBrain", "id": 50}]}]}]})");
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckAssetsCommand(out, err), 1);
    EXPECT_NE(out.str().find("Checked 3 asset files"), std::string::npos) << out.str();
    const char* expected[] = {
        "prefabs/Crew.json: object \"Hat\" (id 7), component NoSuchHat: unknown component type\n",
        "scenes/Yard.json: object \"Dude 1\" (id 5), component NoSuchBrain: unknown component type\n"};
    for (const char* line : expected) EXPECT_NE(err.str().find(line), std::string::npos) << err.str();
    // The path must not appear anywhere in the errors, so blame for an addition may not fall on
    // the prefab it was made to.
    EXPECT_EQ(err.str().find("prefabs/Dude.json"), std::string::npos) << "the prefab itself is fine";
}

TEST_F(CheckAssetsFolder, TheCommandFailsOnAProblemAndOnAMissingFolder) {
    Write("data/Typo.json", R"({"type": "AnalyticsConfig", "fields": {"isEnabledd": true}})");
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckAssetsCommand(out, err), 1);
    EXPECT_NE(out.str().find("Checked 1 asset files"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("data/Typo.json"), std::string::npos) << err.str();

    // Points the checker at a folder that was never created. Fresh streams follow because the
    // first pair still holds the earlier run's text.
    Application::SetAssetsDir(dir / "nowhere");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCheckAssetsCommand(out2, err2), 1);
    EXPECT_NE(err2.str().find("no assets folder"), std::string::npos) << err2.str();
}

}  // namespace
