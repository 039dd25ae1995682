/*
 * Covers a component singleton that is either placed in a scene or created by AutoI(), while I()
 * and IsExist() only look. On waking, the first one registers and acts on its two flags:
 * isDontDestroyOnLoad keeps its whole hierarchy across scene loads, and isAutoInit calls Init(). A
 * later one destroys its own object at the end of the frame and leaves the first registered. The
 * tests count Init() calls and watch which scene the objects end up in.
 */
#include <gmock/gmock.h>

#include "game/core/SingletonPlugIn.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;

// A named namespace, so the object name shows a qualified type name.
namespace CoreTest::Systems {

struct Levels : Quorvi::SDK::Core::Singletons::SingletonPlugIn<Levels> {
    int inits = 0;
    void Init() override { ++inits; }
};

// Sets isAutoInit itself, so on-demand creation initialises it twice.
struct EagerLevels : Quorvi::SDK::Core::Singletons::SingletonPlugIn<EagerLevels> {
    int inits = 0;
    EagerLevels() { isAutoInit = true; }
    void Init() override { ++inits; }
};

}  // namespace CoreTest::Systems

using CoreTest::Systems::EagerLevels;
using CoreTest::Systems::Levels;

namespace {

class SingletonPlugInTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Lets the scene JSON below create the component by name.
        TypeRegistry::Register<Levels>("CoreTest.Levels");
    }
    // A Levels component on `go`, with its designer flags set before it wakes.
    Levels* AddLevels(GameObject* go, bool dontDestroy, bool autoInit) {
        const bool wasActive = go->activeSelf();
        // An active object would wake the component inside AddComponent(), while both flags still
        // had their defaults. With the object off, waking waits until the flags are set.
        go->SetActive(false);
        auto* l = go->AddComponent<Levels>();
        l->isDontDestroyOnLoad = dontDestroy;
        l->isAutoInit = autoInit;
        // This is where the component wakes, if the object was active before. A duplicate marks
        // its object for destruction here, so callers must expect the returned component to be
        // gone after the next step.
        go->SetActive(wasActive);
        return l;
    }
};

}  // namespace

TEST_F(SingletonPlugInTest, AutoICreatesANamedSurvivorAndInitialisesItOnce) {
    // I() comes before AutoI(), because once the instance exists it could no longer show that
    // looking does not create.
    EXPECT_EQ(Levels::I(), nullptr) << "I() never creates";
    EXPECT_FALSE(Levels::IsExist());

    Levels* made = Levels::AutoI();
    ASSERT_NE(made, nullptr);
    // The name is a fixed prefix and the qualified type name, with dots in place of "::".
    EXPECT_EQ(made->gameObject()->name(), "[SINGLETON] CoreTest.Systems.Levels");
    EXPECT_EQ(made->gameObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(made->inits, 1) << "isAutoInit is off: only AutoI initialises";
    EXPECT_EQ(Levels::I(), made);
    EXPECT_EQ(Levels::AutoI(), made);
    EXPECT_EQ(made->inits, 1) << "a second AutoI finds the instance";

    ASSERT_TRUE(LoadScene(R"({"objects": []})", "Next"));
    EXPECT_EQ(Levels::I(), made) << "survives a scene load";
}

TEST_F(SingletonPlugInTest, AutoIOnATypeThatAutoInitsItselfInitialisesTwice) {
    EagerLevels* made = EagerLevels::AutoI();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inits, 2) << "once on waking, once from AutoI";
}

