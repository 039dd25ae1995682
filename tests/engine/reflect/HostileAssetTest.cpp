// Hostile asset files: each is refused with a message naming the file and
// the cause, and nothing of it is left behind; none crashes the loader.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/reflect/SceneLoader.h"
#include "tests/engine/prefs/TempDir.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// One float and one int field, so that a number can be out of range for either type.
struct Probe : Behaviour {
    float speed = 1;  // metres per second
    int count = 0;
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("speed", &Probe::speed).Add("count", &Probe::count);
    }
};

struct ProbeData : Asset {
    float weight = 0;
    static void Reflect(Fields& f) { f.Add("weight", &ProbeData::weight); }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// An object with `below` levels of children under it.
std::string Nested(int below) {
    // Openings and closings are repeated equally often, so the text stays valid JSON and just its
    // depth is hostile. The height in objects is one more than the argument: Nested(149) is 150
    // objects tall.
    return Repeat(R"({"name": "L", "children": [)", below) + R"({"name": "Leaf"})" + Repeat("]}", below);
}

std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

class HostileAssets : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<Probe>("Probe");
        TypeRegistry::Register<ProbeData>("ProbeData");
    }
    int ObjectCount() {
        int n = 0;
        world().ForEachSceneObject([&](GameObject*) { ++n; });
        return n;
    }
};

// One scene to refuse. otherFiles holds pairs of path and text to add beside it, and cause is a
// part of the expected error. The number of other files also matters to the test: with more than
// one, the error is expected to name a prefab file instead of the scene.
struct HostileScene {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> otherFiles;
    const char* cause;
};

// Two depth limits are met here. Each object level costs two JSON levels, its braces and its
// children list, so 201 nested objects make 403 JSON levels: under the 512 of the parser, over the
// 200 for objects. Fifteen thousand levels hit the JSON limit first. In the Tall case the prefab's
// 150 levels are fine alone, but under Top and 59 parents they reach 210.
std::vector<HostileScene> HostileScenes() {
    std::vector<HostileScene> cases = {
        {"fifteen thousand levels of children", Scene(Nested(15000)), {}, "nested deeper than 512 levels"},
        {"one object level past the limit", Scene(Nested(kMaxObjectDepth)), {}, "objects nested deeper than 200 levels"},
        {"a field value fifteen thousand lists deep",
         Scene(R"({"name": "P", "components": [{"type": "Probe", "fields": {"speed": )" + Repeat("[", 15000) +
               Repeat("]", 15000) + "}}]}"),
         {},
         "nested deeper than 512 levels"},
        {"a number beyond a double", Scene(R"({"name": "Far", "position": [1e400, 0, 0]})"), {}, "number overflow"},
        {"a number beyond a float",
         Scene(R"({"name": "P", "components": [{"type": "Probe", "fields": {"speed": 1e39}}]})"), {}, "number out of range"},
        {"a whole number beyond 64 signed bits",
         Scene(R"({"name": "P", "components": [{"type": "Probe", "fields": {"count": 18446744073709551615}}]})"), {},
         "number out of range"},
        {"a prefab instance whose insides go past the limit",
         Scene(R"({"name": "Top", "children": [)" + Repeat(R"({"name": "L", "children": [)", 59) +
               R"({"id": 7, "prefab": "prefabs/Tall.json"})" + Repeat("]}", 59) + "]}"),
         {{"prefabs/Tall.json", R"({"root": )" + Nested(149) + "}"}},
         "\"prefabs/Tall.json\" placed here nests objects deeper than 200 levels"},
        // The clean-up of a refused file must not touch the instance again once
        // its parent took it down (a use after free, seen under AddressSanitizer).
        {"a fault after a prefab instance placed under another object",
         Scene(R"({"name": "Holder", "children": [{"id": 2, "prefab": "prefabs/Small.json"}]}, {"name": "Bad", "layer": 99})"),
         {{"prefabs/Small.json", R"({"root": {"id": 1, "name": "Small"}})"}},
         "layer must be 0..31"},
    };
    // Seventy prefabs, each holding an instance of the next.
    HostileScene chain{"a chain of seventy prefabs, each holding the next",
                       Scene(R"({"id": 1, "prefab": "prefabs/P0.json"})"), {}, "more than 64 deep"};
    // P0 holds P1 and so on to P69, a plain object. The chain has an end, so its length is what
    // gets it refused, not a cycle.
    for (int i = 0; i < 70; ++i)
        chain.otherFiles.push_back(
            {"prefabs/P" + std::to_string(i) + ".json",
             i == 69 ? std::string(R"({"root": {"id": 1, "name": "End"}})")
                     : R"({"root": {"id": 1, "prefab": "prefabs/P)" + std::to_string(i + 1) + R"(.json"}})"});
    cases.push_back(chain);
    return cases;
}

