// The asset checker over the shipped assets and over a folder of good and
// bad files.
#include "app/CheckAssetsCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/reflect/AssetCheck.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

TEST(CheckAssets, EveryShippedAssetLoads) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckAssetsCommand(out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("all load"), std::string::npos) << out.str();
}

class CheckAssetsFolder : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetAssetsDir(dir.Path());
    }
    void TearDown() override {
        Application::SetAssetsDir("");
        EngineTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    prefs_test::TempDir dir;
};

TEST_F(CheckAssetsFolder, EachBadFileIsNamedWithItsFaultAndGoodOnesPass) {
    Write("data/Good.json", R"({"type": "AnalyticsConfig", "fields": {"isEnabled": false}})");
    Write("data/Typo.json", R"({"type": "AnalyticsConfig", "fields": {"isEnabledd": true}})");
    Write("prefabs/Alien.json", R"({"root": {"id": 1, "name": "A", "components": [{"type": "NoSuchThing", "id": 2}]}})");
    Write("prefabs/Orphan.json", R"({"root": {"id": 1, "prefab": "prefabs/Gone.json"}})");
    Write("scenes/Broken.json", R"({"objects": [ )");
    Write("scenes/Fine.json", R"({"objects": [{"id": 1, "name": "Placed"}]})");
    Write("README.txt", "not an asset");

    AssetCheckResult r = CheckAssets();
    EXPECT_EQ(r.files, 6);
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
        EXPECT_EQ(r.problems[i].rfind(expected[i].file, 0), 0u) << r.problems[i];
        EXPECT_NE(r.problems[i].find(expected[i].mentions), std::string::npos) << r.problems[i];
    }
    // A checked scene leaves nothing behind in the world.
    EXPECT_EQ(GameObject::Find("Placed"), nullptr);
}

TEST_F(CheckAssetsFolder, TheCommandFailsOnAProblemAndOnAMissingFolder) {
    Write("data/Typo.json", R"({"type": "AnalyticsConfig", "fields": {"isEnabledd": true}})");
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckAssetsCommand(out, err), 1);
    EXPECT_NE(out.str().find("Checked 1 asset files"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("data/Typo.json"), std::string::npos) << err.str();

    Application::SetAssetsDir(dir / "nowhere");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCheckAssetsCommand(out2, err2), 1);
    EXPECT_NE(err2.str().find("no assets folder"), std::string::npos) << err2.str();
}

}  // namespace