TEST_F(SingletonPlugInTest, APlacedOneRegistersInitialisesAndKeepsItsHierarchyRootAcrossLoads) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Systems", "children": [
            {"id": 2, "name": "LevelManager", "components": [
                {"type": "CoreTest.Levels", "fields": {"isDontDestroyOnLoad": true, "isAutoInit": true}}]}]},
        {"id": 3, "name": "Road"}
    ]})", "Boot"));
    Levels* first = Levels::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inits, 1);
    // The component sits on the child "LevelManager", so the root is a different object. It is
    // fetched now because it is also what gets destroyed at the end.
    GameObject* root = first->transform()->root()->gameObject();
    EXPECT_EQ(root->name(), "Systems");
    EXPECT_EQ(root->scene()->name(), "DontDestroyOnLoad") << "the root is kept, not just the child";
    // A Ref, so that it can be tested after the next load has destroyed the object.
    Ref<GameObject> road = GameObject::Find("Road");

    // The next scene brings its own copy: it destroys its own object, the first wins.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "LevelManager", "components": [{"type": "CoreTest.Levels", "fields": {"isDontDestroyOnLoad": true}}]},
        {"id": 2, "name": "Track"}
    ]})", "Level1"));
    EXPECT_FALSE(road) << "the rest of the first scene is gone";
    Ref<Levels> copy;
    // Destruction waits for the end of the frame, so right after the load both components are
    // still found and the copy can be picked out.
    for (Levels* l : FindObjectsOfType<Levels>())
        if (l != first) copy = l;
    ASSERT_TRUE(copy);
    EXPECT_EQ(Levels::I(), first);
    Step(1);
    EXPECT_FALSE(copy) << "the copy destroyed its own object at the end of the frame";
    EXPECT_NE(GameObject::Find("Track"), nullptr);
    EXPECT_EQ(Levels::I(), first) << "the copy's destruction leaves the instance";
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);

    // The component goes with its root, and this time it is the registered one, so the
    // registration is cleared.
    Destroy(root);
    Step(1);
    EXPECT_FALSE(Levels::IsExist());
}

TEST_F(SingletonPlugInTest, AnObjectInASceneNamedLikeTheSurvivorSceneIsNotMovedAgain) {
    struct Case {
        const char* scene;
        bool inSurvivorScene;
    };
    // One case is the real survivor scene; the other is an ordinary scene whose name merely
    // contains the text. The check is on the name, so both count as already kept.
    for (Case c : {Case{"DontDestroyOnLoad", true}, Case{"MyDontDestroyOnLoadScene", false}}) {
        SCOPED_TRACE(c.scene);
        GameObject* go;
        if (c.inSurvivorScene) {
            go = Make("Holder");
            DontDestroyOnLoad(go);
        } else {
            ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Holder"}]})", c.scene));
            go = GameObject::Find("Holder");
        }
        ASSERT_NE(go, nullptr);
        // Compared by pointer, since a move to the survivor scene would change it in the second
        // case.
        Scene* before = go->scene();
        Levels* l = AddLevels(go, /*dontDestroy=*/true, /*autoInit=*/false);
        EXPECT_EQ(Levels::I(), l) << "registered";
        EXPECT_EQ(go->scene(), before) << "not marked: its scene's name already contains DontDestroyOnLoad";
        EXPECT_EQ(l->inits, 0);
        // Destroyed at once, so that nothing is registered when the next case begins. Otherwise
        // its component would be the duplicate and would destroy its own Holder.
        DestroyImmediate(go);
    }
}

TEST_F(SingletonPlugInTest, ASecondOneInTheSameSceneDestroysItsWholeObject) {
    Levels* first = AddLevels(Make("A"), false, false);
    GameObject* other = Make("B");
    Ref<GameObject> child = Make("Child", other);
    // Only the duplicate asks for Init(). The first one's count staying at 0 shows that the
    // newcomer's flag is not applied to the registered instance.
    AddLevels(other, false, true);
    Ref<GameObject> otherRef = other;
    EXPECT_EQ(Levels::I(), first);
    Step(1);
    EXPECT_FALSE(otherRef);
    EXPECT_FALSE(child) << "children go with the object";
    EXPECT_EQ(Levels::I(), first);
    EXPECT_EQ(first->inits, 0);
    EXPECT_EQ(first->gameObject()->scene(), SceneManager::GetActiveScene())
        << "isDontDestroyOnLoad off: stays in its scene";
}