TEST_F(HostileAssets, EachHostileSceneIsRefusedNamingFileAndCauseAndLeavesNothing) {
    // This object must outlive each refused load, although the load is not additive and would
    // replace it on success.
    Make("Existing");
    for (const HostileScene& c : HostileScenes()) {
        SCOPED_TRACE(c.name);
        // Cleared so that the single error asserted below belongs to this case.
        log.Clear();
        AddFile("scenes/Hostile.json", c.text);
        for (auto& [path, text] : c.otherFiles) AddFile(path, text);
        EXPECT_FALSE(SceneManager::LoadScene("Hostile"));
        auto errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // The file at fault: the scene, or for a chain the prefab where the limit was reached.
        EXPECT_THAT(errors[0], ::testing::StartsWith("Scene \"Hostile\" was not loaded: " +
                                                     std::string(c.otherFiles.size() > 1 ? "prefabs/P" : "scenes/Hostile.json: ")));
        EXPECT_THAT(errors[0], ::testing::HasSubstr(c.cause));
        EXPECT_EQ(ObjectCount(), 1) << "nothing of the refused file remains";
    }
}

// The accepting side of the limits: both hierarchies are exactly 200 levels tall, one inside a
// single file and one as 50 parents plus a 150-level prefab. A limit that is off by one in either
// count would fail here.
TEST_F(HostileAssets, HierarchiesJustWithinTheLimitsLoad) {
    AddFile("prefabs/Tall.json", R"({"root": )" + Nested(149) + "}");
    // 200 levels in the file; a 150-level prefab instanced 51 levels down.
    const std::string text = Scene(Nested(kMaxObjectDepth - 1) + "," + Repeat(R"({"name": "L", "children": [)", 50) +
                                   R"({"id": 7, "prefab": "prefabs/Tall.json"})" + Repeat("]}", 50));
    ASSERT_TRUE(LoadScene(text)) << (log.Lines(LogLevel::Error).empty() ? "" : log.Lines(LogLevel::Error)[0]);
    // The instance becomes the prefab's root and adds no object of its own, so the prefab gives
    // 150 and not 151.
    EXPECT_EQ(ObjectCount(), 200 + 50 + 150);
    EXPECT_NE(GameObject::Find("Leaf"), nullptr);
}

// 1e400 already fails as a double while the text is parsed; -1e39 parses, and is refused when it
// has to fit the float field.
TEST_F(HostileAssets, DataAssetsWithNumbersPastTheirTypeAreRefused) {
    struct Case {
        std::string text;
        const char* cause;
    } cases[] = {
        {R"({"type": "ProbeData", "fields": {"weight": 1e400}})", "number overflow"},
        {R"({"type": "ProbeData", "fields": {"weight": -1e39}})", "number out of range"},
        {R"({"type": "ProbeData", "fields": {"weight": )" + Repeat("[", 15000) + Repeat("]", 15000) + "}}",
         "nested deeper than 512 levels"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        log.Clear();
        // A path for each case, data/Probe0.json and onwards, so no result held for an earlier
        // path can answer for a later one.
        const std::string path = "data/Probe" + std::to_string(n++) + ".json";
        AddFile(path, c.text);
        // A refused asset comes back as null with one logged error, not as an exception.
        EXPECT_EQ(Assets::Load<ProbeData>(path), nullptr);
        auto errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr(path));
        EXPECT_THAT(errors[0], ::testing::HasSubstr(c.cause));
    }
}

// Files on disk that cannot be read say why, rather than "not found".
class HostileAssetFiles : public HostileAssets {
protected:
    void SetUp() override {
        HostileAssets::SetUp();
        // Points asset reads at real files on disk, since links and folders cannot be expressed as
        // text added with AddFile.
        Application::SetAssetsDir(dir.Path());
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override {
        // The assets folder is a static setting, so it must not keep naming this test's folder
        // once the test is over.
        Application::SetAssetsDir("");
        HostileAssets::TearDown();
    }
    prefs_test::TempDir dir;
};

TEST_F(HostileAssetFiles, AFileThatCannotBeReadNamesTheCause) {
    namespace fs = std::filesystem;
    // A relative link target is resolved from the folder that holds the link, so this name leads
    // back to the link itself. The target need not exist when a link is made, which lets PingA
    // point to PingB before PingB is there.
    fs::create_symlink("Loop.json", dir / "data/Loop.json");        // a link to itself
    fs::create_symlink("PingB.json", dir / "data/PingA.json");      // two links to each other
    fs::create_symlink("PingA.json", dir / "data/PingB.json");
    fs::create_directories(dir / "data/Folder.json");               // a folder with a file's name
    // The causes for the links and the folder end in the operating system's own error text, so
    // they depend on its wording. Missing.json keeps the separate message for a path where there
    // is nothing.
    struct Case {
        const char* path;
        const char* cause;
    } cases[] = {
        {"data/Loop.json", "cannot be read: Too many levels of symbolic links"},
        {"data/PingA.json", "cannot be read: Too many levels of symbolic links"},
        {"data/Folder.json", "cannot be read: Is a directory"},
        {"data/Missing.json", "file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Assets::ReadText(c.path);
            // Reached when ReadText returns normally, which is a failure for each of these paths.
            ADD_FAILURE() << "read";
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(std::string(c.path) + ": "));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.cause));
        }
    }
    // A scene behind a link loop is there, but cannot be read: the load says so.
    fs::create_directories(dir / "scenes");
    fs::create_symlink("Loop.json", dir / "scenes/Loop.json");
    // Here the same read error must arrive through the scene loader, which logs it and returns
    // false instead of throwing.
    EXPECT_FALSE(SceneManager::LoadScene("Loop"));
    EXPECT_TRUE(log.ContainsSubstring("scenes/Loop.json: cannot be read: Too many levels of symbolic links"));
}

}  // namespace
