// Loading and unloading whole scenes: roots keep the file's order, every
// object goes with its scene, and objects that hooks make while a scene is
// being unloaded go with it too.
#include <gmock/gmock.h>

#include "engine/core/Object.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Leaves debris behind when destroyed, as an effect on death would.
struct LeavesDebris : Behaviour {
    static inline std::vector<Ref<GameObject>> debris;
    void OnDestroy() override { debris.push_back(GameObject::Create("Debris")); }
};

class SceneUnload : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<LeavesDebris>("LeavesDebris");
        LeavesDebris::debris.clear();
    }
};

TEST_F(SceneUnload, RootsKeepTheFileOrderAndEveryObjectGoesWithItsScene) {
    AddFile("prefabs/Pair.json", R"({"root": {"id": 1, "name": "Pair", "children": [{"id": 2, "name": "Half"}]}})");
    ASSERT_NE(Assets::LoadPrefab("prefabs/Pair.json"), nullptr);  // the template stays cached with the world
    const size_t before = detail::ObjectTable::I().LiveCount();
    std::string objects;
    // Plain roots and prefab instances mixed, so roots are taken out of the
    // loader's list in an order other than the one they were put in.
    for (int i = 0; i < 40; ++i) {
        if (i) objects += ",";
        objects += i % 3 == 0 ? R"({"prefab": "prefabs/Pair.json", "name": "R)" + std::to_string(i) + R"("})"
                              : R"({"name": "R)" + std::to_string(i) + R"(", "children": [{"name": "C"}]})";
    }
    ASSERT_TRUE(LoadScene(R"({"objects": [)" + objects + "]}", "Many", LoadSceneMode::Additive));
    const auto& roots = SceneManager::GetSceneByName("Many")->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(roots[static_cast<size_t>(i)]->name(), "R" + std::to_string(i));
    EXPECT_TRUE(SceneManager::UnloadScene("Many"));
    EXPECT_EQ(detail::ObjectTable::I().LiveCount(), before) << "everything of the scene is gone";
}

TEST_F(SceneUnload, ObjectsMadeByHooksDuringTheUnloadGoWithTheScene) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "LeavesDebris"}]},
                                          {"name": "B", "components": [{"type": "LeavesDebris"}]}]})",
                          "Old"));
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Fresh"}]})", "New"));
    ASSERT_EQ(LeavesDebris::debris.size(), 2u);
    for (const Ref<GameObject>& d : LeavesDebris::debris) EXPECT_FALSE(d) << "debris outlived its scene";
    EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Old"), nullptr);
}

}  // namespace
